// RunBatch in-process: when the fonts (the application object) are asked for.
#include "TestSupport.h"
#include "cli/BatchMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace zorvik;

TEST(BatchMain, FontsAreAskedForOnlyWhenAFormatThatIsOnDrawsACaption)
{
    test::TempDir dir;
    const std::string ini = dir.Path("empty.ini");
    test::WriteFile(ini, "");
    std::filesystem::create_directories(dir.Path("pictures"));
    test::WriteFile(dir.Path("pictures/notes.txt"), "not a picture");
    struct Case {
        std::vector<std::string> formats;
        int calls;
        int exitCode;
    };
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
    EXPECT_EQ(run({"-0", "--files-from", "-"}, dir.Path("gone.jpg") + std::string(1, '\0'), err),
              ExitFailure);
    EXPECT_NE(err.find("gone.jpg: No such file"), std::string::npos) << err;

    struct Bad {
        std::string list;
        const char* reason;
    };
    const Bad bad[] = {{dir.Path("no-list.txt"), "No such file or directory"},
                       {dir.Path("pictures"), "it is a folder"}};
    for (const Bad& b : bad) {
        EXPECT_EQ(run({"--files-from", b.list}, "", err), ExitUsage) << b.list;
        EXPECT_NE(err.find("cannot read the list of --files-from '" + b.list + "': " + b.reason),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("Try 'zorvik-batch --help'"), std::string::npos) << err;
    }
}
