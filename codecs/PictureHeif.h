// HEIF pictures (.heic, .heif: the usual phone photo) and AVIF pictures
// through libheif: the primary image, or the smallest of its thumbnails that
// still serves the largest output, drawn over white.
#pragma once

#include "codecs/DecodeCost.h"
#include <optional>

#include "codecs/Picture.h"

#include <cstdint>
#include <string>

namespace zorvik {

// The primary image as a viewer shows it: turned and mirrored as the file
// says when `autoOrient` (HEIF keeps those as transforms, not EXIF), high bit
// depths reduced to 8 bits, transparent parts white. A thumbnail stands in
// for it when its framed long side is at least `requestedSize` (above 0).
// The returned profile is the file's ICC profile, or one made from its
// colour primaries and transfer curve when they are not sRGB's; it is not
// applied. Raises EInOutError or EInvalidGraphic naming the file.
ProfiledPicture LoadHeifPicture(const std::string& fileName, int32_t requestedSize, bool autoOrient);

// What LoadHeifPicture will hold for the image it decodes, from the file's
// boxes, before any is decoded; none when they are not a HEIF's.
std::optional<DecodeCost> HeifDecodeCost(const std::string& fileName, int32_t requestedSize);

}  // namespace zorvik
