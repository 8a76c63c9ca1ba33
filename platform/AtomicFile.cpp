#include "platform/AtomicFile.h"

#include "platform/Errors.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik {

namespace {

// Hidden, in the target's own folder (a rename never crosses file systems),
// so that what an interrupted run leaves is not taken for a picture.
std::string TempName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    const std::size_t nameStart = path.rfind('/') + 1;  // npos + 1 == 0
    return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".tmp-" + std::to_string(getpid()) +
           "-" + std::to_string(counter++) + "-" + std::to_string(random() % 1000000);
}

// The file a path names once its symbolic links are followed, so that writing
// through a link replaces the link's target and leaves the link in place. A
// dangling link names the file it would create.
std::string FollowLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size())
            return path;
        target.resize(static_cast<std::size_t>(n));
        if (target.empty() || target[0] != '/')
            target.insert(0, path, 0, path.rfind('/') + 1);
        path = std::move(target);
    }
    return path;  // a loop: the open below reports it
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)), target_(FollowLinks(path_))
{
    // A file the user made read-only stays as it is. Its write bits decide,
    // not only access(): the owner of every file may otherwise replace it.
    struct stat existing;
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && S_ISREG(existing.st_mode) &&
        ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target_.c_str(), W_OK) != 0))
        throw EInOutError("Cannot create file \"" + path_ + "\". " + std::strerror(EACCES));

    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        tempPath_ = TempName(target_);
        fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0)
        throw EInOutError("Cannot create file \"" + path_ + "\". " + std::strerror(errno));
    if (exists && S_ISREG(existing.st_mode)) {
        // The replacement keeps the old file's mode, and its owner where the
        // process may set it (otherwise it becomes ours, as a new file would).
        [[maybe_unused]] const int owned = ::fchown(fd_, existing.st_uid, existing.st_gid);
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
    const bool closed = ::close(fd) == 0;
    if (!closed && !failed_) {
        failed_ = true;
        error_ = errno;
    }
    if (!failed_ && std::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        failed_ = true;
        error_ = errno;
    }
    if (failed_) {
        ::unlink(tempPath_.c_str());
        throw EWriteError("Error writing file \"" + path_ + "\". " + std::strerror(error_));
    }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    AtomicFile file(path);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

}  // namespace zorvik
