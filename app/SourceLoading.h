// Loading a dropped file as the source picture of every format: the kinds
// read (one list, by extension), the JPEG decoding scale, turning and colour
// conversion, and the 4:3 cut.
#pragma once

#include "formats/OutputFormat.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zorvik {

// Whether LoadSourceBitmap reads files of this name.
bool IsSupportedPicture(const std::string& fileName);

// The extensions LoadSourceBitmap reads, lower case, separated by ", ".
std::string SupportedExtensionsText();

// The long side of the largest 4:3 (landscape) or 3:4 (portrait or square)
// frame that fits in a width x height picture.
int32_t FramedLongSide(int32_t width, int32_t height);

// The JPEG decoding scale (0 full size, 1 half, 2 quarter, 3 eighth) that
// still leaves the framed long side at least `requestedSize`. A requested
// size of 0 or less decodes at full size.
int ChooseScaleLevel(int32_t framedLongSide, int32_t requestedSize);

// The size of the 4:3 (landscape) or 3:4 (portrait, square) cut of a
// width x height picture: one side stays, the other is shortened.
std::pair<int32_t, int32_t> CutSize(int32_t width, int32_t height);

// Cuts the bitmap to 4:3 (landscape) or 3:4 (portrait, square) by setting its
// width or height: the top-left part stays.
void CutTo4x3(Bitmap& bitmap);

// How a photo is turned into the picture its viewer sees. Both are on by
// default; a file without an orientation or with an sRGB (or no) profile
// gives the same pixels either way.
struct SourceOptions {
    bool autoOrient = true;      // turn it upright as its EXIF orientation says
    bool convertColours = true;  // convert from its embedded ICC profile to sRGB
};

// The source picture, decoded (a JPEG at the smallest scale that serves
// `requestedSize`), converted and turned upright as `options` say, cut to 4:3,
// with 24 bits per pixel. nullptr when the file's extension is not a
// supported picture kind. The extension picks the reader; when that reader
// refuses the file and its first bytes are those of another kind read (a PNG
// saved as .jpg), it is read as that kind. Errors name the file. What was
// read but is not whole (a JPEG whose data end early or are corrupt) is
// added to `warnings`, one line naming the file, when it is given.
std::unique_ptr<Bitmap> LoadSourceBitmap(const std::string& fileName, int32_t requestedSize,
                                         const SourceOptions& options = {},
                                         std::vector<std::string>* warnings = nullptr);

// Whether the formats all take the original cut (4:3 or 3:4, top left), which
// the loader then makes once; otherwise each format cuts its own window from
// the whole picture.
bool AllOriginalCuts(const std::vector<OutputFormat>& formats);

// The JPEG decoding scale for a width x height picture that serves every
// format producing a copy, each from the window of its own shape.
int WholeScaleLevel(const std::vector<OutputFormat>& formats, int32_t width, int32_t height);

// A requested size for the 4:3 measures (ChooseScaleLevel on FramedLongSide,
// a thumbnail's choice) that serves every format whatever its shape: a
// square window's long side can be three quarters of the 4:3 one, every
// other shape's is at least as long. RequestedSize when all take the
// original cut.
int32_t SourceRequestedSize(const std::vector<OutputFormat>& formats);

// LoadSourceBitmap without the cut, for formats that cut their own windows:
// the whole picture, decoded (a JPEG at WholeScaleLevel), converted and
// turned upright; a turned JPEG is still turned a band at a time as it is
// decoded.
std::unique_ptr<Bitmap> LoadWholeSourceBitmap(const std::string& fileName,
                                              const std::vector<OutputFormat>& formats,
                                              const SourceOptions& options = {},
                                              std::vector<std::string>* warnings = nullptr);

}  // namespace zorvik
