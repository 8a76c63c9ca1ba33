#include "TestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>

using namespace zorvik;

TEST(AtomicFile, ReplacesTheTargetAndLeavesNoTemporaryFile)
{
    test::TempDir dir;
    const std::string path = dir.Path("out.txt");
    test::WriteFile(path, "old");
    WriteFileAtomically(path, "new contents");
    EXPECT_EQ(test::ReadFile(path), "new contents");
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(AtomicFile, UncommittedWriteLeavesTheOldFile)
{
    test::TempDir dir;
    const std::string path = dir.Path("out.txt");
    test::WriteFile(path, "old");
    {
        AtomicFile file(path);
        file.Write("partial", 7);
    }
    EXPECT_EQ(test::ReadFile(path), "old");
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(AtomicFile, ReadOnlyFolderRaisesAnErrorNamingTheFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    test::TempDir dir;
    const std::string path = dir.Path("out.txt");
    test::WriteFile(path, "old");
    QFile::setPermissions(QString::fromStdString(dir.Path()), QFile::ReadOwner | QFile::ExeOwner);
    try {
        WriteFileAtomically(path, "new");
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    QFile::setPermissions(QString::fromStdString(dir.Path()),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(test::ReadFile(path), "old");
}

TEST(AtomicFile, FileSizeLimitFailsTheCommitAndKeepsTheOldFile)
{
    test::TempDir dir;
    const std::string path = dir.Path("big.bin");
    test::WriteFile(path, "old");
    bool raised = false;
    {
        test::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.Active());
        try {
            WriteFileAtomically(path, std::string(5000, 'x'));
        } catch (const EWriteError& e) {
            raised = std::string(e.what()).find(path) != std::string::npos;
        }
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(test::ReadFile(path), "old");
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace

TEST(AtomicFile, TemporaryFileIsHiddenBesideTheTarget)
{
    test::TempDir dir;
    AtomicFile file(dir.Path("beach-N.jpg"));
    const QStringList names = QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names[0].startsWith(".beach-N.jpg.")) << names[0].toStdString();
}

TEST(AtomicFile, ReplacedFileKeepsItsMode)
{
    for (const mode_t mode : {0600, 0640, 0664, 0755}) {
        test::TempDir dir;
        const std::string path = dir.Path("out.txt");
        test::WriteFile(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        WriteFileAtomically(path, "new");
        EXPECT_EQ(test::ReadFile(path), "new");
        EXPECT_EQ(ModeOf(path), mode) << std::oct << mode;
    }
}

TEST(AtomicFile, ReadOnlyTargetIsAnErrorAndStaysAsItWas)
{
    // Whatever the user (root included) may do, a file without write bits
    // was made read-only on purpose.
    for (const mode_t mode : {0444, 0400, 0555}) {
        test::TempDir dir;
        const std::string path = dir.Path("out.txt");
        test::WriteFile(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        try {
            WriteFileAtomically(path, "new");
            ADD_FAILURE() << "no error for mode " << std::oct << mode;
        } catch (const EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
        }
        EXPECT_EQ(test::ReadFile(path), "old");
        EXPECT_EQ(ModeOf(path), mode);
        EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST(AtomicFile, SymbolicLinkIsWrittenThrough)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::string linkTarget;  // relative to the folder, or absolute when it starts with '/'
        std::string realFile;    // where the bytes must land
    };
    test::TempDir dir;
    fs::create_directory(dir.Path("real"));
    test::WriteFile(dir.Path("real/a.ini"), "old");
    test::WriteFile(dir.Path("real/b.ini"), "old");
    const Case cases[] = {
        {"absolute", dir.Path("real/a.ini"), dir.Path("real/a.ini")},
        {"relative", "real/b.ini", dir.Path("real/b.ini")},
        {"dangling", "real/new.ini", dir.Path("real/new.ini")},
    };
    for (const Case& c : cases) {
        const std::string link = dir.Path(std::string(c.name) + ".ini");
        fs::create_symlink(c.linkTarget, link);
        WriteFileAtomically(link, std::string("new ") + c.name);
        EXPECT_TRUE(fs::is_symlink(link)) << c.name;
        EXPECT_EQ(test::ReadFile(c.realFile), std::string("new ") + c.name);
    }
    // A link to a link is followed to the end.
    fs::create_symlink(dir.Path("absolute.ini"), dir.Path("chain.ini"));
    WriteFileAtomically(dir.Path("chain.ini"), "chained");
    EXPECT_TRUE(fs::is_symlink(dir.Path("chain.ini")));
    EXPECT_TRUE(fs::is_symlink(dir.Path("absolute.ini")));
    EXPECT_EQ(test::ReadFile(dir.Path("real/a.ini")), "chained");
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path("real"))).entryList(QDir::Files | QDir::Hidden).size(), 3);
}
