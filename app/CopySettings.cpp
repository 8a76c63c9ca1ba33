#include "app/CopySettings.h"

#include <filesystem>

namespace zorvik {

namespace {

constexpr const char* FolderKey = "Folder";
constexpr const char* NameKey = "Name";

void WriteKey(TMemIniFile& settings, const char* key, const std::string& value)
{
    if (!value.empty() || settings.ValueExists(CopiesSection, key))
        settings.WriteString(CopiesSection, key, value);
}

}  // namespace

CopyChoice ReadCopyChoice(const TMemIniFile& settings)
{
    CopyChoice choice;
    choice.folder = settings.ReadString(CopiesSection, FolderKey, "");
    if (!std::filesystem::path(choice.folder).is_absolute())
        choice.folder.clear();
    choice.pattern = settings.ReadString(CopiesSection, NameKey, "");
    if (!choice.pattern.empty() && CheckNamePattern(choice.pattern, {}).Found())
        choice.pattern.clear();
    return choice;
}

void WriteCopyChoice(const CopyChoice& choice, TMemIniFile& settings)
{
    WriteKey(settings, FolderKey, choice.folder);
    WriteKey(settings, NameKey, choice.pattern);
}

}  // namespace zorvik
