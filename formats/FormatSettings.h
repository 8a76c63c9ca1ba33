// One format's section of the settings file, read and written without any
// panel: the window's panel and zorvik-batch both go through these functions,
// so that a file means the same to both.
//
// The section keeps what the panel's edits hold, as typed: a width or quality
// that does not parse is written back as it was and parses to -1 again on the
// next read. The keys, in the order a new section lists them: "Enabled" and
// "Corners" ("1" or "0", read as integers, non-zero true), "Width",
// "JpegQuality", "Copyright", "Color" (a colour's text form); then the output
// options, written only when set or already in the section: "Type" (jpeg,
// webp, avif), "MaxSize" (as typed), "Shape" (4:3, 3:2, 16:9, 1:1, picture),
// "Cut" (top-left, centre, attention), "Sharpen" (off, light, strong),
// "Enlarge" (yes, no: never enlarge), "Resample" (designed, fine), "Keep"
// (none, rights, date, rights+date) and "Comment" (1, or 0 for none).
// "Cut" (top-left, centre, attention) and "Sharpen" (off, light, strong);
// "Jpeg" (baseline, progressive) and "MinQuality" (as typed). "JpegQuality"
// may also be "auto", "auto:low" or "auto:high": a quality by the look.
#pragma once

#include "formats/OutputFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvik {

class TMemIniFile;

// Long sides above this count as not a number: with corners the picture is
// worked on at twice the size, and 3 x long side must stay far inside 32 bits.
inline constexpr int32_t MaxLongSide = 16384;

struct FormatSection {
    bool enabled = false;
    bool corners = false;
    std::string width;        // as typed
    std::string jpegQuality;  // as typed
    std::string copyright;
    std::string color = "clWhite";  // as in the file; StringToColor makes it a colour
    OutputKind kind = OutputKind::Jpeg;
    std::string maxSize;  // as typed; empty: no budget
    Shape shape = Shape::Ratio4x3;
    Cut cut = Cut::TopLeft;
    Sharpening sharpening = Sharpening::Off;
    // Never enlarge: key "Enlarge".
    Enlarge enlarge = Enlarge::Yes;
    // The resampler (beyond the original design).
    Resampling resample = Resampling::AsDesigned;
    // The kept metadata and the program's JPEG comment.
    KeepMetadata keep = KeepMetadata::None;
    bool comment = true;
    // The coding's and the quality's choices: progressive JPEG, the budget's floor (as typed; empty: none).
    JpegCoding jpegCoding = JpegCoding::Baseline;
    std::string minQuality;

    bool operator==(const FormatSection&) const = default;
};

// The values of a panel as the window builds it: off, every edit empty,
// white corners, ticked in the small format alone.
FormatSection DesignSection(std::string_view name);

// The section `name` of the file, or nothing when the file has no such
// section. A key that is absent keeps its value in `current`, and so does a
// boolean that is not an integer; an absent Color reads "clWhite"; an option
// whose value is unknown is the option's default.
std::optional<FormatSection> ReadFormatSection(const TMemIniFile& settings, std::string_view name,
                                               const FormatSection& current);

// Writes the six original keys, then the options that differ from their
// default or that the section already holds, so that a format without
// options writes the original keys alone.
void WriteFormatSection(TMemIniFile& settings, std::string_view name, const FormatSection& section);

// A value of a section that reads as something else than it says: an
// option's unknown value or a size that is not one (the default is used), a
// quality above 100 (100 is used) or not a number (the encoder's default), a
// width that is not one from 1 to MaxLongSide (the format writes nothing).
// Reading goes on all the same; the window and zorvik-batch say it once.
struct SettingsWarning {
    enum class Kind {
        UnknownValue,
        NotASize,
        QualityAbove100,
        QualityNotANumber,
        WidthNotANumber,
        FloorNotAQuality,  // MinQuality not from 1 to 100: no floor is used
        // The copies' section: the original way is used for both.
        FolderNotAbsolute,  // Folder not a full path: the copies go beside their pictures
        NameNotAPattern,    // Name not a pattern that can be used: the design's names
    };
    Kind kind;
    std::string section;
    std::string key;
    std::string value;
    std::string used;  // for UnknownValue: the default's name in the file's form
};
std::vector<SettingsWarning> SectionWarnings(const TMemIniFile& settings, std::string_view name);

// In English, for zorvik-batch's standard error: "FILE: [S] Type=gif is not
// a known value: jpeg is used".
std::string SettingsWarningText(const std::string& file, const SettingsWarning& warning);

// The long side a typed width gives: -1 when it is not a number or above
// MaxLongSide.
int32_t LongSideFromText(std::string_view text);
// The quality a typed quality gives: -1 when it is not a number, lowered to
// 100 when above; a negative number stays as it is.
int32_t QualityFromText(std::string_view text);
// The budget's floor a typed MinQuality gives: 1 to 100, or 0 (none) for
// anything else.
int32_t MinQualityFromText(std::string_view text);

// The format that a panel built as the window builds it holds once it has
// read `section`: the Height of a width that is not a number stays the
// design's 0, and an empty quality (the design's own text, so the edit never
// changed) is 0. Raises EConvertError when the colour is not a colour.
OutputFormat FormatFromSection(std::string name, const FormatSection& section);

// The format that a panel built as the window builds it holds once it has
// read its section of `settings`: FormatFromSection of the section read over
// DesignSection, or without a section the design's own (long side 0: its
// Width never changed). Raises EConvertError as FormatFromSection does.
OutputFormat ReadFormat(const TMemIniFile& settings, std::string_view name);

}  // namespace zorvik
