#include "platform/AtomicFile.h"

#include "platform/Errors.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zorvik {

namespace {

int SyncFolder(const char* folder)
{
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int synced = ::fsync(fd);
    ::close(fd);
    return synced;
}

int SyncFile(int fd) { return ::fsync(fd); }

int Rename(const char* from, const char* to) { return ::rename(from, to); }

DiskCalls diskCalls{&SyncFile, &Rename, &SyncFolder};

// Folders that took a renamed file whose name is not yet on the disk. The
// file's bytes are (they are flushed before the rename), so a power cut
// before the folder's flush leaves the old file, never an empty one: the
// folder can wait for the end of a batch and be flushed once for all its
// files, where a flush after each file's rename cost a quarter of the run
// for many small outputs. Whatever is left is flushed when the program ends.
class PendingFolders {
public:
    ~PendingFolders() { SyncAll(); }

    void Add(std::string folder)
    {
        const std::lock_guard lock(mutex_);
        folders_.insert(std::move(folder));
    }

    std::vector<std::string> SyncAll()
    {
        std::set<std::string> folders;
        {
            const std::lock_guard lock(mutex_);
            folders.swap(folders_);
        }
        // The new files are in place whatever a flush returns: there is
        // nothing left to undo, only the failure to say.
        std::vector<std::string> failures;
        for (const std::string& folder : folders)
            if (diskCalls.syncFolder(folder.c_str()) != 0)
                failures.push_back("Error writing folder \"" + folder + "\". " +
                                   std::strerror(errno ? errno : EIO));
        return failures;
    }

private:
    std::mutex mutex_;
    std::set<std::string> folders_;
};

PendingFolders pendingFolders;

// The folder part of a path, with its trailing '/'; "./" for a bare name.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The first `bytes` bytes of a UTF-8 name or fewer, never cutting a
// character in two.
std::string_view Utf8Prefix(std::string_view name, std::size_t bytes)
{
    if (name.size() <= bytes)
        return name;
    while (bytes > 0 && (static_cast<unsigned char>(name[bytes]) & 0xC0) == 0x80)
        --bytes;
    return name.substr(0, bytes);
}

// Hidden, in the target's own folder (a rename never crosses file systems),
// so that what an interrupted run leaves is not taken for a picture. The part
// taken from the target's name is shortened so that the whole stays within
// the longest name a folder takes: the suffix alone makes it unique.
std::string TempName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    const std::size_t nameStart = path.rfind('/') + 1;  // npos + 1 == 0
    const std::string suffix = ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                               std::to_string(random() % 1000000);
    const std::string_view name = std::string_view(path).substr(nameStart);
    return path.substr(0, nameStart) + "." +
           std::string(Utf8Prefix(name, MaxFileNameBytes - 1 - suffix.size())) + suffix;
}

[[noreturn]] void FailToCreate(const std::string& path, const std::string& why)
{
    throw EInOutError("Cannot create file \"" + path + "\". " + why);
}

// Whether the link `link` (its lstat in `info`) may redirect a copy: when the
// user or root made it, or when no one but the user and root may write into
// its folder. Otherwise another user could have planted it in a shared folder
// to turn the copy onto one of the user's own files (the rule the kernel
// applies to sticky world-writable folders, for any folder others may write).
bool MayFollow(const std::string& link, const struct stat& info)
{
    const uid_t user = ::geteuid();
    if (info.st_uid == user || info.st_uid == 0)
        return true;
    struct stat folder;
    if (::stat(FolderOf(link).c_str(), &folder) != 0)
        return false;
    const bool othersOwnIt = folder.st_uid != user && folder.st_uid != 0;
    return !othersOwnIt && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The file a path names once its symbolic links are followed, so that writing
// through a link replaces the link's target and leaves the link in place. A
// dangling link names the file it would create. A loop, or a link not to be
// trusted, is an error naming `path`: replacing the link instead would lose it.
std::string FollowLinks(const std::string& original)
{
    constexpr int MaxHops = 40;  // as the kernel's own bound
    std::string path = original;
    for (int hops = 0; hops <= MaxHops; ++hops) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        if (hops == MaxHops)
            break;
        if (!MayFollow(path, info))
            FailToCreate(original, "The symbolic link \"" + path +
                                       "\" belongs to another user in a folder others may write to; "
                                       "it is not followed.");
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0)
            FailToCreate(original, std::strerror(errno));
        if (static_cast<std::size_t>(n) >= target.size())
            FailToCreate(original, std::strerror(ENAMETOOLONG));
        target.resize(static_cast<std::size_t>(n));
        if (target.empty() || target[0] != '/')
            target.insert(0, path, 0, path.rfind('/') + 1);
        path = std::move(target);
    }
    FailToCreate(original, std::strerror(ELOOP));
}

}  // namespace

DiskCalls SetDiskCallsForTesting(DiskCalls calls) { return std::exchange(diskCalls, calls); }

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)), target_(FollowLinks(path_))
{
    // A file the user made read-only stays as it is. Its write bits decide,
    // not only access(): the owner of every file may otherwise replace it.
    struct stat existing;
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    // Renaming onto a device, a fifo or a socket would replace it with a
    // file (as root, /dev/null itself through a link); a folder cannot be.
    if (exists && !S_ISREG(existing.st_mode))
        FailToCreate(path_, "\"" + target_ + "\" is not a regular file; it is left as it is.");
    if (exists &&
        ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target_.c_str(), W_OK) != 0))
        FailToCreate(path_, std::strerror(EACCES));

    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        tempPath_ = TempName(target_);
        fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0)
        FailToCreate(path_, std::strerror(errno));
    if (exists) {
        // The replacement keeps the old file's mode, and its owner where the
        // process may set it; where it may not, at least its group (a member
        // of the group may give it), so that those who shared it still do.
        if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
            [[maybe_unused]] const int grouped = ::fchown(fd_, static_cast<uid_t>(-1), existing.st_gid);
        }
        [[maybe_unused]] const int moded = ::fchmod(fd_, existing.st_mode & 07777);
    }
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tempPath_.c_str());
    }
}

std::size_t AtomicFile::Write(const void* data, std::size_t size)
{
    if (fd_ < 0 || failed_)
        return 0;
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed_ = true;
            error_ = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void AtomicFile::Commit()
{
    const int fd = fd_;
    fd_ = -1;
    // The bytes reach the disk before the name does: otherwise a power cut
    // soon after the rename can leave an empty file where the old one was.
    if (!failed_ && diskCalls.syncFile(fd) != 0) {
        failed_ = true;
        error_ = errno;
    }
    const bool closed = ::close(fd) == 0;
    if (!closed && !failed_) {
        failed_ = true;
        error_ = errno;
    }
    if (!failed_ && diskCalls.rename(tempPath_.c_str(), target_.c_str()) != 0) {
        failed_ = true;
        error_ = errno;
    }
    if (failed_) {
        ::unlink(tempPath_.c_str());
        throw EWriteError("Error writing file \"" + path_ + "\". " + std::strerror(error_));
    }
    pendingFolders.Add(FolderOf(target_));
}

void WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    AtomicFile file(path);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
    if (const std::vector<std::string> failures = SyncWrittenFolders(); !failures.empty())
        throw EWriteError(failures.front());
}

std::vector<std::string> SyncWrittenFolders() { return pendingFolders.SyncAll(); }

}  // namespace zorvik
