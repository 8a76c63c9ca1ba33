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

int Rename(int folder, const char* from, const char* to) { return ::renameat(folder, from, folder, to); }

DiskCalls diskCalls{&SyncFile, &Rename, &SyncFolder, &::write};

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
        std::vector<std::string> failures;
        for (const std::string& folder : folders)
            Sync(folder, failures);
        return failures;
    }

    // The one folder, now, if it is still waiting.
    std::vector<std::string> SyncOne(const std::string& folder)
    {
        {
            const std::lock_guard lock(mutex_);
            if (folders_.erase(folder) == 0)
                return {};
        }
        std::vector<std::string> failures;
        Sync(folder, failures);
        return failures;
    }

private:
    // The new files are in place whatever a flush returns: there is nothing
    // left to undo, only the failure to say. A folder removed since took its
    // files with it: there is nothing to flush.
    static void Sync(const std::string& folder, std::vector<std::string>& failures)
    {
        if (diskCalls.syncFolder(folder.c_str()) != 0 && errno != ENOENT)
            failures.push_back("Error writing folder \"" + folder + "\". " +
                               std::strerror(errno ? errno : EIO));
    }

    std::mutex mutex_;
    std::set<std::string> folders_;
};

PendingFolders pendingFolders;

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
std::string TempName(const std::string& name)
{
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    const std::string suffix = ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                               std::to_string(random() % 1000000);
    return "." + std::string(Utf8Prefix(name, MaxFileNameBytes - 1 - suffix.size())) + suffix;
}

[[noreturn]] void FailToCreate(const std::string& path, const std::string& why)
{
    throw EInOutError("Cannot create file \"" + path + "\". " + why);
}

}  // namespace

DiskCalls SetDiskCallsForTesting(DiskCalls calls) { return std::exchange(diskCalls, calls); }

AtomicFile::AtomicFile(std::string path) : path_(std::move(path))
{
    // Every part of the path is taken from the folder held before it, so that
    // the checks below are of the file that is replaced.
    WritePlace place;
    if (const std::string refused = FindWritePlace(path_, place); !refused.empty())
        FailToCreate(path_, refused);
    folder_ = std::move(place.folder);
    name_ = std::move(place.name);
    target_ = folder_.Path() + name_;
    const int folder = folder_.Fd();

    // A file the user made read-only stays as it is. Its write bits decide,
    // not only access(): the owner of every file may otherwise replace it.
    struct stat existing;
    const bool exists = ::fstatat(folder, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    // Renaming onto a device, a fifo or a socket would replace it with a
    // file (as root, /dev/null itself through a link); a folder cannot be.
    // A link here is one swapped in since the walk: it is not followed.
    if (exists && !S_ISREG(existing.st_mode))
        FailToCreate(path_, "\"" + target_ + "\" is not a regular file; it is left as it is.");
    if (exists && ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                   ::faccessat(folder, name_.c_str(), W_OK, 0) != 0))
        FailToCreate(path_, std::strerror(EACCES));

    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        tempName_ = TempName(name_);
        fd_ = ::openat(folder, tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0)
        FailToCreate(path_, std::strerror(errno));
    tempPath_ = folder_.Path() + tempName_;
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
        ::unlinkat(folder_.Fd(), tempName_.c_str(), 0);
    }
}

std::size_t AtomicFile::Write(const void* data, std::size_t size)
{
    if (fd_ < 0 || failed_)
        return 0;
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = diskCalls.write(fd_, bytes + done, size - done);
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
    if (!failed_ && diskCalls.rename(folder_.Fd(), tempName_.c_str(), name_.c_str()) != 0) {
        failed_ = true;
        error_ = errno;
    }
    if (failed_) {
        ::unlinkat(folder_.Fd(), tempName_.c_str(), 0);
        RaiseWriteError();
    }
    pendingFolders.Add(folder_.Path());
}

void AtomicFile::RaiseWriteError() const
{
    throw EWriteError("Error writing file \"" + path_ + "\". " + std::strerror(error_ ? error_ : EIO));
}

void WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    AtomicFile file(path);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
    // Its own folder at once; others written meanwhile wait for their batch.
    if (const std::vector<std::string> failures = pendingFolders.SyncOne(file.FolderPath());
        !failures.empty())
        throw EWriteError(failures.front());
}

std::vector<std::string> SyncWrittenFolders() { return pendingFolders.SyncAll(); }

}  // namespace zorvik
