// Following a path to write into, one part at a time from a folder held open,
// so that no one can swap a part of it between its check and the write. A
// symbolic link on the way (a folder's or the file's) is followed when the
// user may trust it: a link owned by the user or by root, or one in a folder
// no one else may write to. A link another user planted in a shared folder
// could turn a copy onto one of the user's own files: it is refused, named.
#pragma once

#include <string>

namespace zorvik {

// A folder held open, with the path that reached it as it was walked
// (ending in '/', "./" for the current folder).
class HeldFolder {
public:
    HeldFolder() = default;
    HeldFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~HeldFolder();
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    int Fd() const { return fd_; }
    const std::string& Path() const { return path_.empty() ? CurrentFolder() : path_; }

private:
    static const std::string& CurrentFolder();

    int fd_ = -1;
    std::string path_;
};

// Where a path leads once its links are followed: the folder of its last
// part, held open, and that part's name (of a file or folder that may not
// exist yet; never a link the walk could follow).
struct WritePlace {
    HeldFolder folder;
    std::string name;
    std::string link;  // the link that led to `name`, if one did, and where it points
    std::string linkTarget;
};

// Walks `path` to its place. Returns an empty text, or why the path cannot be
// written into: the system's reason (a folder on the way missing, a loop of
// links), or the link not to be trusted, named.
std::string FindWritePlace(const std::string& path, WritePlace& place);

enum class MissingFolder { Make, Leave };

// Whether `folder` (its last part made when missing, with `Make`) is a
// folder to write into: an empty text, or why not. A link at its last part
// that leads nowhere is refused with the system's reason, never made.
std::string PrepareFolder(std::string folder, MissingFolder missing);

}  // namespace zorvik
