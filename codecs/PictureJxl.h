// JPEG XL pictures (.jxl) through libjxl: the first frame, drawn over white.
#pragma once

#include "codecs/DecodeCost.h"
#include <optional>

#include "codecs/Picture.h"

#include <string>

namespace zorvik {

// The picture as a viewer shows it: turned and mirrored as its header says
// when `autoOrient`, high bit depths reduced to 8 bits, transparent parts
// white; of an animation, its first frame. The returned profile describes the
// pixels as decoded (empty for sRGB); it is not applied. Refuses a picture
// above MaxDecodedBytes before decoding any pixel. Raises EInOutError or
// EInvalidGraphic naming the file.
ProfiledPicture LoadJxlPicture(const std::string& fileName, bool autoOrient);

// What LoadJxlPicture will hold, from the picture's basic information alone;
// none when the file does not give it.
std::optional<DecodeCost> JxlDecodeCost(const std::string& fileName);

}  // namespace zorvik
