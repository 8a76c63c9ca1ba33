#include "cli/BatchFormats.h"

#include "formats/ZorvikFrame.h"
#include "platform/SpecialFolders.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <algorithm>

namespace zorvik {

namespace {

// Writes the whole section of an -f, so that LoadFormatSettings reads it
// exactly as it would read a file the window had saved with these values.
void WriteOverride(TMemIniFile& settings, const FormatOverride& format)
{
    settings.WriteString(format.name, "Enabled", "1");
    settings.WriteString(format.name, "Corners", format.corners ? "1" : "0");
    settings.WriteString(format.name, "Width", std::to_string(format.longSide));
    settings.WriteString(format.name, "JpegQuality", format.quality ? std::to_string(*format.quality) : "");
    settings.WriteString(format.name, "Copyright", format.caption);
    settings.WriteString(format.name, "Color", format.cornerColor);
}

}  // namespace

std::string DefaultSettingsPath()
{
    const std::string appData = GetAppDataPath();
    return appData.empty() ? std::string() : appData + "BrellixInfo/zorvik.ini";
}

std::vector<OutputFormat> LoadBatchFormats(const BatchOptions& options, const std::string& settingsPath)
{
    TMemIniFile settings(settingsPath);
    for (const FormatOverride& format : options.formats)
        WriteOverride(settings, format);
    if (options.only)
        for (const std::string_view name : FormatNames)
            if (std::find(options.only->begin(), options.only->end(), name) == options.only->end())
                settings.WriteString(name, "Enabled", "0");

    std::vector<OutputFormat> formats;
    for (const std::string_view name : FormatNames) {
        TZKFormatFrame frame{std::string(name)};
        try {
            LoadFormatSettings(frame, settings);
        } catch (const EConvertError& e) {
            throw EConvertError(settingsPath + ": section [" + std::string(name) + "]: " + e.what());
        }
        formats.push_back(frame.Format());
    }
    return formats;
}

bool AnyFormatProduces(const std::vector<OutputFormat>& formats)
{
    return std::any_of(formats.begin(), formats.end(), [](const OutputFormat& format) { return format.Produces(); });
}

}  // namespace zorvik
