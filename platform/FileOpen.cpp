#include "platform/FileOpen.h"

#include "platform/Errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik {

namespace {

[[noreturn]] void CannotOpen(const std::string& fileName, int error)
{
    throw EInOutError("Cannot open file \"" + fileName + "\". " + std::strerror(error));
}

// "a fifo", "a device"...: what a name holds that is not a regular file.
std::string NonRegularKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a fifo";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a file";
}

}  // namespace

int OpenRegularFile(const std::string& fileName)
{
    // Without O_NONBLOCK, opening a fifo waits for a writer that may never
    // come; a device or a socket is no picture. Only a regular file is read,
    // checked on the open file itself so that nothing can be swapped in
    // between.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        CannotOpen(fileName, errno ? errno : EIO);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd);
        if (S_ISDIR(info.st_mode))
            CannotOpen(fileName, EISDIR);
        if (info.st_mode == 0)
            CannotOpen(fileName, error ? error : EIO);
        throw EInOutError("Cannot open file \"" + fileName + "\". It is " + NonRegularKind(info.st_mode) +
                          ", not a regular file.");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* OpenFileForReading(const std::string& fileName)
{
    const int fd = OpenRegularFile(fileName);
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        CannotOpen(fileName, error ? error : EIO);
    }
    return file;
}

std::FILE* TryOpenFileForReading(const std::string& fileName)
{
    try {
        return OpenFileForReading(fileName);
    } catch (const EInOutError&) {
        return nullptr;
    }
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    // A path that cannot be examined, such as a missing one, counts as no folder, so RefuseFolder
    // lets it pass.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void RefuseFolder(const std::string& fileName)
{
    if (IsFolder(fileName))
        CannotOpen(fileName, EISDIR);
}

std::string ReadWholeFile(const std::string& fileName)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFileForReading(fileName), &std::fclose);
    std::string data;
    char buffer[65536];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        data.append(buffer, count);
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (std::ferror(file.get()))
        throw EInOutError("Error reading file \"" + fileName + "\". " + std::strerror(errno ? errno : EIO));
    return data;
}

}  // namespace zorvik
