/*
 * Copies a bitmap's pixels row by row into one contiguous buffer.
 */
#include "codecs/PackedBgr.h"

#include <cstring>

namespace zorvik {

std::vector<uint8_t> PackedBgr(const Bitmap& picture)
{
    // Takes three bytes per pixel, so the picture must be 24-bit; 5 pixels give 15 bytes, with no
    // padding.
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(picture.Width());
    std::vector<uint8_t> packed(rowBytes * static_cast<std::size_t>(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y)
        std::memcpy(packed.data() + rowBytes * static_cast<std::size_t>(y), picture.ScanLine(y), rowBytes);
    return packed;
}

}  // namespace zorvik
