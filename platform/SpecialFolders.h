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

}  // namespace zorvik
