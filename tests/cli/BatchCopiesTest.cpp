// zorvik-batch --output, --name and --update, in-process.
#include "TestSupport.h"
#include "cli/BatchMain.h"
#include "codecs/MyJpeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/stat.h>

using namespace zorvik;
namespace fs = std::filesystem;

namespace {

// Drives whole runs of RunBatch over pictures laid out in a temporary folder and judges them by
// the exit status, the text on standard error and the files left on disk. Batch puts the settings
// file in front of a case's arguments and brings back the first two; test::FilesBelow lists the
// files. WholeJpeg is the usual source, and SetTime moves file times for the --update test. That
// test needs a filled settings file, because the file's time counts; the others name an empty one,
// so that their formats come from -f.
struct BatchResult {
    int status;
    std::string err;
};

// The list is taken by value, so a caller can use the same one for a second run. What the run
// prints on standard output is dropped here.
BatchResult Batch(const std::string& settings, std::vector<std::string> args)
{
    args.insert(args.begin(), {"--settings", settings});
    std::ostringstream out, err;
    const int status = RunBatch(args, out, err, false);
    return {status, err.str()};
}

// A 4:3 picture, the shape the formats have unless told otherwise, so N=200 reduces all of it to
// 200x150 with nothing cut off.
std::string WholeJpeg()
{
    TJpegImage jpeg;
    jpeg.Assign(test::Gradient(320, 240));
    std::ostringstream bytes;
    jpeg.SaveToStream(bytes);
    return bytes.str();
}

// Sets a file's time `seconds` from now: the clock of a file system may not
// tell two writes of one moment apart.
void SetTime(const std::string& path, int seconds)
{
    // last_write_time takes times of the file system's clock, which need not count from the same
    // start as system_clock. A negative `seconds` gives a time in the past.
    const auto when = fs::file_time_type::clock::now() + std::chrono::seconds(seconds);
    fs::last_write_time(path, when);
}

}  // namespace

TEST(BatchCopies, TheTreesOfTheFoldersNamedAreMadeAgainUnderOutput)
{
    test::TempDir dir;
    const std::string ini = dir.Path("empty.ini");
    test::WriteFile(ini, "");
    const std::string jpeg = WholeJpeg();
    test::PutFile(dir.Path("Pics/2024/a.jpg"), jpeg);
    test::PutFile(dir.Path("Pics/2024/may/c.jpg"), jpeg);
    test::PutFile(dir.Path("Pics/b.jpg"), jpeg);
    test::PutFile(dir.Path("alone.jpg"), jpeg);
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> copies;
    };
    // Paths under the output folder start at the folder named, not at its parent: Pics/2024 gives
    // may/c-N.jpg, while Pics gives 2024/may/c-N.jpg. A file named by itself lands at the top. The
    // lists are compared whole and in order, so a new copy has to be entered at its sorted place.
    const Case cases[] = {
        {{"-r", "Pics"}, {"2024/a-N.jpg", "2024/may/c-N.jpg", "b-N.jpg"}},
        {{"Pics"}, {"b-N.jpg"}},
        {{"alone.jpg"}, {"alone-N.jpg"}},
        {{"-r", "Pics/2024", "alone.jpg"}, {"a-N.jpg", "alone-N.jpg", "may/c-N.jpg"}},
        {{"Pics/2024/a.jpg"}, {"a-N.jpg"}},
        {{"-r", "--name", "web_{name}_{width}", "Pics/2024"}, {"may/web_c_200.jpg", "web_a_200.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // Copies left by the case before would show up in the listing. It also means that the run
        // has to make the output folder itself.
        fs::remove_all(dir.Path("out"));
        // In the loop below, arguments that end in .jpg or begin with Pics become paths in the
        // temporary folder. Options and patterns such as web_{name}_{width} match neither test and
        // pass unchanged.
        std::vector<std::string> args = {"-f", "N=200", "--output", dir.Path("out")};
        for (const std::string& arg : c.args)
            args.push_back(arg.ends_with(".jpg") || arg.starts_with("Pics") ? dir.Path(arg) : arg);
        const BatchResult run = Batch(ini, args);
        EXPECT_EQ(run.status, ExitSuccess) << run.err;
        EXPECT_EQ(test::FilesBelow(dir.Path("out")), c.copies);
    }
    // Nothing beside the sources.
    EXPECT_FALSE(fs::exists(dir.Path("Pics/Zorvik")));
    EXPECT_FALSE(fs::exists(dir.Path("Zorvik")));
}

TEST(BatchCopies, AnOutputFolderInsideTheTreeIsNeverWalkedNorCopiedAgain)
{
    test::TempDir dir;
    const std::string ini = dir.Path("empty.ini");
    test::WriteFile(ini, "");
    test::PutFile(dir.Path("Pics/a.jpg"), WholeJpeg());
    const std::vector<std::string> args = {
        "-r", "-f", "N=200", "--output", dir.Path("Pics/web"), dir.Path("Pics")};
    // The second round is the one that matters: web/a-N.jpg now lies inside the tree that -r
    // walks. Taken as a source, it would make the summary say 2 files and add a copy of a copy to
    // the listing below.
    for (int round = 0; round < 2; ++round) {
        const BatchResult run = Batch(ini, args);
        EXPECT_EQ(run.status, ExitSuccess) << run.err;
        EXPECT_NE(run.err.find("1 file, 1 output written"), std::string::npos) << run.err;
    }
    EXPECT_EQ(test::FilesBelow(dir.Path("Pics")), (std::vector<std::string>{"a.jpg", "web/a-N.jpg"}));
    // Without -r, the output folder is no sub-folder left unwalked.
    test::PutFile(dir.Path("Top/web/x.jpg"), "");
    // Top holds nothing but the output folder, so no picture is found. A hint to add -r would
    // mislead, since web is not walked with it either.
    const BatchResult flat = Batch(ini, {"-f", "N=200", "--output", dir.Path("Top/web"), dir.Path("Top")});
    EXPECT_EQ(flat.err.find("not walked"), std::string::npos) << flat.err;
    EXPECT_NE(flat.err.find("no pictures found"), std::string::npos) << flat.err;
    // Its copies named one by one are outputs too.
    const BatchResult named =
        Batch(ini, {"-f", "N=200", "--output", dir.Path("Pics/web"), dir.Path("Pics/web/a-N.jpg")});
    // An output named as a PATH counts as skipped and not as a file, hence 0 files and 1 skipped.
    EXPECT_NE(named.err.find("0 files, 0 outputs written, 1 skipped"), std::string::npos) << named.err;
}

TEST(BatchCopies, PatternsThatCannotWorkAreAUsageErrorNamingTheProblem)
{
    test::TempDir dir;
    const std::string ini = dir.Path("empty.ini");
    test::WriteFile(ini, "");
    test::PutFile(dir.Path("p/a.jpg"), WholeJpeg());
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Each case is added to N=200 from the loop below. That is why S=100 with {name} clashes: both
    // formats are JPEG and would write a.jpg. '../{name}' breaks two rules and has to be told of
    // the slash; '..{format}' has no slash, so the leading dot is what is left to report.
    const Case cases[] = {
        {{"--name", ""}, "--name '': the name pattern is empty"},
        {{"--name", "../{name}"}, "contains '/': it names a file in the output folder, not another folder"},
        {{"--name", "/tmp/{name}-{format}"}, "contains '/'"},
        {{"--name", "..{format}"}, "begins with '.'"},
        {{"--name", "{name}-{fmt}"}, "unknown field {fmt}"},
        {{"-f", "S=100", "--name", "{name}"},
         "--name '{name}': the name pattern gives formats S and N the same "
         "file names: add {format}"},
        {{"--update", "--name", "{name}-{width}-{format}"},
         "--update cannot be used with {width} or {height}"},
        {{"--output", ""}, "option '--output' needs a folder"},
        {{"--output", "p/a.jpg"}, "is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> args = {"-f", "N=200"};
        // Just the arguments beginning with p/ become real paths, which makes p/a.jpg an existing
        // file where a folder is wanted. The patterns have to reach the run as typed.
        for (const std::string& arg : c.args)
            args.push_back(arg.starts_with("p/") ? dir.Path(arg) : arg);
        args.push_back(dir.Path("p"));
        const BatchResult run = Batch(ini, args);
        EXPECT_EQ(run.status, ExitUsage);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Try 'zorvik-batch --help'"), std::string::npos) << run.err;
    }
    // A usage error stops the run before it makes a folder. This has to be checked before the run
    // below, which does create p/Zorvik.
    EXPECT_FALSE(fs::exists(dir.Path("p/Zorvik")));
    // Two kinds take two names: no {format} needed.
    const BatchResult kinds =
        Batch(ini, {"-f", "S=100", "-f", "N=200,type=webp", "--name", "{name}", dir.Path("p")});
    EXPECT_EQ(kinds.status, ExitSuccess) << kinds.err;
    EXPECT_EQ(test::FilesBelow(dir.Path("p/Zorvik")), (std::vector<std::string>{"a.jpg", "a.webp"}));
}

TEST(BatchCopies, NamesakesUnderOneOutputFolderAreToldAndTheLastStays)
{
    test::TempDir dir;
    const std::string ini = dir.Path("empty.ini");
    test::WriteFile(ini, "");
    TJpegImage other;
    // A picture unlike WholeJpeg's. With two equal sources the comparison at the end would hold
    // whichever copy had been written last.
    other.Assign(test::Gradient(400, 300));
    std::ostringstream otherBytes;
    other.SaveToStream(otherBytes);
    test::PutFile(dir.Path("one/a.jpg"), WholeJpeg());
    test::PutFile(dir.Path("two/a.jpg"), otherBytes.str());
    // With -j 4 the two files may finish in either order, yet the one whose folder is named last
    // has to win.
    const BatchResult run =
        Batch(ini, {"-j", "4", "-f", "N=200", "--output", dir.Path("out"), dir.Path("one"), dir.Path("two")});
    EXPECT_EQ(run.status, ExitSuccess) << run.err;
    EXPECT_NE(run.err.find(dir.Path("one/a.jpg") + " and " + dir.Path("two/a.jpg") +
                           " make outputs of the same names; those of " + dir.Path("two/a.jpg") +
                           ", written last, stay"),
              std::string::npos)
        << run.err;
    // The copy of two/a.jpg, as it would be beside it.
    ASSERT_EQ(Batch(ini, {"-f", "N=200", dir.Path("two")}).status, ExitSuccess);
    // The reference comes from a separate run without --output, so this also relies on equal input
    // and settings giving equal bytes.
    EXPECT_EQ(test::ReadFile(dir.Path("out/a-N.jpg")), test::ReadFile(dir.Path("two/Zorvik/a-N.jpg")));
}

TEST(BatchCopies, UpdateLeavesUpToDateCopiesAndRedoesThoseOlderThanTheSourceOrTheSettings)
{
    test::TempDir dir;
    const std::string ini = dir.Path("zorvik.ini");
    // N alone is on, so a run without -f owes one copy per source: two in all. The format comes
    // from this file because its time is then compared with the copies'.
    test::WriteFile(ini, "[S]\nEnabled=0\n[N]\nEnabled=1\nWidth=200\n[B]\nEnabled=0\n");
    test::PutFile(dir.Path("p/a.jpg"), WholeJpeg());
    test::PutFile(dir.Path("p/b.jpg"), WholeJpeg());
    // Times set in the past, well apart: a file system's clock may not tell
    // two writes of one moment apart. The sources and the settings are
    // oldest, the copies made after them; a change comes after the copies.
    const auto base = [&] {
        for (const char* source : {"p/a.jpg", "p/b.jpg"})
            SetTime(dir.Path(source), -1000);
        SetTime(ini, -1000);
        for (const std::string& copy : test::FilesBelow(dir.Path("p/Zorvik")))
            SetTime(dir.Path("p/Zorvik/" + copy), -200);
    };
    base();
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> extra;  // options after --update
        const char* summary;
    };
    // The steps share one folder and build on each other, so their order counts: 'nothing changed'
    // needs the copies of the first run, and the second '-f alone' step needs the S copies of the
    // first. In the last step N comes from the settings and B from -f; the N copies are current,
    // but a missing B copy has the whole file redone, so 2 files give 4 outputs.
    const Step steps[] = {
        {"first run", [] {}, {}, "2 files, 2 outputs written, 0 skipped, 0 up to date, 0 failed"},
        {"nothing changed", [] {}, {}, "2 files, 0 outputs written, 0 skipped, 2 up to date, 0 failed"},
        {"a source changed",
         [&] { SetTime(dir.Path("p/a.jpg"), -100); },
         {},
         "2 files, 1 output written, 0 skipped, 1 up to date"},
        {"the settings changed",
         [&] { SetTime(ini, -100); },
         {},
         "2 files, 2 outputs written, 0 skipped, 0 up to date"},
        {"a copy removed",
         [&] { fs::remove(dir.Path("p/Zorvik/a-N.jpg")); },
         {},
         "2 files, 1 output written, 0 skipped, 1 up to date"},
        // Formats of -f alone: the settings' time does not count (and the
        // change of a -f value cannot be seen).
        {"-f alone",
         [] {},
         {"--only", "S", "-f", "S=100"},
         "2 files, 2 outputs written, 0 skipped, 0 up to date"},
        {"-f alone, the settings changed",
         [&] { SetTime(ini, -100); },
         {"--only", "S", "-f", "S=100"},
         "2 files, 0 outputs written, 0 skipped, 2 up to date"},
        // Another format on: its copies are missing, the file is made again.
        {"a format more", [] {}, {"-f", "B=300"}, "2 files, 4 outputs written, 0 skipped, 0 up to date"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Ages everything again before the change. Copies just written by the step before carry
        // the present time, and a source stamped -100 would look older than they are; a settings
        // file left at -100 would also spoil the next step.
        base();
        step.change();
        std::vector<std::string> args = {"--update"};
        args.insert(args.end(), step.extra.begin(), step.extra.end());
        args.push_back(dir.Path("p"));
        const BatchResult run = Batch(ini, args);
        EXPECT_EQ(run.status, ExitSuccess) << run.err;
        EXPECT_NE(run.err.find(step.summary), std::string::npos) << run.err;
    }
    // Without --update the summary is as it always was, and every copy is written.
    base();
    // Here '0 failed' follows '0 skipped' directly: the 'up to date' count belongs to --update
    // runs.
    const BatchResult plain = Batch(ini, {dir.Path("p")});
    EXPECT_NE(plain.err.find("2 files, 2 outputs written, 0 skipped, 0 failed"), std::string::npos)
        << plain.err;
}

TEST(BatchCopies, AFolderUnderOutputThatCannotBeMadeSaysWhichAndWhy)
{
    test::TempDir dir;
    const std::string ini = dir.Path("empty.ini");
    test::WriteFile(ini, "");
    test::PutFile(dir.Path("Pics/2024/a.jpg"), WholeJpeg());
    test::PutFile(dir.Path("Pics/b.jpg"), WholeJpeg());
    // A plain file stands where the folder 2024 has to go, so making out/2024/ fails with 'File
    // exists', while out itself can still be used.
    test::PutFile(dir.Path("out/2024"), "a file in the way");
    const BatchResult run = Batch(ini, {"-r", "-f", "N=200", "--output", dir.Path("out"), dir.Path("Pics")});
    // One file that fails is enough for this status, even though b.jpg gets its copy.
    EXPECT_EQ(run.status, ExitFailure);
    EXPECT_NE(run.err.find(dir.Path("Pics/2024/a.jpg") + ": Error creating the output folder! (" +
                           dir.Path("out/2024/") + ": File exists)"),
              std::string::npos)
        << run.err;
    // The other folder's copies are written all the same.
    EXPECT_TRUE(fs::exists(dir.Path("out/b-N.jpg")));
}
