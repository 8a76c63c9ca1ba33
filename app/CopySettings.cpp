/*
 * Reads, checks and writes the copies' folder and name pattern in the settings. ReadCopyChoice()
 * and CopyWarnings() share the same two tests, so a warning names just the values that reading
 * clears.
 */
#include "app/CopySettings.h"

#include <filesystem>

namespace zorvik {

namespace {

constexpr const char* FolderKey = "Folder";
constexpr const char* NameKey = "Name";

void WriteKey(TMemIniFile& settings, const char* key, const std::string& value)
{
    // An empty value is written over an existing key, or the old folder or pattern would come back
    // at the next reading.
    if (!value.empty() || settings.ValueExists(CopiesSection, key))
        settings.WriteString(CopiesSection, key, value);
}

bool FolderUsable(const std::string& folder) { return std::filesystem::path(folder).is_absolute(); }

// No formats are passed, so a pattern without {format} is kept here; whether two formats would
// then share a name is left to a check against the actual formats.
bool PatternUsable(const std::string& pattern) { return !CheckNamePattern(pattern, {}).Found(); }

}  // namespace

CopyChoice ReadCopyChoice(const TMemIniFile& settings)
{
    CopyChoice choice;
    choice.folder = settings.ReadString(CopiesSection, FolderKey, "");
    if (!FolderUsable(choice.folder))
        choice.folder.clear();
    choice.pattern = settings.ReadString(CopiesSection, NameKey, "");
    if (!choice.pattern.empty() && !PatternUsable(choice.pattern))
        choice.pattern.clear();
    return choice;
}

std::vector<SettingsWarning> CopyWarnings(const TMemIniFile& settings)
{
    std::vector<SettingsWarning> warnings;
    // An empty value is the original way, chosen.
    const auto check = [&](const char* key, bool (*usable)(const std::string&), SettingsWarning::Kind kind) {
        std::string value = settings.ReadString(CopiesSection, key, "");
        // usable() must look at the value before it is moved into the warning.
        if (!value.empty() && !usable(value))
            warnings.push_back({kind, CopiesSection, key, std::move(value), std::string()});
    };
    check(FolderKey, FolderUsable, SettingsWarning::Kind::FolderNotAbsolute);
    check(NameKey, PatternUsable, SettingsWarning::Kind::NameNotAPattern);
    return warnings;
}

void WriteCopyChoice(const CopyChoice& choice, TMemIniFile& settings)
{
    WriteKey(settings, FolderKey, choice.folder);
    WriteKey(settings, NameKey, choice.pattern);
}

}  // namespace zorvik
