/*
 * Opens and reads files through C stdio, turning failures to open or read into an EInOutError with
 * the file name and the system's reason.
 */
#include "platform/FileOpen.h"

#include "platform/Errors.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace zorvik {

namespace {

[[noreturn]] void CannotOpen(const std::string& fileName, int error)
{
    throw EInOutError("Cannot open file \"" + fileName + "\". " + std::strerror(error));
}

}  // namespace

std::FILE* OpenFileForReading(const std::string& fileName)
{
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    // EIO stands in when errno is 0, which would otherwise give a message without a real reason.
    if (!file)
        CannotOpen(fileName, errno ? errno : EIO);
    struct stat info {};
    // Asks the open handle, not the path, so the answer is about the very file that was opened.
    if (::fstat(::fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        // Nothing owns the handle yet, so it must be closed before the throw.
        std::fclose(file);
        CannotOpen(fileName, EISDIR);
    }
    return file;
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
