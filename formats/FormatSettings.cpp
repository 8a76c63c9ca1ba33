/*
 * Moves one format's options between its section of the settings file and the OutputFormat that
 * rendering works from. FormatSection stands between the two and keeps width, qualities and size
 * as typed text, so saving writes back what was entered; FormatFromSection turns them into
 * numbers. ReadFormat runs the whole path, from the design's defaults through ReadFormatSection to
 * FormatFromSection. SectionWarnings goes over the same keys separately and reports values that
 * reading replaces. The option defaults are therefore repeated in reading, writing and checking,
 * and must agree in all three.
 */
#include "formats/FormatSettings.h"

#include "platform/Colors.h"
#include "platform/IniFile.h"
#include "platform/SysUtils.h"

#include <cctype>
#include <utility>

namespace zorvik {

namespace {

// An option's key: when present its value, or the default when the value is
// unknown; when absent the current value.
template <typename Value, typename FromName>
Value ReadOption(const TMemIniFile& settings, std::string_view name, std::string_view key, Value current,
                 Value fallback, FromName fromName)
{
    // Absent and unknown are different cases: with Webp current, a missing Type leaves Webp, while
    // an unrecognised one gives the fallback, Jpeg.
    if (!settings.ValueExists(name, key))
        return current;
    return fromName(settings.ReadString(name, key, "")).value_or(fallback);
}

// A default is not added to a file that lacks the key, so untouched options leave the section as
// it was. A key already there is written even with the default, or its old value would come back
// at the next reading.
template <typename Value, typename ToName>
void WriteOption(TMemIniFile& settings, std::string_view name, std::string_view key, Value value,
                 Value fallback, ToName toName)
{
    if (value != fallback || settings.ValueExists(name, key))
        settings.WriteString(name, key, toName(value));
}

// "Comment" is 1 or 0, the way the file writes its other switches.
std::optional<bool> CommentFromName(std::string_view text)
{
    // Only these two exact texts count. Anything else, such as "yes", is unknown, and ReadOption
    // then leaves the comment on.
    if (text == "1" || text == "0")
        return text == "1";
    return std::nullopt;
}
std::string_view CommentName(bool comment) { return comment ? "1" : "0"; }

}  // namespace

// The first name in FormatNames is the one that starts with corners; the others start without
// them, and the remaining fields are FormatSection's own defaults.
FormatSection DesignSection(std::string_view name)
{
    FormatSection design;
    design.corners = name == FormatNames.front();
    return design;
}

// Returns nothing when the section is missing, so that the caller can tell this from a section
// with few keys. In a section that exists, each missing key takes its value from `current`, except
// Color, which becomes clWhite.
std::optional<FormatSection> ReadFormatSection(const TMemIniFile& settings, std::string_view name,
                                               const FormatSection& current)
{
    if (!settings.SectionExists(name))
        return std::nullopt;
    // Designated initialisers must follow the order in which FormatSection declares its members,
    // so a new field goes at the matching place here.
    return FormatSection{
        .enabled = settings.ReadBool(name, "Enabled", current.enabled),
        .corners = settings.ReadBool(name, "Corners", current.corners),
        .width = settings.ReadString(name, "Width", current.width),
        .jpegQuality = settings.ReadString(name, "JpegQuality", current.jpegQuality),
        .copyright = settings.ReadString(name, "Copyright", current.copyright),
        .color = settings.ReadString(name, "Color", "clWhite"),
        .kind = ReadOption(settings, name, "Type", current.kind, OutputKind::Jpeg, KindFromName),
        .maxSize = settings.ReadString(name, "MaxSize", current.maxSize),
        .shape = ReadOption(settings, name, "Shape", current.shape, Shape::Ratio4x3, ShapeFromName),
        .cut = ReadOption(settings, name, "Cut", current.cut, Cut::TopLeft, CutFromName),
        .sharpening =
            ReadOption(settings, name, "Sharpen", current.sharpening, Sharpening::Off, SharpeningFromName),
        .enlarge = ReadOption(settings, name, "Enlarge", current.enlarge, Enlarge::Yes, EnlargeFromName),
        // The resampler.
        .resample = ReadOption(settings, name, "Resample", current.resample, Resampling::AsDesigned,
                               ResamplingFromName),
        // The kept metadata and the program's JPEG comment.
        .keep = ReadOption(settings, name, "Keep", current.keep, KeepMetadata::None, KeepFromName),
        .comment = ReadOption(settings, name, "Comment", current.comment, true, CommentFromName),
        // The coding's and the quality's choices.
        .jpegCoding =
            ReadOption(settings, name, "Jpeg", current.jpegCoding, JpegCoding::Baseline, JpegCodingFromName),
        .minQuality = settings.ReadString(name, "MinQuality", current.minQuality)};
}

// The first six keys are written at every save. The others appear only once they differ from their
// default or are in the file already.
void WriteFormatSection(TMemIniFile& settings, std::string_view name, const FormatSection& section)
{
    settings.WriteBool(name, "Enabled", section.enabled);
    settings.WriteBool(name, "Corners", section.corners);
    settings.WriteString(name, "Width", section.width);
    settings.WriteString(name, "JpegQuality", section.jpegQuality);
    settings.WriteString(name, "Copyright", section.copyright);
    settings.WriteString(name, "Color", section.color);
    WriteOption(settings, name, "Type", section.kind, OutputKind::Jpeg, KindName);
    // An emptied budget has to overwrite an older one: with "MaxSize=60k" in the file, skipping
    // the empty text would bring the 60k back.
    if (!section.maxSize.empty() || settings.ValueExists(name, "MaxSize"))
        settings.WriteString(name, "MaxSize", section.maxSize);
    WriteOption(settings, name, "Shape", section.shape, Shape::Ratio4x3, ShapeName);
    WriteOption(settings, name, "Cut", section.cut, Cut::TopLeft, CutName);
    WriteOption(settings, name, "Sharpen", section.sharpening, Sharpening::Off, SharpeningName);
    WriteOption(settings, name, "Enlarge", section.enlarge, Enlarge::Yes, EnlargeName);
    // The resampler.
    WriteOption(settings, name, "Resample", section.resample, Resampling::AsDesigned, ResamplingName);
    // The kept metadata and the program's JPEG comment.
    WriteOption(settings, name, "Keep", section.keep, KeepMetadata::None, KeepName);
    WriteOption(settings, name, "Comment", section.comment, true, CommentName);
    // The coding's and the quality's choices.
    WriteOption(settings, name, "Jpeg", section.jpegCoding, JpegCoding::Baseline, JpegCodingName);
    // Same rule as for MaxSize: clearing the floor must replace a floor stored earlier.
    if (!section.minQuality.empty() || settings.ValueExists(name, "MinQuality"))
        settings.WriteString(name, "MinQuality", section.minQuality);
}

namespace {

// Warns when the key is present but its name is not recognised. `fallback` must be the one
// ReadFormatSection passes for the same key, because the warning tells the user that this value is
// used.
template <typename Value, typename FromName, typename ToName>
void CheckOption(const TMemIniFile& settings, std::string_view name, std::string_view key, Value fallback,
                 FromName fromName, ToName toName, std::vector<SettingsWarning>& warnings)
{
    if (!settings.ValueExists(name, key))
        return;
    std::string value = settings.ReadString(name, key, "");
    if (!fromName(value))
        warnings.push_back({SettingsWarning::Kind::UnknownValue, std::string(name), std::string(key),
                            std::move(value), std::string(toName(fallback))});
}

}  // namespace

// Only reads the settings, and gives the warnings in the order of the checks below. A missing
// section has nothing to warn about.
std::vector<SettingsWarning> SectionWarnings(const TMemIniFile& settings, std::string_view name)
{
    std::vector<SettingsWarning> warnings;
    if (!settings.SectionExists(name))
        return warnings;
    // `used` stays empty here: for these kinds SettingsWarningText has fixed wording and does not
    // read it.
    const auto warn = [&](SettingsWarning::Kind kind, std::string_view key, std::string value) {
        warnings.push_back({kind, std::string(name), std::string(key), std::move(value), std::string()});
    };
    // An empty width or quality is the design's own first state.
    if (const std::string width = settings.ReadString(name, "Width", "");
        !width.empty() && LongSideFromText(width) < 0)
        warn(SettingsWarning::Kind::WidthNotANumber, "Width", width);
    // JpegQuality may also hold the name of a look aim, which is valid and must not be judged as a
    // number.
    if (const std::string quality = settings.ReadString(name, "JpegQuality", "");
        !quality.empty() && !LookAimFromText(quality)) {
        // Parsed directly, not through QualityFromText, which would turn 150 into 100 and hide the
        // excess. So 150 is reported as above 100, and both "abc" (-1 by default) and "-5" as not
        // a number.
        const int32_t parsed = StrToIntDef(quality, -1);
        if (parsed > 100)
            warn(SettingsWarning::Kind::QualityAbove100, "JpegQuality", quality);
        else if (parsed < 0)
            warn(SettingsWarning::Kind::QualityNotANumber, "JpegQuality", quality);
    }
    CheckOption(settings, name, "Type", OutputKind::Jpeg, KindFromName, KindName, warnings);
    // Matches FormatFromSection, where a size that cannot be parsed becomes 0 bytes, meaning no
    // limit.
    if (const std::string size = settings.ReadString(name, "MaxSize", "");
        !size.empty() && !ParseByteSize(size))
        warn(SettingsWarning::Kind::NotASize, "MaxSize", size);
    CheckOption(settings, name, "Shape", Shape::Ratio4x3, ShapeFromName, ShapeName, warnings);
    CheckOption(settings, name, "Cut", Cut::TopLeft, CutFromName, CutName, warnings);
    CheckOption(settings, name, "Sharpen", Sharpening::Off, SharpeningFromName, SharpeningName, warnings);
    CheckOption(settings, name, "Enlarge", Enlarge::Yes, EnlargeFromName, EnlargeName, warnings);
    // The resampler.
    CheckOption(settings, name, "Resample", Resampling::AsDesigned, ResamplingFromName, ResamplingName,
                warnings);
    // The kept metadata and the program's JPEG comment.
    CheckOption(settings, name, "Keep", KeepMetadata::None, KeepFromName, KeepName, warnings);
    CheckOption(settings, name, "Comment", true, CommentFromName, CommentName, warnings);
    // The coding's and the quality's choices.
    CheckOption(settings, name, "Jpeg", JpegCoding::Baseline, JpegCodingFromName, JpegCodingName, warnings);
    // MinQualityFromText returns 0 for an empty floor as well, so that valid case is ruled out
    // first.
    if (const std::string floor = settings.ReadString(name, "MinQuality", "");
        !floor.empty() && MinQualityFromText(floor) == 0)
        warn(SettingsWarning::Kind::FloorNotAQuality, "MinQuality", floor);
    return warnings;
}

// Gives one line without a line break of its own, for example "a.ini: [Web] JpegQuality=150 is
// above 100: 100 is used". The wording after the colon describes what FormatFromSection or the
// reading does, so a change there needs a change here.
std::string SettingsWarningText(const std::string& file, const SettingsWarning& warning)
{
    std::string text = file + ": [" + warning.section + "] " + warning.key + "=" + warning.value;
    // Without a default case, a compiler that checks switches over enums can point out a Kind that
    // has no text yet.
    switch (warning.kind) {
    case SettingsWarning::Kind::UnknownValue:
        return text + " is not a known value: " + warning.used + " is used";
    case SettingsWarning::Kind::NotASize: return text + " is not a size: no size limit is used";
    case SettingsWarning::Kind::QualityAbove100: return text + " is above 100: 100 is used";
    case SettingsWarning::Kind::QualityNotANumber:
        return text + " is not a quality from 0 to 100: the default quality is used";
    case SettingsWarning::Kind::WidthNotANumber:
        return text + " is not a width from 1 to " + std::to_string(MaxLongSide) +
               ": the format writes nothing";
    case SettingsWarning::Kind::FloorNotAQuality:
        return text + " is not a quality from 1 to 100: no lowest quality is used";
    // SectionWarnings raises neither this kind nor the next one.
    case SettingsWarning::Kind::FolderNotAbsolute:
        return text + " is not a full path: the copies are written beside their pictures";
    case SettingsWarning::Kind::NameNotAPattern:
        return text + " is not a name pattern that can be used: the copies keep their usual names";
    }
    // Reached only by a kind outside the cases above; the line then names the entry without an
    // explanation.
    return text;
}

// The resampler's names.
std::string_view ResamplingName(Resampling resampling)
{
    return resampling == Resampling::Fine ? "fine" : "designed";
}

// Case is ignored, so "Fine" and "FINE" are the same, but blanks are not trimmed: " fine" is
// unknown. The caller decides what an unknown name means.
std::optional<Resampling> ResamplingFromName(std::string_view name)
{
    std::string lower(name);
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast to unsigned char first.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "designed")
        return Resampling::AsDesigned;
    if (lower == "fine")
        return Resampling::Fine;
    return std::nullopt;
}

// A negative result means no usable width. Text that is no number gives -1, and so does a width
// above MaxLongSide, which is refused, not reduced to the limit. A typed negative number comes
// back as it is, so callers test for below 0, not for -1.
int32_t LongSideFromText(std::string_view text)
{
    const int32_t longSide = StrToIntDef(text, -1);
    return longSide > MaxLongSide ? -1 : longSide;
}

// Unlike a width, a quality that is too high is capped: "150" gives 100. Text that is no number
// gives -1, and for a JPEG saved without a search any value not above 0 leaves the encoder's own
// default.
int32_t QualityFromText(std::string_view text)
{
    const int32_t quality = StrToIntDef(text, -1);
    return quality > 100 ? 100 : quality;
}

// 0 stands for no floor. A value out of range is dropped, not capped, so "150" gives 0 and not
// 100.
int32_t MinQualityFromText(std::string_view text)
{
    const int32_t quality = StrToIntDef(text, -1);
    return quality >= 1 && quality <= 100 ? quality : 0;
}

// Does not report bad text: each unusable entry turns into a value that rendering can tell apart,
// such as a negative long side or a limit of 0 bytes. SectionWarnings is what tells the user.
OutputFormat FormatFromSection(std::string name, const FormatSection& section)
{
    const int32_t longSide = LongSideFromText(section.width);
    // One text serves two purposes. If it names a look aim, lookAim is set and quality stays 0;
    // otherwise lookAim is Off and the text is read as a number.
    const std::optional<LookAim> look = LookAimFromText(section.jpegQuality);
    return {.name = std::move(name),
            .enabled = section.enabled,
            .longSide = longSide,
            .shortSide = longSide < 0 ? 0 : ShapeShortSide(section.shape, longSide),
            .corners = section.corners,
            .cornerColor = StringToColor(section.color),
            .caption = section.copyright,
            .quality = section.jpegQuality.empty() || look ? 0 : QualityFromText(section.jpegQuality),
            .kind = section.kind,
            .maxBytes = ParseByteSize(section.maxSize).value_or(0),
            .shape = section.shape,
            .cut = section.cut,
            .sharpening = section.sharpening,
            .enlarge = section.enlarge,
            // The resampler.
            .resample = section.resample,
            // The kept metadata and the program's JPEG comment.
            .keep = section.keep,
            .comment = section.comment,
            // The coding's and the quality's choices.
            .jpegCoding = section.jpegCoding,
            .lookAim = look.value_or(LookAim::Off),
            .minQuality = MinQualityFromText(section.minQuality)};
}

// The design serves as `current`, so keys missing from an existing section get the design's
// values. With no section at all, only the name and the corners are set and the rest stays at
// OutputFormat's defaults.
OutputFormat ReadFormat(const TMemIniFile& settings, std::string_view name)
{
    const FormatSection design = DesignSection(name);
    if (const std::optional<FormatSection> section = ReadFormatSection(settings, name, design))
        return FormatFromSection(std::string(name), *section);
    OutputFormat format;
    format.name = std::string(name);
    format.corners = design.corners;
    return format;
}

}  // namespace zorvik
