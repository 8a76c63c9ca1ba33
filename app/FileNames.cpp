/*
 * Cuts and builds paths as plain text, without touching the disk. Paths are cut at the place
 * LastSeparator finds, which follows the platform through IsPathSeparator. OutputFileName expects
 * what OutputBase returned, so its result keeps the output folder in front.
 */
#include "app/FileNames.h"

namespace zorvik {

namespace {

// Index of the last separator, or npos.
std::size_t LastSeparator(const std::string& path)
{
    // The test comes before the decrement, so the unsigned index still reaches 0 and an empty path
    // skips the loop.
    for (std::size_t i = path.size(); i-- > 0;)
        if (IsPathSeparator(path[i]))
            return i;
    return std::string::npos;
}

// Index of the extension's '.', or npos when the file name has none.
std::size_t ExtensionStart(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t separator = LastSeparator(path);
    // A dot before the last separator belongs to a folder: in "a.b/photo" the dot is at 1 and the
    // separator at 3, so there is no extension.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return std::string::npos;
    return dot;
}

}  // namespace

bool IsPathSeparator(char c)
{
#ifdef _WIN32
    return c == '\\' || c == '/' || c == ':';
#else
    return c == '/';
#endif
}

std::size_t FileNameStart(const std::string& path)
{
    const std::size_t separator = LastSeparator(path);
    return separator == std::string::npos ? 0 : separator + 1;
}

std::string ExtensionKey(const std::string& fileName)
{
    const std::size_t dot = ExtensionStart(fileName);
    if (dot == std::string::npos)
        return {};
    // With the dot as last character, dot + 1 equals the length, which substr accepts and answers
    // with an empty key.
    std::string key = fileName.substr(dot + 1, 4);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

std::string OutputFolder(const std::string& fileName)
{
    const std::size_t separator = LastSeparator(fileName);
    const std::string folder =
        separator == std::string::npos ? std::string() : fileName.substr(0, separator + 1);
#ifdef _WIN32
    return folder + "Zorvik\\";
#else
    return folder + "Zorvik/";
#endif
}

std::string OutputBase(const std::string& fileName)
{
    const std::size_t separator = LastSeparator(fileName);
    return OutputFolder(fileName) +
           (separator == std::string::npos ? fileName : fileName.substr(separator + 1));
}

std::string OutputFileName(const std::string& outputBase, const std::string& formatName,
                           std::string_view extension)
{
    const std::size_t dot = ExtensionStart(outputBase);
    // "a/Zorvik/p.png" with "web" and ".webp" becomes "a/Zorvik/p-web.webp".
    const std::string stem = dot == std::string::npos ? outputBase : outputBase.substr(0, dot);
    return stem + "-" + formatName + std::string(extension);
}

}  // namespace zorvik
