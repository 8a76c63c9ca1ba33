/*
 * Builds the settings path as text from the user's configuration folder and the program's name;
 * StartedProgramPath supplies a program path that carries the name used at the start.
 */
#include "app/SettingsPlace.h"

#include "app/FileNames.h"
#include "platform/SpecialFolders.h"

namespace zorvik {

std::string SettingsFolderPath()
{
#ifdef _WIN32
    constexpr char separator = '\\';
#else
    constexpr char separator = '/';
#endif
    return GetAppDataPath() + "BrellixInfo" + separator;
}

std::string SettingsFileTitle(const std::string& programPath)
{
    std::string name = programPath.substr(FileNameStart(programPath));
    const std::size_t dot = name.rfind('.');
    // Only the last dot counts: "tool-1.2" becomes "tool-1.ini".
    if (dot != std::string::npos)
        name.erase(dot);
    return name + ".ini";
}

std::string SettingsFilePath(const std::string& programPath)
{
    return SettingsFolderPath() + SettingsFileTitle(programPath);
}

std::string StartedProgramPath(const std::string& executable, const std::string& invokedAs)
{
    const std::size_t invokedName = FileNameStart(invokedAs);
    if (invokedName == invokedAs.size())
        return executable;
    // "/usr/bin/zorvik" started as "./photos" gives "/usr/bin/photos".
    return executable.substr(0, FileNameStart(executable)) + invokedAs.substr(invokedName);
}

}  // namespace zorvik
