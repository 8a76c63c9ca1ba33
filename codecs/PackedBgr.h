// A picture's rows as the encoders of other libraries take them.
#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <vector>

namespace zorvik {

// Blue, green, red rows, top-down, without padding: the bitmap's rows may be
// stored bottom-up, which the libraries' strides do not allow.
std::vector<uint8_t> PackedBgr(const Bitmap& picture);

}  // namespace zorvik
