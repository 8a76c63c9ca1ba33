#include "platform/SpecialFolders.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zorvik {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';

// An environment variable as UTF-8: the 8-bit form would lose what the ANSI
// code page cannot spell.
std::string Environment(const wchar_t* name)
{
    const wchar_t* value = _wgetenv(name);
    if (!value || !*value)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, value, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, value, -1, text.data(), size, nullptr, nullptr);
    text.pop_back();  // the terminating zero
    return text;
}

std::string ConfigFolder() { return Environment(L"APPDATA"); }
#else
constexpr char kSeparator = '/';

// Relative values are ignored, as the XDG base-directory rules ask: they
// would move the settings with the current directory.
std::string AbsoluteEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string ConfigFolder()
{
    std::string folder = AbsoluteEnvironment("XDG_CONFIG_HOME");
    if (!folder.empty())
        return folder;
    folder = AbsoluteEnvironment("HOME");
    if (folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    return folder + ".config";
}
#endif

}  // namespace

std::string GetSpecialFolderPath(int csidl)
{
    if (csidl != CSIDL_APPDATA)
        return {};
    std::string folder = ConfigFolder();
    if (!folder.empty() && folder.back() != kSeparator)
        folder += kSeparator;
    return folder;
}

std::string GetAppDataPath() { return GetSpecialFolderPath(CSIDL_APPDATA); }

}  // namespace zorvik
