// WebP outputs through libwebp, into memory.
#pragma once

#include "codecs/KeptMetadata.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <string>

namespace zorvik {

// `picture` (24-bit) as a lossy WebP at `quality` (1 to 100), 8-bit sRGB
// without metadata but the kept blocks, when there are some (EXIF and XMP
// chunks, in the extended format). Raises EInvalidGraphic when the encoder
// fails or a side is beyond WebP's limit.
std::string EncodeWebp(const Bitmap& picture, int32_t quality, const MetadataBlocks& metadata = {});

}  // namespace zorvik
