// One output format as the pipeline takes it: a plain value, copied freely
// between threads, with none of the panel's texts or editing state.
#pragma once

#include "codecs/KeptMetadata.h"
#include "codecs/JpegCodec.h"
#include "formats/ByteBudget.h"
#include "formats/Framing.h"
#include "formats/OutputKind.h"
#include "platform/Colors.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvik {

// The formats the window shows and zorvik-batch writes, in their order:
// small, normal and big. Each name is a settings-file section and the suffix
// of its output files.
inline constexpr std::array<std::string_view, 3> FormatNames = {"S", "N", "B"};

// The short side of an output: three quarters of the long side, rounded down.
constexpr int32_t ShortSideFor(int32_t longSide) { return (3 * longSide) / 4; }

// Resampling, beyond the original design: the design's resampler, or the
// fine one (imaging/FineResample.h); "designed" and "fine" in files and -f.
enum class Resampling { AsDesigned, Fine };
std::string_view ResamplingName(Resampling resampling);
std::optional<Resampling> ResamplingFromName(std::string_view name);

struct OutputFormat {
    std::string name;
    bool enabled = false;
    int32_t longSide = 0;   // -1 when the panel's Width is not a number
    int32_t shortSide = 0;  // the shape's, of the last valid long side (4:3: three quarters)
    bool corners = false;
    TColor cornerColor = clWhite;
    std::string caption;  // drawn after a "©"; empty: none
    int32_t quality = 0;  // 1 to 100; 0 or less encodes at the kind's default
    OutputKind kind = OutputKind::Jpeg;
    int64_t maxBytes = 0;  // the byte budget of the file; 0: none
    Shape shape = Shape::Ratio4x3;
    Cut cut = Cut::TopLeft;
    Sharpening sharpening = Sharpening::Off;
    // Never enlarge: a window shorter than longSide is copied at its own size.
    Enlarge enlarge = Enlarge::Yes;
    // The resampler of the copy (beyond the original design).
    Resampling resample = Resampling::AsDesigned;
    // What the copy keeps of the source's metadata, and whether a JPEG carries the program's comment.
    KeepMetadata keep = KeepMetadata::None;
    bool comment = true;
    // The coding's and the quality's choices: progressive JPEG, a quality by the look, the budget's floor.
    JpegCoding jpegCoding = JpegCoding::Baseline;
    LookAim lookAim = LookAim::Off;
    int32_t minQuality = 0;  // the budget's search goes no lower; 0: none

    // Whether the format writes a file: on, and both sides of the output at
    // least one pixel.
    bool Produces() const { return enabled && longSide > 0 && shortSide > 0; }

    // Whether the copy is the original 4:3 (3:4) cut at the top left, which
    // the loader makes once for every such format.
    bool OriginalCut() const { return shape == Shape::Ratio4x3 && cut == Cut::TopLeft; }

    bool operator==(const OutputFormat&) const = default;
};

}  // namespace zorvik
