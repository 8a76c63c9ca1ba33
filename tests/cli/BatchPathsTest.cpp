// What zorvik-batch adds to the walk: outputs left out when named, the
// sub-folders a run without -r leaves, why a "Zorvik" folder was refused, and
// names printed so that they cannot break a line.
#include "TestSupport.h"
#include "app/Pipeline.h"
#include "cli/BatchPaths.h"
#include "cli/BatchRunner.h"
#include "cli/Progress.h"

#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>

using namespace zorvik;

TEST(BatchPaths, FilesDirectlyInAZorvikFolderAreOutputs)
{
    struct Case {
        const char* path;
        bool output;
    };
    const Case cases[] = {
        {"Pics/holiday/Zorvik/Storm-N.jpg", true},
        {"Zorvik/Storm-N.jpg", true},
        {"/p/Zorvik/./Storm-N.jpg", true},
        {"/p/Zorvik/sub/../Storm-N.jpg", true},
        {"/p/holiday/Storm.jpg", false},
        {"/p/Zorvik/sub/Storm.jpg", false},  // a walk would not reach it; named, it is the user's own
        {"/p/Zorvik/../Storm.jpg", false},
        {"/p/zorvik/Storm.jpg", false},  // the outputs' folder is spelt "Zorvik"
        {"/p/MyZorvik/Storm.jpg", false},
        {"Storm.jpg", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InOutputFolder(c.path), c.output) << c.path;

    std::vector<std::string> pictures = {"a/x.jpg", "a/Zorvik/x-N.jpg", "b.png", "a/Zorvik/Zorvik/x-N-N.jpg"};
    EXPECT_EQ(LeaveOutOutputs(pictures), 2);
    EXPECT_EQ(pictures, (std::vector<std::string>{"a/x.jpg", "b.png"}));
}

TEST(BatchPaths, SubfoldersNotWalkedCountsWhatRecursionWouldEnter)
{
    test::TempDir dir;
    for (const char* folder : {"top/holiday/deeper", "top/work", "top/Zorvik", "other/Zorvik/sub", "empty"})
        std::filesystem::create_directories(dir.Path(folder));
    test::WriteFile(dir.Path("top/notes.txt"), "text");
    std::filesystem::create_directory_symlink(dir.Path("top/work"), dir.Path("top/link"));

    // holiday and work: not "Zorvik", not the link, not the grandchild.
    EXPECT_EQ(SubfoldersNotWalked({dir.Path("top")}), 2);
    EXPECT_EQ(SubfoldersNotWalked({dir.Path("top") + "/"}), 2);
    EXPECT_EQ(SubfoldersNotWalked({dir.Path("top"), dir.Path("empty"), dir.Path("top/notes.txt")}), 2);
    // An output folder is never walked, named or not.
    EXPECT_EQ(SubfoldersNotWalked({dir.Path("other/Zorvik")}), 0);
    EXPECT_EQ(SubfoldersNotWalked({dir.Path("gone")}), 0);
}

TEST(BatchPaths, FolderRefusalIsTheSystemsReason)
{
    test::TempDir dir;
    test::WriteFile(dir.Path("Zorvik"), "a file in the way");
    std::filesystem::create_directories(dir.Path("made/Zorvik"));
    EXPECT_EQ(FolderRefusal(dir.Path("Zorvik/")), "File exists");
    EXPECT_EQ(FolderRefusal(dir.Path("gone/Zorvik/")), "No such file or directory");
    EXPECT_EQ(FolderRefusal(dir.Path("made/Zorvik/")), "");
    EXPECT_EQ(FolderRefusal(dir.Path("new")), "");  // nothing in the way now
}

TEST(BatchPaths, AZorvikLinkThatLeadsNowhereIsRefusedWithTheSystemsReason)
{
    struct Case {
        const char* folder;  // holds "Zorvik", a link to `target`
        const char* target;
        int error;
    };
    const Case cases[] = {
        {"missing", "nothing-here", ENOENT},
        {"gone", "gone-folder/Zorvik", ENOENT},
        {"loop", "Zorvik", ELOOP},
        {"file", "notes.txt", EEXIST},
        {"through-file", "notes.txt/Zorvik", ENOTDIR},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        std::filesystem::create_directory(dir.Path(c.folder));
        test::WriteFile(dir.Path(std::string(c.folder) + "/notes.txt"), "a file");
        const std::string link = dir.Path(std::string(c.folder) + "/Zorvik");
        std::filesystem::create_symlink(c.target, link);
        const std::string reason = FolderRefusal(link + "/");
        EXPECT_NE(reason.find(std::strerror(c.error)), std::string::npos) << reason;
        if (c.error != ELOOP && c.error != EEXIST) {
            EXPECT_NE(reason.find("the symbolic link \"" + link + "\" leads to \"" + c.target + "\""),
                      std::string::npos)
                << reason;
        }
        // The window and the batch make no folder at the link's end.
        EXPECT_FALSE(EnsureFolder(link + "/"));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_FALSE(std::filesystem::exists(dir.Path(std::string(c.folder) + "/nothing-here")));
    }
}

TEST(BatchPaths, PrintableEscapesControlsAndBytesThatAreNotUtf8)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"/p/beach.jpg: fine", "/p/beach.jpg: fine"},
        {"/p/Été à Nîmes.jpg", "/p/Été à Nîmes.jpg"},  // UTF-8 letters stay
        {"/p/a.jpg\r: No such file", "/p/a.jpg\\r: No such file"},
        {"/p/two\nlines.jpg", "/p/two\\nlines.jpg"},
        {"/p/tab\there.jpg", "/p/tab\\there.jpg"},
        {"/p/\x1b[2Jclear.jpg", "/p/\\x1B[2Jclear.jpg"},
        {std::string("/p/nul\0.jpg", 11), "/p/nul\\x00.jpg"},
        {"/p/del\x7f.jpg", "/p/del\\x7F.jpg"},
        {"/p/csi\xc2\x9b"
         "2J.jpg",
         "/p/csi\\xC2\\x9B2J.jpg"},  // U+009B, the C1 control sequence introducer
        {"/p/raw\x9b"
         "2J.jpg",
         "/p/raw\\x9B2J.jpg"},                   // the same as one byte, which is not UTF-8
        {"/p/caf\xe9.png", "/p/caf\\xE9.png"},   // a Latin-1 name
        {"/p/cut\xe2\x82", "/p/cut\\xE2\\x82"},  // a sequence cut short
        {"/p/\xc2\xa0nbsp \xf0\x9f\x93\xb7.jpg", "/p/\xc2\xa0nbsp \xf0\x9f\x93\xb7.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Printable(c.text), c.shown) << c.shown;
}
