/*
 * Checks that a file written through AtomicFile or WriteFileAtomically either ends with its whole
 * new contents or stays as it was, with no temporary file left beside it. The tests build a fresh
 * temporary folder, write through it and read back contents, modes, owners and the folder's
 * entries. Those that need an order of disk calls or a failing disk install their own functions
 * through DiskCallsScope, and these log into the shared diskLog and bytesAtSync. An AtomicFile
 * leaves its folder to be flushed by SyncWrittenFolders, whereas WriteFileAtomically flushes its
 * own at once. Tests about links, owners and groups of other users need root and skip themselves
 * otherwise.
 */
#include "TestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/TrustedPath.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zorvik;

TEST(AtomicFile, ReplacesTheTargetAndLeavesNoTemporaryFile)
{
    test::TempDir dir;
    const std::string path = dir.Path("out.txt");
    test::WriteFile(path, "old");
    WriteFileAtomically(path, "new contents");
    EXPECT_EQ(test::ReadFile(path), "new contents");
    // Hidden files are counted because the temporary name starts with a dot; without that filter a
    // leftover would go unseen. The one entry is the target.
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(AtomicFile, UncommittedWriteLeavesTheOldFile)
{
    test::TempDir dir;
    const std::string path = dir.Path("out.txt");
    test::WriteFile(path, "old");
    {
        // The block ends without a Commit, so the destructor has to drop the temporary file before
        // the checks below look at the folder.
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
    // The file itself stays writable; what is missing is the right to make an entry in its folder,
    // which the temporary file needs.
    QFile::setPermissions(QString::fromStdString(dir.Path()), QFile::ReadOwner | QFile::ExeOwner);
    try {
        WriteFileAtomically(path, "new");
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    // Without write permission on the folder its entries could not be removed afterwards.
    QFile::setPermissions(QString::fromStdString(dir.Path()),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(test::ReadFile(path), "old");
}

TEST(AtomicFile, FileSizeLimitFailsTheCommitAndKeepsTheOldFile)
{
    test::TempDir dir;
    const std::string path = dir.Path("big.bin");
    test::WriteFile(path, "old");
    // Stays false both when nothing is thrown and when the message lacks the path, so one check
    // after the block covers both.
    bool raised = false;
    {
        // The 5000 bytes written below exceed this limit of 1000, so the write cannot complete.
        // The block confines the limit's lifetime to that one write.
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

// Gives the permission bits together with setuid, setgid and sticky, without the file type. A
// failed stat gives 0, which equals none of the modes the tests compare with.
mode_t ModeOf(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace

TEST(AtomicFile, TemporaryFileIsHiddenBesideTheTarget)
{
    test::TempDir dir;
    // The target does not exist and nothing is committed, so the single entry listed while this
    // object lives is the temporary file.
    AtomicFile file(dir.Path("beach-N.jpg"));
    const QStringList names = QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names[0].startsWith(".beach-N.jpg.")) << names[0].toStdString();
}

TEST(AtomicFile, ReplacedFileKeepsItsMode)
{
    // The replacement is a new file, whose mode would otherwise come from its creation and the
    // umask: under a umask of 022, for example, 0664 would turn into 0644.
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
            // A rename needs write permission on the folder only, so the replacement would succeed
            // here unless the target's own mode were looked at first.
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
    // The third link points to a file that does not exist yet, so writing through it has to create
    // real/new.ini.
    const Case cases[] = {
        {"absolute", dir.Path("real/a.ini"), dir.Path("real/a.ini")},
        {"relative", "real/b.ini", dir.Path("real/b.ini")},
        {"dangling", "real/new.ini", dir.Path("real/new.ini")},
    };
    for (const Case& c : cases) {
        const std::string link = dir.Path(std::string(c.name) + ".ini");
        fs::create_symlink(c.linkTarget, link);
        WriteFileAtomically(link, std::string("new ") + c.name);
        // A rename onto the link's own path would turn it into a regular file with the right
        // contents, which reading it back alone would not show.
        EXPECT_TRUE(fs::is_symlink(link)) << c.name;
        EXPECT_EQ(test::ReadFile(c.realFile), std::string("new ") + c.name);
    }
    // A link to a link is followed to the end.
    fs::create_symlink(dir.Path("absolute.ini"), dir.Path("chain.ini"));
    // The path leads from chain.ini over absolute.ini to real/a.ini; both links must survive and
    // only the last file may change.
    WriteFileAtomically(dir.Path("chain.ini"), "chained");
    EXPECT_TRUE(fs::is_symlink(dir.Path("chain.ini")));
    EXPECT_TRUE(fs::is_symlink(dir.Path("absolute.ini")));
    EXPECT_EQ(test::ReadFile(dir.Path("real/a.ini")), "chained");
    // The three are a.ini, b.ini and the newly made new.ini. The real folder is the one to look
    // at, since a temporary file belongs beside the file a link leads to.
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path("real"))).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

namespace {

// What the disk calls were asked, in order.
std::vector<std::string> diskLog;
// Size of the file at its latest flush, or -1 when none was recorded since the scope began or its
// size could not be read.
long long bytesAtSync = -1;

// Takes the size before flushing, so that a test can tell whether bytes were still held back in
// the program at that moment. The real fsync follows.
int RecordSyncFile(int fd)
{
    struct stat info;
    bytesAtSync = ::fstat(fd, &info) == 0 ? info.st_size : -1;
    diskLog.push_back("sync file");
    return ::fsync(fd);
}
// Both names are relative to the one folder descriptor, so source and target lie in the same
// folder. The rename is really done, because the tests read the target afterwards.
int RecordRename(int folder, const char* from, const char* to)
{
    diskLog.push_back("rename");
    return ::renameat(folder, from, folder, to);
}
// Only logs and reports success, since the tests need the order and the folder's name, not a real
// flush.
int RecordSyncFolder(const char* folder)
{
    diskLog.push_back(std::string("sync folder ") + folder);
    return 0;
}
// Sets errno as a failing system call does, because the expected message ends with the text for
// EIO.
int FailSyncFolder(const char* folder)
{
    diskLog.push_back(std::string("sync folder ") + folder);
    errno = EIO;
    return -1;
}
// Fails without touching the file, which lets a test see what Commit does when the data cannot be
// confirmed on the disk.
int FailSyncFile(int)
{
    diskLog.push_back("sync file");
    errno = EIO;
    return -1;
}

// Installs recording disk calls for one scope.
class DiskCallsScope {
public:
    // The calls are global to the process, so the earlier ones are kept for the destructor.
    // Clearing the log here lets each test compare it from its first entry.
    explicit DiskCallsScope(DiskCalls calls) : saved_(SetDiskCallsForTesting(calls))
    {
        diskLog.clear();
        bytesAtSync = -1;
    }
    // Runs also when an ASSERT macro returns early from the test, so that the next test does not
    // inherit recording or failing calls.
    ~DiskCallsScope() { SetDiskCallsForTesting(saved_); }
    // A copy would put the saved calls back a second time, perhaps over those of another scope.
    DiskCallsScope(const DiskCallsScope&) = delete;
    DiskCallsScope& operator=(const DiskCallsScope&) = delete;

private:
    DiskCalls saved_;
};

}  // namespace

TEST(AtomicFile, TheSettingsFileReachesTheDiskBeforeItsRenameAndItsFolderAfterIt)
{
    test::TempDir dir;
    const std::string path = dir.Path("Zorvik.ini");
    test::WriteFile(path, "old");
    DiskCallsScope scope({&RecordSyncFile, &RecordRename, &RecordSyncFolder});
    TMemIniFile ini(path);
    // The 99990 digits, with "[S]", "Width=" and a line break (3 + 6 + 1), make at least 100000
    // bytes. With so long a value, a flush made before the last bytes were handed over would show
    // as a smaller size.
    ini.WriteString("S", "Width", std::string(99990, '7'));
    ini.UpdateFile();
    // The order matters: renaming first could leave the new name on unfinished data after a crash,
    // and the folder's flush makes the rename itself last.
    const std::vector<std::string> expected = {"sync file", "rename", "sync folder " + dir.Path() + "/"};
    EXPECT_EQ(diskLog, expected);
    EXPECT_GE(bytesAtSync, 100000) << "the whole file is written when it is flushed";
}

TEST(AtomicFile, EachCopyReachesTheDiskBeforeItsRenameAndEachFolderOnceABatch)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.Path("other"));
    const std::string bytes(100000, 'x');
    const std::string paths[] = {dir.Path("a.jpg"), dir.Path("other/b.jpg"), dir.Path("c.jpg")};
    DiskCallsScope scope({&RecordSyncFile, &RecordRename, &RecordSyncFolder});
    for (const std::string& path : paths) {
        test::WriteFile(path, "old");
        AtomicFile file(path);
        file.Write(bytes.data(), bytes.size());
        file.Commit();
        EXPECT_EQ(bytesAtSync, 100000) << path << ": the whole file is written when it is flushed";
    }
    // The three commits have only noted their folders; the flushes happen here. a.jpg and c.jpg
    // share a folder, so three files give two folder entries in the log.
    SyncWrittenFolders();
    const std::vector<std::string> expected = {
        "sync file",
        "rename",
        "sync file",
        "rename",
        "sync file",
        "rename",
        "sync folder " + dir.Path() + "/",
        "sync folder " + dir.Path() + "/other/",
    };
    EXPECT_EQ(diskLog, expected);
    SyncWrittenFolders();  // nothing left to flush
    EXPECT_EQ(diskLog, expected);
}

TEST(AtomicFile, AFlushThatFailsKeepsTheOldFile)
{
    test::TempDir dir;
    const std::string path = dir.Path("out.jpg");
    test::WriteFile(path, "old");
    DiskCallsScope scope({&FailSyncFile, &RecordRename, &RecordSyncFolder});
    try {
        WriteFileAtomically(path, "new");
        FAIL() << "no error";
    } catch (const EWriteError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(std::strerror(EIO)), std::string::npos) << e.what();
    }
    // The log ends at the failed flush: neither the rename nor the folder's flush was tried, which
    // is why the old file is still there.
    EXPECT_EQ(diskLog, std::vector<std::string>{"sync file"});
    EXPECT_EQ(test::ReadFile(path), "old");
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(AtomicFile, AFolderFlushThatFailsIsReportedNamingTheFolder)
{
    test::TempDir dir;
    const std::string path = dir.Path("out.jpg");
    DiskCallsScope scope({&RecordSyncFile, &RecordRename, &FailSyncFolder});
    {
        AtomicFile file(path);
        file.Write("new", 3);
        // Commit does not throw although the folder's flush is going to fail, because that flush
        // comes only with SyncWrittenFolders.
        file.Commit();
    }
    // Failures come back as messages, one for each folder, rather than as an exception, since the
    // files themselves are already renamed into place.
    const std::vector<std::string> failures = SyncWrittenFolders();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Error writing folder \"" + dir.Path() + "/\". " + std::strerror(EIO));
    EXPECT_EQ(test::ReadFile(path), "new");  // the file is in place all the same
    // A folder whose flush failed is reported once and then forgotten, not tried again by the next
    // call.
    EXPECT_TRUE(SyncWrittenFolders().empty());

    // The settings file's own write says it as an error.
    EXPECT_THROW(WriteFileAtomically(dir.Path("Zorvik.ini"), "[S]"), EWriteError);
}

TEST(AtomicFile, TheSettingsFileFlushesItsOwnFolderAndAFolderRemovedSinceIsNoFailure)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.Path("copies"));
    std::filesystem::create_directory(dir.Path("gone"));
    DiskCallsScope scope({&RecordSyncFile, &RecordRename, &RecordSyncFolder});
    for (const char* copy : {"copies/a.jpg", "gone/b.jpg"}) {
        AtomicFile file(dir.Path(copy));
        file.Write("new", 3);
        file.Commit();
    }
    // Drops the entries of the two copies, so that the comparison below sees only what the
    // settings write did.
    diskLog.clear();
    WriteFileAtomically(dir.Path("Zorvik.ini"), "[S]");
    // The copies' folders wait for the end of their batch.
    EXPECT_EQ(diskLog, (std::vector<std::string>{"sync file", "rename", "sync folder " + dir.Path() + "/"}));

    std::filesystem::remove_all(dir.Path("gone"));
    // The returned calls are ignored on purpose: the scope still holds those from before the test
    // and puts them back at its end. The lambda captures nothing, so it converts to a plain
    // function pointer.
    SetDiskCallsForTesting({&RecordSyncFile, &RecordRename, [](const char* folder) {
                                if (::access(folder, F_OK) != 0)
                                    return -1;  // errno is the system's: ENOENT
                                return RecordSyncFolder(folder);
                            }});
    // Both copies' folders are still waiting here. "copies" flushes normally, and "gone" fails
    // with ENOENT, which counts as nothing left to flush.
    EXPECT_TRUE(SyncWrittenFolders().empty());
}

TEST(AtomicFile, WhatIsNotARegularFileIsNeverReplacedNorWrittenThrough)
{
    test::TempDir dir;
    // Nothing reads from this fifo, so an ordinary open for writing would wait without end; the
    // refusal has to come without one.
    ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.Path("folder"));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.Path("socket");
    // Strictly smaller, so that the terminating zero copied below still fits into the fixed array.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    // Binding creates the socket's entry in the folder, and it stays there after the descriptor is
    // closed.
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A device is what a planted link would aim at (/dev/null, as root); the
    // check is the same for every kind that is not a regular file, and a
    // test that failed on a device would destroy it.
    const std::string targets[] = {dir.Path("fifo"), dir.Path("folder"), socketPath};
    for (const std::string& target : targets) {
        const std::string link =
            dir.Path("out-" + std::filesystem::path(target).filename().string() + ".jpg");
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        struct stat before {};
        ASSERT_EQ(::stat(target.c_str(), &before), 0);
        // Each target is tried through its link and directly. The message must quote the path as
        // the caller gave it, not the one the link resolves to.
        for (const std::string& path : {link, target}) {
            try {
                AtomicFile file(path);
                file.Write("x", 1);
                file.Commit();
                ADD_FAILURE() << path << " was written";
            } catch (const EInOutError& e) {
                EXPECT_NE(std::string(e.what()).find("\"" + path + "\""), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find("is not a regular file"), std::string::npos) << e.what();
            }
        }
        struct stat after {};
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        // The same type and inode number show that the entry is still the same object, not a new
        // file renamed over it.
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << target;
        EXPECT_EQ(after.st_ino, before.st_ino) << target;
        struct stat linkInfo {};
        // lstat looks at the link itself; stat would report on the target and miss a replaced
        // link.
        ASSERT_EQ(::lstat(link.c_str(), &linkInfo), 0);
        EXPECT_TRUE(S_ISLNK(linkInfo.st_mode)) << link;
    }
    ::close(socket);
    EXPECT_TRUE(
        QDir(QString::fromStdString(dir.Path())).entryList({".*"}, QDir::Files | QDir::Hidden).isEmpty());
}

namespace {

// Returns the name only when exactly one hidden file is there; any other count gives an empty
// string.
std::string HiddenTemporaryName(const std::string& folder)
{
    const QStringList names =
        QDir(QString::fromStdString(folder)).entryList({".*"}, QDir::Files | QDir::Hidden);
    return names.size() == 1 ? names[0].toStdString() : std::string();
}

}  // namespace

TEST(AtomicFile, TheLongestNamesTakeATemporaryNameWithinTheLimit)
{
    // 255 bytes each, the longest a name may be, in characters of one to
    // four bytes, so that the cut falls inside a character for some.
    const auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    // Each name adds up to 255 bytes, for example 125 * 2 + 5 or 83 * 3 + 6. The last three start
    // their four-byte characters at offsets 0, 1 and 2, so that a cut at one fixed length meets
    // them at different points.
    const std::string names[] = {
        repeat("a", 251) + ".jpg",
        repeat("\xC3\xA9", 125) + "a.jpg",           // é
        repeat("\xE6\x97\xA5", 83) + "ab.jpg",       // 日
        repeat("\xF0\x9F\x98\x80", 62) + "abc.jpg",  // 😀
        "b" + repeat("\xF0\x9F\x98\x80", 62) + "ab.jpg",
        "bc" + repeat("\xF0\x9F\x98\x80", 62) + "a.jpg",
    };
    for (const std::string& name : names) {
        ASSERT_EQ(name.size(), MaxFileNameBytes);
        test::TempDir dir;
        const std::string path = dir.Path(name);
        test::WriteFile(path, "old");
        {
            AtomicFile file(path);
            const std::string temp = HiddenTemporaryName(dir.Path());
            ASSERT_FALSE(temp.empty());
            EXPECT_LE(temp.size(), MaxFileNameBytes);
            EXPECT_EQ(temp[0], '.');
            // Whole characters of the output's name, then the suffix.
            const QString decoded = QString::fromUtf8(temp);
            // Bytes that are not valid UTF-8 decode to replacement characters and do not come back
            // the same, so a character cut in two breaks this equality.
            EXPECT_EQ(decoded.toUtf8().toStdString(), temp) << "a character cut in two";
            EXPECT_FALSE(decoded.contains(QChar::ReplacementCharacter));
            // Searching from the end finds the suffix even if the output's own name held the same
            // text.
            const std::size_t suffix = temp.rfind(".tmp-");
            ASSERT_NE(suffix, std::string::npos);
            // The temporary name is a dot, the start of the output's name, then the suffix. With
            // the suffix at 230, bytes 1 to 229 of it must equal the first 229 bytes of the name.
            EXPECT_EQ(name.compare(0, suffix - 1, temp, 1, suffix - 1), 0) << temp;
            // The name may not be cut shorter than needed: the suffix starts at 216 or later, so
            // at least 215 bytes of the output's name are kept.
            EXPECT_GT(suffix, MaxFileNameBytes - 40);
            file.Write("new", 3);
            file.Commit();
        }
        EXPECT_EQ(test::ReadFile(path), "new");
        EXPECT_TRUE(HiddenTemporaryName(dir.Path()).empty());
    }
}

namespace {

// Plain numbers suffice, as chown and the set-id calls need no account of that number to exist.
constexpr uid_t OtherUser = 54321;
constexpr gid_t SharedGroup = 54322;

// Runs `body` in a child process as user `uid` (group `gid`, also a member
// of `groups`) and returns what it returns, or 99 when the child could not
// become that user.
int RunAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const std::function<int()>& body)
{
    // The child works on a copy of the memory, so a failed expectation in it would not reach the
    // parent's results. The body therefore reports by its return value, of which an exit status
    // carries eight bits.
    const pid_t child = ::fork();
    if (child == 0) {
        // The user goes last: once root's identity is given up, the groups can no longer be
        // changed. _exit leaves out the exit handlers and buffered output that the child inherited
        // from the test program.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // 98 marks a child that did not exit by itself, for example one ended by a signal, and differs
    // from the 99 above.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// Describes the link itself, since the tests compare the link's owner and not that of the file it
// leads to.
struct stat LinkInfo(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

// Who owns a link and who may write its folder, and whether it is followed.
struct LinkCase {
    const char* name;
    // Mode of the folder that holds the link. Root makes that folder, so root is its owner in
    // every case.
    mode_t folderMode;
    // Serves as both user and group of the link; 0 is root, who runs these tests.
    uid_t linkOwner;
    bool followed;
};
// A foreign link is refused where somebody besides the folder's owner could have put it: 0775 is
// enough, through the group. At 0755 only the owner can add entries, so the same link is followed.
const LinkCase LinkCases[] = {
    {"another user's link in a sticky folder all may write", 01777, OtherUser, false},
    {"another user's link in a folder all may write", 0777, OtherUser, false},
    {"another user's link in a folder the group may write", 0775, OtherUser, false},
    {"another user's link in a folder only the user writes", 0755, OtherUser, true},
    {"the user's own link in a sticky folder all may write", 01777, 0, true},
};

}  // namespace

TEST(AtomicFile, LinksThatLoopOrThatOthersPlantedAreErrorsAndStay)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "links of another user need root to be made";
    namespace fs = std::filesystem;
    // The file the link points to lies in the user's own private folder.
    const auto& cases = LinkCases;
    for (const LinkCase& c : cases) {
        test::TempDir home, shared;
        const std::string mine = home.Path("mine.txt");
        test::WriteFile(mine, "mine");
        const std::string link = shared.Path("copy.jpg");
        fs::create_symlink(mine, link);
        // lchown changes the link; chown would follow it and give away mine.txt instead.
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        ASSERT_EQ(::chmod(shared.Path().c_str(), c.folderMode), 0);
        // Both outcomes are checked against the table: returning normally requires c.followed, and
        // throwing requires the opposite and an untouched file.
        try {
            WriteFileAtomically(link, "copy");
            EXPECT_TRUE(c.followed) << c.name << ": followed";
            EXPECT_EQ(test::ReadFile(mine), "copy") << c.name;
        } catch (const EInOutError& e) {
            EXPECT_FALSE(c.followed) << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(link), std::string::npos) << e.what();
            EXPECT_EQ(test::ReadFile(mine), "mine") << c.name;
        }
        EXPECT_TRUE(fs::is_symlink(link)) << c.name;
        EXPECT_EQ(LinkInfo(link).st_uid, c.linkOwner) << c.name;
        EXPECT_EQ(QDir(QString::fromStdString(shared.Path()))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                      .size(),
                  1)
            << c.name;
    }
}

TEST(AtomicFile, ALoopOfLinksIsAnErrorAndTheLinksStay)
{
    namespace fs = std::filesystem;
    test::TempDir dir;
    // The links cover a link to itself, a pair pointing at each other, and one that leads into a
    // loop without being part of it.
    fs::create_symlink("self.jpg", dir.Path("self.jpg"));
    fs::create_symlink("b.jpg", dir.Path("a.jpg"));
    fs::create_symlink("a.jpg", dir.Path("b.jpg"));
    fs::create_symlink("a.jpg", dir.Path("into-loop.jpg"));
    for (const char* name : {"self.jpg", "a.jpg", "into-loop.jpg"}) {
        const std::string path = dir.Path(name);
        try {
            WriteFileAtomically(path, "new");
            ADD_FAILURE() << name << ": no error";
        } catch (const EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::strerror(ELOOP)), std::string::npos) << e.what();
        }
        EXPECT_TRUE(fs::is_symlink(path)) << name;
    }
    // The System filter makes Qt list links whose target cannot be reached. The four entries are
    // the links made above, with no temporary file among them.
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path()))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .size(),
              4);
}

TEST(AtomicFile, RootsLinkIsFollowedByAnotherUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    namespace fs = std::filesystem;
    test::TempDir home, shared;
    const std::string mine = home.Path("mine.txt");
    test::WriteFile(mine, "mine");
    ASSERT_EQ(::chown(mine.c_str(), OtherUser, OtherUser), 0);
    // The temporary file is made beside mine.txt, so the other user needs write permission in this
    // folder as well as on the file.
    ASSERT_EQ(::chmod(home.Path().c_str(), 0777), 0);
    // The folder is sticky and open to all, where another user's link is refused by the table
    // above; here the link is root's and must be followed nevertheless.
    ASSERT_EQ(::chmod(shared.Path().c_str(), 01777), 0);
    const std::string rootsLink = shared.Path("roots.jpg");
    fs::create_symlink(mine, rootsLink);  // made by root
    const int result = RunAs(OtherUser, OtherUser, {}, [&] {
        try {
            WriteFileAtomically(rootsLink, "copy");
            return 0;
        } catch (const EInOutError&) {
            return 1;
        }
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(test::ReadFile(mine), "copy");
    EXPECT_TRUE(fs::is_symlink(rootsLink));
}

TEST(AtomicFile, AReplacedFileKeepsItsGroupWhereItsOwnerCannotBeKept)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    test::TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const std::string path = dir.Path("shared.jpg");
    test::WriteFile(path, "old");
    ASSERT_EQ(::chown(path.c_str(), 0, SharedGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    // A member of the shared group replaces root's file: the owner cannot be
    // given back, the group can.
    const int result = RunAs(OtherUser, OtherUser, {SharedGroup}, [&] {
        try {
            WriteFileAtomically(path, "new");
            return 0;
        } catch (const Exception&) {
            return 1;
        }
    });
    ASSERT_EQ(result, 0);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(test::ReadFile(path), "new");
    // Only root may give a file to another user, so the new file belongs to whoever wrote it.
    EXPECT_EQ(info.st_uid, OtherUser);
    EXPECT_EQ(info.st_gid, SharedGroup);
    // The group's write bit must survive too, or the other members could no longer write the file.
    EXPECT_EQ(info.st_mode & 07777, 0664u);
}

TEST(AtomicFile, AnotherUsersLinkAmongTheFoldersOfThePathIsRefusedAndStays)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "links of another user need root to be made";
    namespace fs = std::filesystem;
    const auto& cases = LinkCases;
    // The link stands for the output folder itself ("Zorvik") or for a folder
    // further up the path; either way it leads into the user's private folder.
    struct Where {
        const char* linkName;
        const char* linkTarget;  // under the user's home
        const char* output;      // under the shared folder
    };
    // Both rows end at private/beach-S.jpg in the home folder. In the second the empty target
    // makes "photos" stand for the home folder itself, so the link is two levels above the file.
    const Where places[] = {
        {"Zorvik", "private", "Zorvik/beach-S.jpg"},
        {"photos", "", "photos/private/beach-S.jpg"},
    };
    for (const Where& where : places) {
        for (const LinkCase& c : cases) {
            SCOPED_TRACE(std::string(where.linkName) + ": " + c.name);
            test::TempDir home, shared;
            fs::create_directory(home.Path("private"));
            ASSERT_EQ(::chmod(home.Path("private").c_str(), 0700), 0);
            const std::string mine = home.Path("private/beach-S.jpg");
            test::WriteFile(mine, "mine");
            const std::string link = shared.Path(where.linkName);
            fs::create_symlink(home.Path(where.linkTarget), link);
            ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
            ASSERT_EQ(::chmod(shared.Path().c_str(), c.folderMode), 0);

            // Asked before the write, so that both see the same links. An empty answer means the
            // folder is accepted, otherwise it holds the reason, and both branches below check
            // that it agrees with the write.
            const std::string folderRefusal = PrepareFolder(link + "/", MissingFolder::Make);
            const std::string output = shared.Path(where.output);
            try {
                WriteFileAtomically(output, "copy");
                EXPECT_TRUE(c.followed) << "followed";
                EXPECT_EQ(test::ReadFile(mine), "copy");
                EXPECT_EQ(folderRefusal, "");
            } catch (const EInOutError& e) {
                EXPECT_FALSE(c.followed) << e.what();
                // The message quotes the output as the caller named it and also the link that
                // caused the refusal, which may lie further up the path.
                EXPECT_NE(std::string(e.what()).find("\"" + output + "\""), std::string::npos) << e.what();
                EXPECT_NE(
                    std::string(e.what()).find("The symbolic link \"" + link + "\" belongs to another user"),
                    std::string::npos)
                    << e.what();
                EXPECT_EQ(test::ReadFile(mine), "mine");
                EXPECT_NE(folderRefusal.find("The symbolic link \"" + link + "\""), std::string::npos)
                    << folderRefusal;
            }
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(LinkInfo(link).st_uid, c.linkOwner);
            // The only entry is beach-S.jpg: neither a refused nor a finished write leaves a
            // temporary file behind the link.
            EXPECT_EQ(QDir(QString::fromStdString(home.Path("private")))
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                          .size(),
                      1);
        }
    }
}

TEST(AtomicFile, AFolderSwappedForALinkAfterTheFileWasMadeTakesNothing)
{
    // Between the making of the temporary file and its rename, the output
    // folder is moved away and a link to another folder put in its place: the
    // copy still lands in the folder that was checked, never behind the link.
    namespace fs = std::filesystem;
    test::TempDir dir;
    fs::create_directory(dir.Path("out"));
    fs::create_directory(dir.Path("victim"));
    test::WriteFile(dir.Path("victim/beach-S.jpg"), "victim's");
    {
        AtomicFile file(dir.Path("out/beach-S.jpg"));
        // An open folder descriptor stays with its folder when that is moved, whereas the path
        // "out" leads to "victim" from the next line on. A Commit that went by the path would
        // replace the victim's file.
        fs::rename(dir.Path("out"), dir.Path("moved"));
        fs::create_symlink(dir.Path("victim"), dir.Path("out"));
        file.Write("copy", 4);
        file.Commit();
    }
    EXPECT_EQ(test::ReadFile(dir.Path("victim/beach-S.jpg")), "victim's");
    EXPECT_EQ(test::ReadFile(dir.Path("moved/beach-S.jpg")), "copy");
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path("victim"))).entryList(QDir::Files | QDir::Hidden).size(),
              1);
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path("moved"))).entryList(QDir::Files | QDir::Hidden).size(),
              1);
}

namespace {

// The error FailWrite is to report. It lives outside the function because the disk calls are plain
// function pointers and cannot carry a value of their own; set it before the first write.
int failingWriteError = 0;

ssize_t FailWrite(int, const void*, std::size_t)
{
    errno = failingWriteError;
    return -1;
}

}  // namespace

TEST(AtomicFile, AWriteThatFailsGivesTheSystemsReasonNamingTheFile)
{
    for (const int error : {EIO, EROFS, ENOSPC}) {
        test::TempDir dir;
        const std::string path = dir.Path("out.jpg");
        test::WriteFile(path, "old");
        failingWriteError = error;
        // The fourth call takes the place of the write itself; the scopes above leave it out, and
        // their bytes reach the file.
        DiskCallsScope scope({&RecordSyncFile, &RecordRename, &RecordSyncFolder, &FailWrite});
        AtomicFile file(path);
        // Write does not throw but returns the count written, here 0, and the object remembers the
        // failure. Commit then raises it with the error number of the failed write.
        EXPECT_EQ(file.Write("new", 3), 0u);
        EXPECT_TRUE(file.Failed());
        try {
            file.Commit();
            ADD_FAILURE() << "no error";
        } catch (const EWriteError& e) {
            // Compares the whole text, so the reason must be that of this round's error and not of
            // some later call that changed errno.
            EXPECT_EQ(std::string(e.what()), "Error writing file \"" + path + "\". " + std::strerror(error));
        }
        EXPECT_EQ(test::ReadFile(path), "old");
    }
}
