// The user's special folders, where the program keeps its settings.
#pragma once

#include <string>

namespace zorvik {

// Shell folder identifier of the user's roaming application-data folder
// (the Windows shell header defines the same value as a macro).
#ifndef CSIDL_APPDATA
inline constexpr int CSIDL_APPDATA = 0x1A;
#endif

// The folder's path ending in the system's separator, or an empty string when
// the folder is unknown. Only CSIDL_APPDATA is known: on Linux it is
// $XDG_CONFIG_HOME when set to an absolute path, else $HOME/.config (empty
// without an absolute $HOME); on Windows %APPDATA%.
std::string GetSpecialFolderPath(int csidl);

// GetSpecialFolderPath(CSIDL_APPDATA).
std::string GetAppDataPath();

// Makes the settings folder `folder` (a path that may end in a separator)
// when it is missing. The configuration folder need not exist yet (a new
// account, a container): its missing levels are made private (0700), as the
// XDG base-directory rules ask; the settings folder itself takes the usual
// mode. Throws EInOutError, naming the folder, when the system refuses.
void CreateSettingsFolder(const std::string& folder);

}  // namespace zorvik
