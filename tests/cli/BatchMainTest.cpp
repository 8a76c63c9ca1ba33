// RunBatch in-process: when the fonts (the application object) are asked for.
#include "TestSupport.h"
#include "cli/BatchMain.h"
#include "cli/BatchOptions.h"
#include "codecs/MyJpeg.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>

using namespace zorvik;

// Calls RunBatch in-process and checks its exit status, its messages on standard error and the
// copies it leaves. The first tests call it directly, to pass a function for the fonts or a stream
// in place of standard input. Many later ones go through RunWith, which supplies an empty settings
// file, so that -f alone decides the formats. The cases cover what a run reads, what it skips,
// what it warns about and how it stops.
TEST(BatchMain, FontsAreAskedForOnlyWhenAFormatThatIsOnDrawsACaption)
{
    test::TempDir dir;
    const std::string ini = dir.Path("empty.ini");
    test::WriteFile(ini, "");
    std::filesystem::create_directories(dir.Path("pictures"));
    // The folder holds no picture, yet some cases below expect a call: whether fonts are needed is
    // decided from the formats, before it is known if anything will be drawn.
    test::WriteFile(dir.Path("pictures/notes.txt"), "not a picture");
    struct Case {
        std::vector<std::string> formats;
        int calls;
        int exitCode;
    };
    // The function is called once for the run, not once per caption: two captioned formats still
    // give 1.
    const Case cases[] = {
        {{"-f", "S=160"}, 0, ExitSuccess},
        {{"-f", "S=160,corners=clNavy", "-f", "N=640,quality=80"}, 0, ExitSuccess},
        {{"-f", "S=160", "-f", "B=1024,caption=Jane Doe"}, 1, ExitSuccess},
        {{"-f", "S=160,caption=A", "-f", "N=640,caption=B"}, 1, ExitSuccess},
        // The captioned format is turned off again: nothing draws it.
        {{"-f", "S=160,caption=A", "-f", "N=640", "--only", "N"}, 0, ExitSuccess},
        // A run that stops before any file needs nothing.
        {{"-f", "S=0,caption=A"}, 0, ExitUsage},
        {{"--version"}, 0, ExitSuccess},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-q", "--settings", ini};
        args.insert(args.end(), c.formats.begin(), c.formats.end());
        args.push_back(dir.Path("pictures"));
        std::string trace;
        for (const std::string& format : c.formats)
            trace += format + " ";
        SCOPED_TRACE(trace);
        std::ostringstream out, err;
        int calls = 0;
        EXPECT_EQ(RunBatch(args, out, err, false, [&] { ++calls; }), c.exitCode) << err.str();
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(BatchMain, FilesFromReadsAListOrStandardInputAndRejectsAnUnreadableOne)
{
    test::TempDir dir;
    const std::string ini = dir.Path("empty.ini");
    test::WriteFile(ini, "");
    std::filesystem::create_directories(dir.Path("pictures"));
    test::WriteFile(dir.Path("pictures/notes.txt"), "not a picture");
    test::WriteFile(dir.Path("list.txt"),
                    dir.Path("pictures/notes.txt") + "\n" + dir.Path("pictures") + "\n");
    const std::vector<std::string> common = {"--settings", ini, "-f", "S=160"};
    // `input` stands in for standard input, which is read when the list is named '-'. `err` is
    // replaced by each run, so a check sees the text of the latest one.
    auto run = [&](std::vector<std::string> args, const std::string& input, std::string& err) {
        args.insert(args.begin(), common.begin(), common.end());
        std::istringstream in(input);
        std::ostringstream out, errors;
        const int status = RunBatch(args, out, errors, false, {}, &in);
        err = errors.str();
        return status;
    };
    std::string err;
    // The listed file and the folder's one file, both skipped: the names are
    // taken as PATHs are.
    EXPECT_EQ(run({"--files-from", dir.Path("list.txt")}, "", err), ExitSuccess) << err;
    EXPECT_NE(err.find("2 skipped"), std::string::npos) << err;
    // The NUL is added as a counted string, because a "\0" literal would convert to an empty one.
    // A listed picture that is missing is a failure of the run; a list that cannot be read, as
    // below, is a usage error.
    EXPECT_EQ(run({"-0", "--files-from", "-"}, dir.Path("gone.jpg") + std::string(1, '\0'), err),
              ExitFailure);
    EXPECT_NE(err.find("gone.jpg: No such file"), std::string::npos) << err;

    struct Bad {
        std::string list;
        const char* reason;
    };
    // A list that never ends must not take the memory or the time without end.
    test::WriteFile(dir.Path("long.txt"), std::string(MaxListNameBytes + 1, 'a'));
    // Both lists are one past their bound: 65537 bytes without a line end, and 1048577 empty
    // lines.
    test::WriteFile(dir.Path("empty.txt"), std::string(MaxEmptyListNames + 1, '\n'));
    const Bad bad[] = {{dir.Path("no-list.txt"), "No such file or directory"},
                       {dir.Path("pictures"), "it is a folder"},
                       {"/dev/zero", "it is not a file"},
                       {dir.Path("long.txt"), "a name is longer than 65536 bytes"},
                       {dir.Path("empty.txt"), "more than 1048576 empty names in a row"}};
    for (const Bad& b : bad) {
        EXPECT_EQ(run({"--files-from", b.list}, "", err), ExitUsage) << b.list;
        // The reason has to follow the list's name directly, so a user with several lists in a
        // script can tell which one is wrong.
        EXPECT_NE(err.find("cannot read the list of --files-from '" + b.list + "': " + b.reason),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("Try 'zorvik-batch --help'"), std::string::npos) << err;
    }
    // The same bounds on standard input, which may be a device too.
    EXPECT_EQ(run({"-0", "--files-from", "-"}, std::string(MaxEmptyListNames + 1, '\0'), err), ExitUsage);
    EXPECT_NE(err.find("cannot read the list of --files-from '-': more than"), std::string::npos) << err;
}

namespace {

// A run of zorvik-batch in-process, with no settings of its own: what it
// printed on standard error, and its exit status.
struct BatchRun {
    int status;
    std::string err;
};

// Rewrites the empty settings file on each call and passes no function for the fonts. `input` is
// what --files-from - will read; tests that name their files on the command line leave it out.
BatchRun RunWith(const test::TempDir& dir, std::vector<std::string> args, const std::string& input = {})
{
    const std::string ini = dir.Path("empty.ini");
    test::WriteFile(ini, "");
    args.insert(args.begin(), {"--settings", ini});
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunBatch(args, out, err, false, {}, &in);
    return {status, err.str()};
}

// A complete 320x240 JPEG. The test of damaged pictures cuts its bytes in half, so it has to stay
// a valid file with most of its length in picture data.
std::string WholeJpeg()
{
    TJpegImage jpeg;
    jpeg.Assign(test::Gradient(320, 240));
    std::ostringstream bytes;
    jpeg.SaveToStream(bytes);
    return bytes.str();
}

// The search goes on one character after each match, so overlapping matches count too: 'aa' is in
// 'aaa' twice.
int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(BatchMain, NamedOutputsAreSkippedLikeTheirFolders)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path("Pics/holiday/Zorvik"));
    test::WriteFile(dir.Path("Pics/holiday/Storm.jpg"), WholeJpeg());
    test::WriteFile(dir.Path("Pics/holiday/Zorvik/Storm-N.jpg"), WholeJpeg());
    // Adding '\0' as a char keeps the NUL in the string. The last two entries are one file spelled
    // in two ways: the one with '/./' has to be known as an output too, which makes 2 skipped.
    const std::string list = dir.Path("Pics/holiday/Storm.jpg") + '\0' +
                             dir.Path("Pics/holiday/Zorvik/Storm-N.jpg") + '\0' +
                             dir.Path("Pics/holiday/Zorvik/./Storm-N.jpg") + '\0';
    // The first run writes Storm-N.jpg anew and the second meets it again; the counts have to stay
    // the same however often the list is used.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const BatchRun r = RunWith(dir, {"-0", "--files-from", "-", "-f", "N=64"}, list);
        EXPECT_EQ(r.status, ExitSuccess) << r.err;
        EXPECT_NE(r.err.find("1 file, 1 output written, 2 skipped, 0 failed"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(std::filesystem::exists(dir.Path("Pics/holiday/Zorvik/Storm-N.jpg")));
    // This folder would appear if a copy had been taken as a source, since copies go into a Zorvik
    // folder beside their source.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("Pics/holiday/Zorvik/Zorvik")));
}

TEST(BatchMain, ListsWithWindowsLineEndsAreRead)
{
    test::TempDir dir;
    test::WriteFile(dir.Path("a.jpg"), WholeJpeg());
    test::WriteFile(dir.Path("b c.jpg"), WholeJpeg());
    // The carriage return before each line end has to be dropped, or the run would look for a file
    // called 'a.jpg\r'. The space in 'b c.jpg' belongs to the name and does not end it.
    test::WriteFile(dir.Path("list.txt"), dir.Path("a.jpg") + "\r\n" + dir.Path("b c.jpg") + "\r\n");
    const BatchRun r = RunWith(dir, {"--files-from", dir.Path("list.txt"), "-f", "S=64"});
    EXPECT_EQ(r.status, ExitSuccess) << r.err;
    EXPECT_NE(r.err.find("2 files, 2 outputs written, 0 skipped, 0 failed"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.Path("Zorvik/b c-S.jpg")));
}

TEST(BatchMain, ControlCharactersInNamesAreShownEscaped)
{
    test::TempDir dir;
    // A name with an escape sequence that would clear the screen, and one
    // whose carriage return (a NUL-separated list keeps it) would hide the
    // start of its line.
    const std::string list = dir.Path("gone\x1b[2J.jpg") + '\0' + dir.Path("gone.jpg\r") + '\0';
    const BatchRun r = RunWith(dir, {"-0", "--files-from", "-", "-f", "S=64"}, list);
    EXPECT_EQ(r.status, ExitFailure) << r.err;
    EXPECT_NE(r.err.find(dir.Path("gone\\x1B[2J.jpg") + ": No such file or directory"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(dir.Path("gone.jpg\\r") + ": No such file or directory"), std::string::npos)
        << r.err;
    // Looks through the whole output, not just the two lines above, so a raw control character in
    // the summary would fail as well.
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.err.find('\r'), std::string::npos);

    // Usage errors repeat what was typed, so the value of an option needs the same escaping as a
    // file name.
    const BatchRun usage = RunWith(dir, {"--only", "S\x1b", "p"});
    EXPECT_EQ(usage.status, ExitUsage);
    EXPECT_NE(usage.err.find("'S\\x1B'"), std::string::npos) << usage.err;
}

TEST(BatchMain, AFolderWithPicturesOnlyBelowItHintsAtRecursion)
{
    test::TempDir dir;
    for (const char* folder : {"Pics/2023", "Pics/2024", "Pics/Zorvik", "Flat", "Only/Zorvik"})
        std::filesystem::create_directories(dir.Path(folder));
    test::WriteFile(dir.Path("Pics/2023/a.jpg"), WholeJpeg());
    test::WriteFile(dir.Path("Pics/2024/b.jpg"), WholeJpeg());
    test::WriteFile(dir.Path("Flat/c.jpg"), WholeJpeg());
    struct Case {
        std::vector<std::string> args;
        const char* hint;  // nullptr: none
    };
    // Pics has three sub-folders, but the hint says 2, because Zorvik holds outputs and -r would
    // not walk it. The hint is for runs that found no picture at all: one in Flat is enough to
    // silence it.
    const Case cases[] = {
        {{dir.Path("Pics")}, "no pictures found; 2 sub-folders not walked: add -r"},
        {{"-r", dir.Path("Pics")}, nullptr},
        {{dir.Path("Pics"), dir.Path("Flat")}, nullptr},  // a picture was found
        {{dir.Path("Only")}, nullptr},                    // its only sub-folder is never walked
        {{dir.Path("Pics/2023/a.jpg"), dir.Path("Only")}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args = {"-f", "S=64"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const BatchRun r = RunWith(dir, args);
        // Finding nothing is no failure, so the cases without a picture end with success too.
        EXPECT_EQ(r.status, ExitSuccess) << r.err;
        if (c.hint)
            EXPECT_NE(r.err.find(c.hint), std::string::npos) << r.err;
        else
            EXPECT_EQ(r.err.find("not walked"), std::string::npos) << r.err;
    }
}

TEST(BatchMain, AZorvikFolderThatCannotBeMadeSaysWhy)
{
    test::TempDir dir;
    test::WriteFile(dir.Path("beach.jpg"), WholeJpeg());
    // The copies of beach.jpg go into a folder of this name beside it. With a plain file there,
    // making the folder fails, and the system's reason has to reach the user.
    test::WriteFile(dir.Path("Zorvik"), "a file in the way");
    const BatchRun r = RunWith(dir, {"-f", "S=64", dir.Path("beach.jpg")});
    EXPECT_EQ(r.status, ExitFailure);
    EXPECT_NE(r.err.find(dir.Path("beach.jpg") + ": Error creating Zorvik sub-directory! (" +
                         dir.Path("Zorvik/") + ": File exists)"),
              std::string::npos)
        << r.err;
}

TEST(BatchMain, ADamagedJpegIsCopiedAndReportedAsAWarning)
{
    test::TempDir dir;
    const std::string whole = WholeJpeg();
    test::WriteFile(dir.Path("whole.jpg"), whole);
    // Half the bytes keep the header and the start of the picture data, so the file still opens
    // and the lack shows while it is decoded.
    test::WriteFile(dir.Path("cut.jpg"), whole.substr(0, whole.size() / 2));
    const BatchRun r =
        RunWith(dir, {"-f", "S=64", "-f", "N=128", dir.Path("whole.jpg"), dir.Path("cut.jpg")});
    // A damaged picture that still gives copies is a warning, so the status stays that of success.
    EXPECT_EQ(r.status, ExitSuccess) << r.err;
    // One line for the file, whatever the number of its formats.
    EXPECT_EQ(Count(r.err, "warning: "), 1) << r.err;
    EXPECT_NE(r.err.find("warning: " + dir.Path("cut.jpg") +
                         ": the picture's data end early; the copy is incomplete\n"),
              std::string::npos)
        << r.err;
    // Two files in two formats make 4 outputs. The warnings count files, not copies: cut.jpg has
    // two copies and adds 1.
    EXPECT_NE(r.err.find("2 files, 4 outputs written, 0 skipped, 0 failed, 1 with warnings"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.Path("Zorvik/cut-N.jpg")));
}

// What a run says when its formats or its PATHs do not do what a user meant.
TEST(BatchMain, SaysWhereTheFormatsComeFromAndWhyNothingWasFound)
{
    test::TempDir dir;
    const std::string ini = dir.Path("window.ini");
    test::WriteFile(dir.Path("blank.ini"), "");
    // S and B are on here and N is absent, so -f N=64 adds a third format to the two of the
    // window. That mix is what the first case expects to be told about.
    test::WriteFile(ini, "[S]\r\nEnabled=1\r\nWidth=160\r\n\r\n[B]\r\nEnabled=1\r\nWidth=1024\r\n");
    for (const char* folder : {"empty", "copies/Zorvik", "one"})
        std::filesystem::create_directories(dir.Path(folder));
    test::WriteFile(dir.Path("copies/Zorvik/a-N.jpg"), WholeJpeg());
    test::WriteFile(dir.Path("one/a.jpg"), WholeJpeg());
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said;     // in standard error
        // Each case needs some text here: an empty string is found at position 0 of any text, and
        // the check for its absence would fail.
        std::string notSaid;  // nor this
    };
    // The origin of the formats is told when -f and the settings both supply some, and not when
    // --only or a missing -f leaves one origin. In the fourth case --only S turns off N while the
    // blank settings leave S off, so nothing is on; advice to add -f would not help, as it was
    // given.
    const Case cases[] = {
        {{"--settings", ini, "-f", "N=64", dir.Path("one")},
         ExitSuccess,
         "N from -f, S,B from settings file " + ini + " (--only N leaves those out)",
         "no pictures found"},
        {{"--settings", ini, "-f", "N=64", "--only", "N", dir.Path("one")},
         ExitSuccess,
         "1 output written",
         "from -f"},
        {{"--settings", ini, dir.Path("one")}, ExitSuccess, "1 file,", "from -f"},
        {{"--settings", dir.Path("blank.ini"), "-f", "N=64", "--only", "S", dir.Path("one")},
         ExitUsage,
         "no format is turned on: --only S turns off N, given with -f",
         "e.g. -f N=640"},
        {{"--settings", dir.Path("blank.ini"), "-f", "N=64", dir.Path("empty")},
         ExitSuccess,
         "no pictures found in " + dir.Path("empty") + "\n",
         "output folders"},
        {{"--settings", dir.Path("blank.ini"), "-r", "-f", "N=64", dir.Path("copies")},
         ExitSuccess,
         "no pictures found in " + dir.Path("copies") + " (only output folders",
         "from -f"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(RunBatch(c.args, out, err, false), c.status) << err.str();
        EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find(c.notSaid), std::string::npos) << err.str();
    }
}

// Ctrl+C while a run starts: nothing more is done, the summary is printed,
// and the status is a shell's for SIGINT; the handler is the run's alone.
TEST(BatchMain, InterruptStopsTheRunWithItsSummary)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path("pictures"));
    test::WriteFile(dir.Path("pictures/a.jpg"), WholeJpeg());
    test::WriteFile(dir.Path("pictures/b.jpg"), WholeJpeg());
    test::WriteFile(dir.Path("blank.ini"), "");
    std::ostringstream out, err;
    // Handed over as the function for the fonts, so the signal arrives at a known moment: the run
    // has begun, but no file has been done. raise returns after the handler has run; with no
    // handler in place yet, SIGINT would end the test program.
    const auto interrupt = [] { std::raise(SIGINT); };
    // The caption is needed: without one the function would not be called and the run would go
    // through to its end.
    EXPECT_EQ(RunBatch({"--settings", dir.Path("blank.ini"), "-f", "N=64,caption=A", dir.Path("pictures")},
                       out, err, false, interrupt),
              ExitInterrupted);
    // Even the total is 0, because the run stopped before it had counted the folder's files.
    EXPECT_NE(err.str().find("Stopped: 0 of 0 files"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("0 outputs written"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir.Path("pictures/Zorvik/a-N.jpg")));

    // With no new action given, sigaction just reports the one in force. It has to be the default
    // again, or a later Ctrl+C would still go to the handler of a finished run.
    struct sigaction after {};
    ::sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
}

// A caption wider than its copy is cut off at the right edge: the copy is
// written as drawn, with a warning that names it.
TEST(BatchMain, ACaptionWiderThanTheCopyIsAWarning)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path("pictures"));
    test::WriteFile(dir.Path("pictures/a.jpg"), WholeJpeg());
    // The comma is part of the caption, which takes the rest of the -f value. For that reason B
    // names its corners before it; after it, they would be drawn as text.
    const std::string longCaption = "caption=Photo Club of Lodz, all rights reserved";
    const BatchRun run = RunWith(dir,
                                 {"-f", "S=160," + longCaption, "-f", "N=640,caption=Jane Doe 2024", "-f",
                                  "B=160,corners," + longCaption, dir.Path("pictures")},
                                 {});
    EXPECT_EQ(run.status, ExitSuccess) << run.err;
    // The warning names the copy and not the source, because width and caption differ by format: S
    // and B are 160 wide and cut the text, while N has 640 for a short one.
    const std::string cut = ": the caption is wider than the copy; its end is cut off at the right edge";
    EXPECT_NE(run.err.find(dir.Path("pictures/Zorvik/a-S.jpg") + cut), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(dir.Path("pictures/Zorvik/a-B.jpg") + cut), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("a-N.jpg" + cut), std::string::npos) << run.err;
    // Two copies are cut, but both come from a.jpg, and the summary counts files.
    EXPECT_NE(run.err.find("1 with warnings"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir.Path("pictures/Zorvik/a-S.jpg")));
}
