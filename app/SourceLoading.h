// Loading a dropped file as the source picture of every format, in the steps
// of its plan: the kinds read (one list, by extension), decoding, colour
// conversion, turning upright, the cut, 24 bits.
#pragma once

#include "app/Outcome.h"
#include "app/SourcePlan.h"
#include "codecs/DecodeCost.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorvik {

// Whether LoadSourceBitmap reads files of this name.
bool IsSupportedPicture(const std::string& fileName);

// The extensions LoadSourceBitmap reads, lower case, separated by ", ".
std::string SupportedExtensionsText();

// How a photo is turned into the picture its viewer sees. Both are on by
// default; a file without an orientation or with an sRGB (or no) profile
// gives the same pixels either way.
struct SourceOptions {
    bool autoOrient = true;      // turn it upright as its EXIF orientation says
    bool convertColours = true;  // convert from its embedded ICC profile to sRGB
};

// The source picture as `plan` says: decoded (a JPEG at the plan's scale),
// its colours converted and turned upright as `options` say, cut to what the
// plan keeps, with 24 bits per pixel. nullptr when the file's extension is
// not a supported picture kind. The extension picks the reader; when that
// reader refuses the file and its first bytes are those of another kind read
// (a PNG saved as .jpg), it is read as that kind. Errors name the file. What
// was read but is not whole (a JPEG whose data end early or are corrupt) is
// added to `warnings`, when it is given. With `frame` given, the loader may
// keep only the part of the picture round every format's window (the plan's
// SharedWindow, or a little more), and says in it where that part lies: the
// plan Framed by it finds each window there.
std::unique_ptr<Bitmap> LoadSource(const std::string& fileName, const SourcePlan& plan,
                                   const SourceOptions& options = {},
                                   std::vector<FileWarning>* warnings = nullptr,
                                   SourceFrame* frame = nullptr);

// LoadSource for formats of the original cut whose largest long side is
// `requestedSize`: the picture cut to 4:3 (landscape) or 3:4 (portrait,
// square) at the top left, a JPEG decoded at the smallest scale that serves it.
std::unique_ptr<Bitmap> LoadSourceBitmap(const std::string& fileName, int32_t requestedSize,
                                         const SourceOptions& options = {},
                                         std::vector<FileWarning>* warnings = nullptr);

// What the reader of a file that is not a JPEG will hold, from its header,
// the reader chosen by its first bytes (by its name when they say nothing);
// none for a JPEG, a Windows metafile, or a header its reader does not know.
// Raises the errors of opening the file.
std::optional<DecodeCost> SourceDecodeCost(const std::string& fileName, int32_t requestedSize);

}  // namespace zorvik
