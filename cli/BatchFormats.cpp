/*
 * Builds the list of output formats for a run by going through FormatNames once and taking each
 * format either from its -f or from its section of the settings file. A -f wins outright: the
 * section of the same name is then not looked at, so its warnings and errors do not arise. --only
 * is applied last, to both kinds, and switches a format off without removing it. The list
 * therefore keeps one entry per name, and callers ask AnyFormatProduces whether anything is left
 * to write.
 */
#include "cli/BatchFormats.h"

#include "app/SettingsPlace.h"
#include "formats/FormatSettings.h"
#include "platform/SpecialFolders.h"
#include "platform/Colors.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <ostream>

namespace zorvik {

std::string DefaultSettingsPath()
{
    // The folder is tested first, so that an unknown one gives an empty path and not a file name
    // with no folder before it.
    return GetAppDataPath().empty() ? std::string() : SettingsFilePath(WindowProgramName);
}

OutputFormat FormatFromOverride(const FormatOverride& format)
{
    // A quality of 0 stands for one not given. Any corner colour typed in a -f has already passed
    // StringToColor or been rewritten by ColorToString in ParseFormatOverride.
    return {.name = format.name,
            .enabled = true,
            .longSide = format.longSide,
            .shortSide = ShapeShortSide(format.shape, format.longSide),
            .corners = format.corners,
            .cornerColor = StringToColor(format.cornerColor),
            .caption = format.caption,
            .quality = format.quality.value_or(0),
            .kind = format.kind,
            .maxBytes = format.maxBytes,
            .shape = format.shape,
            .cut = format.cut,
            .sharpening = format.sharpening,
            .enlarge = format.enlarge,
            // The resampler.
            .resample = format.resample,
            // The kept metadata and the program's JPEG comment.
            .keep = format.keep,
            .comment = format.comment,
            // The coding's and the quality's choices.
            .jpegCoding = format.jpegCoding,
            .lookAim = format.lookAim,
            .minQuality = format.minQuality};
}

std::vector<OutputFormat> LoadBatchFormats(const BatchOptions& options, const std::string& settingsPath,
                                           std::ostream* warnings)
{
    const TMemIniFile settings(settingsPath);
    std::vector<OutputFormat> formats;
    for (const std::string_view name : FormatNames) {
        // Its -f, when one was given (one at most).
        const auto given = std::find_if(options.formats.rbegin(), options.formats.rend(),
                                        [&](const FormatOverride& format) { return format.name == name; });
        // Either branch pushes exactly one format, which the --only step below relies on when it
        // uses formats.back().
        if (given != options.formats.rend()) {
            formats.push_back(FormatFromOverride(*given));
        } else {
            // Said once, here where the file is read: the values still fall back as the window's do.
            if (warnings != nullptr)
                for (const SettingsWarning& warning : SectionWarnings(settings, name))
                    *warnings << "zorvik-batch: " << SettingsWarningText(settingsPath, warning) << '\n';
            try {
                formats.push_back(ReadFormat(settings, name));
            } catch (const EConvertError& e) {
                // The conversion error is raised again with the file, section and key in front, so
                // that the user can find the value.
                throw EConvertError(settingsPath + ": section [" + std::string(name) +
                                    "], key Color: " + e.what());
            }
        }
        // A format left out by --only has still been read by now, so its section's warnings are
        // told and a bad colour in it still stops the run.
        if (options.only &&
            std::find(options.only->begin(), options.only->end(), name) == options.only->end())
            formats.back().enabled = false;
    }
    return formats;
}

bool AnyFormatProduces(const std::vector<OutputFormat>& formats)
{
    return std::any_of(formats.begin(), formats.end(),
                       [](const OutputFormat& format) { return format.Produces(); });
}

}  // namespace zorvik
