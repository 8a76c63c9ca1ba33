// The copies' place and names in the settings file: a section of their own,
// [Copies] with Folder= and Name=, which older versions pass over.
#pragma once

#include "app/CopyPlace.h"
#include "formats/FormatSettings.h"
#include "platform/IniFile.h"

namespace zorvik {

inline constexpr const char* CopiesSection = "Copies";

// The choice the file holds. A folder that is not a full path, or a name
// pattern that could not be used (written by hand), reads as the original
// way, rather than write where no one chose.
CopyChoice ReadCopyChoice(const TMemIniFile& settings);

// What ReadCopyChoice passed over, to be told as the formats' bad values are.
std::vector<SettingsWarning> CopyWarnings(const TMemIniFile& settings);

// Writes the keys that are set or already in the file, so that a file whose
// user never chose keeps its bytes.
void WriteCopyChoice(const CopyChoice& choice, TMemIniFile& settings);

}  // namespace zorvik
