#include "TestSupport.h"
#include "app/DropJob.h"
#include "app/FileWalk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorvik;
namespace fs = std::filesystem;

namespace {

// A tree of empty files; the walk looks only at names and kinds.
void Touch(const test::TempDir& dir, const std::string& relative)
{
    const fs::path path = dir.Path(relative);
    fs::create_directories(path.parent_path());
    test::WriteFile(path.string(), "");
}

std::vector<std::string> Relative(const test::TempDir& dir, const std::vector<std::string>& paths)
{
    std::vector<std::string> relative;
    for (const std::string& path : paths)
        relative.push_back(path.substr(dir.Path().size() + 1));
    return relative;
}

}  // namespace

TEST(FileWalk, FoldersFlatAndRecursive)
{
    test::TempDir dir;
    for (const char* file :
         {"top.jpg", "b.BMP", "a.txt", "notes", "sub/one.jpeg", "sub/two.psd", "sub/deep/three.ico",
          "sub/Zorvik/top-S.jpg", "Zorvik/top-N.jpg", "zorvik/lower.wmf", "sub/deep/x.emf"})
        Touch(dir, file);

    struct Case {
        bool recursive;
        std::vector<std::string> pictures;
        int skipped;
    };
    const Case cases[] = {
        {false, {"b.BMP", "top.jpg"}, 2},
        // Depth first in name order; "Zorvik" folders are never entered, a
        // folder of another case is an ordinary folder.
        {true,
         {"b.BMP", "sub/deep/three.ico", "sub/deep/x.emf", "sub/one.jpeg", "top.jpg", "zorvik/lower.wmf"},
         3},
    };
    for (const Case& c : cases) {
        const FileList list = CollectFiles({dir.Path()}, c.recursive);
        EXPECT_EQ(Relative(dir, list.pictures), c.pictures) << "recursive " << c.recursive;
        EXPECT_EQ(list.skipped, c.skipped) << "recursive " << c.recursive;
        EXPECT_TRUE(list.failures.empty());
    }
}

TEST(FileWalk, OutputFoldersNamedAsPathsAreLeftOut)
{
    // "photos/*" names the output folder beside the pictures: walking it would
    // make outputs of the outputs.
    test::TempDir dir;
    for (const char* file : {"top.jpg", "Zorvik/top-N.jpg", "sub/Zorvik/x-S.jpg"})
        Touch(dir, file);
    for (const bool recursive : {false, true}) {
        const FileList list = CollectFiles({dir.Path("top.jpg"), dir.Path("Zorvik"), dir.Path("Zorvik/"),
                                            dir.Path("sub/Zorvik"), dir.Path("Zorvik/top-N.jpg")},
                                           recursive);
        // A file named inside one is still taken: it was asked for by name.
        EXPECT_EQ(Relative(dir, list.pictures), (std::vector<std::string>{"top.jpg", "Zorvik/top-N.jpg"}));
        EXPECT_EQ(list.skipped, 0);
        EXPECT_TRUE(list.failures.empty());
    }
}

TEST(FileWalk, ExplicitFilesMissingPathsAndSpecialFiles)
{
    test::TempDir dir;
    Touch(dir, "a.jpg");
    Touch(dir, "readme.txt");
    Touch(dir, "Zorvik/old-S.jpg");
    ASSERT_EQ(::mkfifo(dir.Path("pipe.jpg").c_str(), 0600), 0);

    const FileList list = CollectFiles({dir.Path("a.jpg"), dir.Path("readme.txt"), dir.Path("missing.jpg"),
                                        dir.Path("pipe.jpg"), dir.Path("Zorvik")},
                                       false);
    // A Zorvik folder is left out even when named (see below).
    EXPECT_EQ(Relative(dir, list.pictures), (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(list.skipped, 2);  // readme.txt and the pipe
    ASSERT_EQ(list.failures.size(), 1u);
    EXPECT_EQ(list.failures[0].path, dir.Path("missing.jpg"));
    EXPECT_NE(list.failures[0].reason.find("No such file"), std::string::npos) << list.failures[0].reason;
}

TEST(FileWalk, LinksToFoldersAreNotFollowedSoLoopsEnd)
{
    test::TempDir dir;
    Touch(dir, "a/pic.jpg");
    Touch(dir, "b/other.jpg");
    fs::create_directory_symlink(dir.Path("a"), dir.Path("a/loop"));        // a loop
    fs::create_directory_symlink(dir.Path("b"), dir.Path("a/tob"));         // a link elsewhere
    fs::create_symlink(dir.Path("b/other.jpg"), dir.Path("a/linked.jpg"));  // a link to a file counts

    const FileList list = CollectFiles({dir.Path("a"), dir.Path("a")}, true);
    EXPECT_EQ(Relative(dir, list.pictures), (std::vector<std::string>{"a/linked.jpg", "a/pic.jpg"}));
    EXPECT_TRUE(list.failures.empty());
}

TEST(FileWalk, UnreadableFolderIsAFailure)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    test::TempDir dir;
    Touch(dir, "locked/pic.jpg");
    Touch(dir, "open.jpg");
    fs::permissions(dir.Path("locked"), fs::perms::none);
    const FileList list = CollectFiles({dir.Path()}, true);
    fs::permissions(dir.Path("locked"), fs::perms::owner_all);
    EXPECT_EQ(Relative(dir, list.pictures), std::vector<std::string>{"open.jpg"});
    ASSERT_EQ(list.failures.size(), 1u);
    EXPECT_EQ(list.failures[0].path, dir.Path("locked"));
}

// A long walk (a home folder dropped by mistake) tells how many pictures it
// has found, and ends at the next entry once it is told to stop, in a folder
// or between folders; the drop's list ends there too.
TEST(FileWalk, AWalkToldToStopEndsWhereItIs)
{
    test::TempDir dir;
    for (int folder = 0; folder < 4; ++folder)
        for (int file = 0; file < 10; ++file)
            Touch(dir, "f" + std::to_string(folder) + "/p" + std::to_string(file) + ".jpg");

    for (const std::size_t stopAt : {std::size_t{3}, std::size_t{10}, std::size_t{25}}) {
        SCOPED_TRACE(stopAt);
        std::atomic<bool> stop{false};
        std::vector<std::size_t> counts;
        WalkControl control;
        control.stop = &stop;
        control.found = [&](std::size_t found) {
            counts.push_back(found);
            if (found == stopAt)
                stop.store(true);
        };
        const FileList list = CollectFiles({dir.Path()}, true, control);
        EXPECT_TRUE(list.stopped);
        EXPECT_EQ(list.pictures.size(), stopAt);
        ASSERT_EQ(counts.size(), stopAt);
        for (std::size_t i = 0; i < counts.size(); ++i)
            EXPECT_EQ(counts[i], i + 1);
    }
    const FileList whole = CollectFiles({dir.Path()}, true);
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(whole.pictures.size(), 40u);

    // A drop of two folders counts on from the first into the second.
    std::atomic<bool> stop{false};
    std::size_t last = 0;
    WalkControl control;
    control.stop = &stop;
    control.found = [&](std::size_t found) {
        EXPECT_EQ(found, last + 1);
        last = found;
        if (found == 15)
            stop.store(true);
    };
    const DroppedList dropped = ListDroppedFiles({dir.Path("f0"), dir.Path("f1"), dir.Path("f2")}, control);
    EXPECT_TRUE(dropped.stopped);
    EXPECT_EQ(dropped.files.size(), 15u);
    EXPECT_TRUE(dropped.error.empty());
}

TEST(FileWalk, APictureWhosePathIsTooLongIsAFailureNamingIt)
{
    test::TempDir dir;
    // Folders whose path stays within the system's bound, holding a picture
    // whose path does not: the system refuses to look at it.
    std::string folder = dir.Path();
    const std::string step(200, 'd');
    while (folder.size() + step.size() + 1 < 4090) {
        folder += "/" + step;
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << std::strerror(errno);
    }
    const std::string name(250, 'p');
    const int at = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(at, 0);
    const int file = ::openat(at, (name + ".jpg").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(file, 0);
    ::close(file);
    ::close(at);

    const FileList list = CollectFiles({dir.Path()}, true);
    EXPECT_TRUE(list.pictures.empty());
    ASSERT_EQ(list.failures.size(), 1u);
    EXPECT_EQ(list.failures[0].path, folder + "/" + name + ".jpg");
    EXPECT_EQ(list.failures[0].reason, std::strerror(ENAMETOOLONG));
}
