#include "TestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <csignal>

using namespace zorvik;

TEST(AtomicFile, ReplacesTheTargetAndLeavesNoTemporaryFile)
{
    test::TempDir dir;
    const std::string path = dir.Path("out.txt");
    test::WriteFile(path, "old");
    WriteFileAtomically(path, "new contents");
    EXPECT_EQ(test::ReadFile(path), "new contents");
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files).size(), 1);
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
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files).size(), 1);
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
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files).size(), 1);
}
