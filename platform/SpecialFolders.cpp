/*
 * Finds the per-user configuration folder from environment variables and creates a settings folder
 * along with its missing parents. Each platform branch supplies its own kSeparator and
 * ConfigFolder, and GetSpecialFolderPath adds the closing separator where it is lacking. An
 * unknown folder travels up as an empty string, while CreateSettingsFolder reports a refusal to
 * create by throwing.
 */
#include "platform/SpecialFolders.h"

#include "platform/Errors.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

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
    // The length -1 makes the count include the terminating zero, so 1 means an empty result and 0
    // a failure.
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

void CreateSettingsFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_directory(folder, error))
        return;
    fs::path target = fs::path(folder);
    // "/a/b/" has no last name, and its parent_path is "/a/b"; without this step the settings
    // folder itself would be listed as a missing level and made private.
    if (!target.has_filename())
        target = target.parent_path();
    std::vector<fs::path> missing;
    for (fs::path level = target.parent_path(); !level.empty() && !fs::exists(level, error);
         level = level.parent_path()) {
        missing.push_back(level);
        // The root is its own parent, so the climb must stop there.
        if (level == level.parent_path())
            break;
    }
    // The levels were collected from the deepest up, so they are made in reverse: a folder needs
    // its parent first.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // A false return without an error means the folder is already there, perhaps made by
        // another process meanwhile.
        if (!fs::create_directory(*it, error) && error)
            throw EInOutError("Cannot create the settings folder " + folder + ": " + error.message());
        fs::permissions(*it, fs::perms::owner_all, fs::perm_options::replace, error);
    }
    if (!fs::create_directory(target, error) && error)
        throw EInOutError("Cannot create the settings folder " + folder + ": " + error.message());
}

}  // namespace zorvik
