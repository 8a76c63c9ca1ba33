// Where the settings file lives: a "BrellixInfo" folder in the user's
// configuration folder, the file named after the program, so that a copy or
// a link under another name keeps settings of its own. The window and
// zorvik-batch both find it here.
#pragma once

#include <string>

namespace zorvik {

// The name the window program is installed under; zorvik-batch reads the
// settings of the window of this name.
inline constexpr const char* WindowProgramName = "zorvik";

// The configuration folder followed by "BrellixInfo" and a separator
// ("BrellixInfo" and a separator alone when the configuration folder is
// unknown: the current directory's).
std::string SettingsFolderPath();

// The settings file's name for a program at `programPath`: its file name with
// the extension (from the last '.' of the name) replaced by ".ini", or ".ini"
// appended when it has none.
std::string SettingsFileTitle(const std::string& programPath);

// SettingsFolderPath() followed by SettingsFileTitle(programPath).
std::string SettingsFilePath(const std::string& programPath);

// The program's path as it was started: the executable's folder and the name
// it was started under (`invokedAs`, the first command-line word), so that a
// link under another name, like a copy, keeps settings of its own. The
// executable's own path when that word has no file name.
std::string StartedProgramPath(const std::string& executable, const std::string& invokedAs);

}  // namespace zorvik
