#include "platform/TrustedPath.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zorvik {

namespace {

// A folder is held only to walk on and to make files in: O_PATH needs no
// read permission on it, as walking a path by its name does not.
#ifdef O_PATH
constexpr int HoldFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int HoldFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif

constexpr int MaxHops = 40;  // links followed on one path, as the kernel's own bound

// The names of a path's parts, at the back of `parts` or in front of them;
// empty parts and "." are no step, but a path that ends in '/' names a
// folder: it ends in ".", never a file's name.
void AddParts(const std::string& path, std::deque<std::string>& parts, bool inFront)
{
    std::deque<std::string> split;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            split.push_back(std::move(part));
        start = end + 1;
    }
    if (!path.empty() && path.back() == '/')
        split.emplace_back(".");
    if (inFront)
        parts.insert(parts.begin(), split.begin(), split.end());
    else
        parts.insert(parts.end(), split.begin(), split.end());
}

// The folder a path starts from: the root for an absolute one, else the
// current folder.
bool Start(const std::string& path, HeldFolder& folder)
{
    const bool absolute = !path.empty() && path[0] == '/';
    const int fd = ::open(absolute ? "/" : ".", HoldFlags);
    if (fd < 0)
        return false;
    folder = HeldFolder(fd, absolute ? "/" : "");
    return true;
}

// Whether the link (its lstat in `link`) in the folder of fstat `folder` may
// redirect a copy: when the user or root made it, or when no one but the
// user and root may write into its folder. Otherwise another user could have
// planted it there (the rule the kernel applies to sticky world-writable
// folders, for any folder others may write).
bool MayFollow(const struct stat& link, const struct stat& folder)
{
    const uid_t user = ::geteuid();
    if (link.st_uid == user || link.st_uid == 0)
        return true;
    const bool othersOwnIt = folder.st_uid != user && folder.st_uid != 0;
    return !othersOwnIt && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Where a failure met beyond a link came from.
std::string LinkNote(const std::string& link, const std::string& target)
{
    return link.empty() ? std::string() : " (the symbolic link \"" + link + "\" leads to \"" + target + "\")";
}

// A walk in progress: the folder reached, the parts still to take, and the
// last link followed, so that a failure beyond it can say where it led.
struct Walk {
    HeldFolder folder;
    std::deque<std::string> parts;
    int hops = 0;
    std::string lastLink;
    std::string lastTarget;
    std::string linkToLast;  // the link whose target gave the last part, if any
    std::string targetOfLast;

    void Reached(std::string name, WritePlace& place)
    {
        place = {std::move(folder), std::move(name), std::move(linkToLast), std::move(targetOfLast)};
    }

    std::string Reason(int error) const { return std::strerror(error) + LinkNote(lastLink, lastTarget); }

    // Follows the link `name` of the folder reached, its lstat in `info`.
    std::string Follow(const std::string& name, const struct stat& info)
    {
        const std::string link = folder.Path() + name;
        if (++hops > MaxHops)
            return std::strerror(ELOOP);
        struct stat folderInfo {};
        if (::fstat(folder.Fd(), &folderInfo) != 0 || !MayFollow(info, folderInfo))
            return "The symbolic link \"" + link +
                   "\" belongs to another user in a folder others may write to; it is not followed.";
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlinkat(folder.Fd(), name.c_str(), target.data(), target.size());
        if (n < 0)
            return std::strerror(errno);
        if (static_cast<std::size_t>(n) >= target.size())
            return std::strerror(ENAMETOOLONG);
        target.resize(static_cast<std::size_t>(n));
        if (!target.empty() && target[0] == '/' && !Start(target, folder))
            return std::strerror(errno);
        if (parts.empty()) {
            linkToLast = link;
            targetOfLast = target;
        }
        AddParts(target, parts, true);
        lastLink = link;
        lastTarget = target;
        return {};
    }

    // Takes the folder `name` of the folder reached.
    std::string Enter(const std::string& name)
    {
        const int fd = ::openat(folder.Fd(), name.c_str(), HoldFlags);
        if (fd < 0)
            return Reason(errno);
        std::string path = folder.Path() == "./" ? std::string() : folder.Path();
        folder = HeldFolder(fd, path + name + "/");
        return {};
    }
};

}  // namespace

HeldFolder::~HeldFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_))
{
}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

const std::string& HeldFolder::CurrentFolder()
{
    static const std::string current = "./";
    return current;
}

std::string FindWritePlace(const std::string& path, WritePlace& place)
{
    Walk walk;
    if (!Start(path, walk.folder))
        return std::strerror(errno);
    AddParts(path, walk.parts, false);
    while (!walk.parts.empty()) {
        std::string part = std::move(walk.parts.front());
        walk.parts.pop_front();
        const bool last = walk.parts.empty();
        if (part == "." && !last)
            continue;
        struct stat info {};
        if (::fstatat(walk.folder.Fd(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (last && errno == ENOENT) {
                walk.Reached(std::move(part), place);
                return {};
            }
            return walk.Reason(errno);
        }
        std::string refused;
        if (S_ISLNK(info.st_mode))
            refused = walk.Follow(part, info);
        else if (last) {
            walk.Reached(std::move(part), place);
            return {};
        } else
            refused = walk.Enter(part);
        if (!refused.empty())
            return refused;
    }
    // The path names its start ("/", "."): a folder, never a file's place.
    walk.Reached(".", place);
    return {};
}

std::string PrepareFolder(std::string folder, MissingFolder missing)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();  // the folder's own name is its last part
    WritePlace place;
    if (std::string refused = FindWritePlace(folder, place); !refused.empty())
        return refused;
    const int fd = place.folder.Fd();
    const char* name = place.name.c_str();
    struct stat info {};
    if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0)
        return S_ISDIR(info.st_mode) ? std::string() : std::strerror(EEXIST);
    if (errno != ENOENT)
        return std::strerror(errno);
    // A link's target that is not there stays so: a folder made in its place
    // could land on a disk that is not mounted, or where the link's owner
    // never meant copies to go.
    if (!place.link.empty())
        return std::strerror(ENOENT) + LinkNote(place.link, place.linkTarget);
    if (missing == MissingFolder::Leave)
        return ::faccessat(fd, ".", W_OK | X_OK, 0) == 0 ? std::string() : std::strerror(errno);
    // A race with another writer is fine: the test below decides.
    ::mkdirat(fd, name, 0777);
    if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::strerror(errno);
    return S_ISDIR(info.st_mode) ? std::string() : std::strerror(EEXIST);
}

}  // namespace zorvik
