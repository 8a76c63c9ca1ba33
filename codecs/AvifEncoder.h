// AVIF outputs through libavif, into memory.
#pragma once

#include "codecs/KeptMetadata.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <string>

namespace zorvik {

// The AV1 encoders that libavif may be built with, for measuring them; the
// outputs use AvifEncoderChoice.
enum class Av1Encoder { Aom, Svt, Rav1e };
inline constexpr Av1Encoder AvifEncoderChoice = Av1Encoder::Aom;
// The speed the outputs' encoder runs at; see the README for how the encoder
// and its speed were chosen.
inline constexpr int AvifSpeed = 6;
// Whether this libavif has that encoder.
bool Av1EncoderAvailable(Av1Encoder encoder);

// `picture` (24-bit) as AVIF at `quality` (1 to 100) with `encoder` at
// `speed` (0 slowest .. 10 fastest), 8-bit sRGB without metadata but the
// kept blocks, when there are some (EXIF and XMP items). Raises
// EInvalidGraphic when the encoder fails.
std::string EncodeAvif(const Bitmap& picture, int32_t quality, Av1Encoder encoder, int speed,
                       const MetadataBlocks& metadata = {});

// AVIF's quality on the usual 1 to 100 scale as AV1's quantizer (63 worst, 0
// best), as libavif's own later versions map it.
int AvifQuantizer(int32_t quality);

}  // namespace zorvik
