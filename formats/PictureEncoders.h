// The encoders of the output kinds, writing into memory, so that a byte
// budget can try several qualities before anything reaches the disk.
#pragma once

#include "formats/OutputKind.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <string>

namespace zorvik {

// `picture` (24-bit) encoded as `kind` at `quality` (1 to 100, the kind's own
// scale), 8-bit sRGB without metadata. A JPEG carries `comment` as every
// output does; WebP and AVIF carry none. Raises EInvalidGraphic when the
// encoder fails.
std::string EncodePicture(const Bitmap& picture, OutputKind kind, int32_t quality,
                          const std::string& comment);

// The AV1 encoders that libavif may be built with, for measuring them; the
// outputs use AvifEncoderChoice.
enum class Av1Encoder { Aom, Svt, Rav1e };
inline constexpr Av1Encoder AvifEncoderChoice = Av1Encoder::Aom;
// Whether this libavif has that encoder.
bool Av1EncoderAvailable(Av1Encoder encoder);
// AVIF with a given encoder and speed (0 slowest .. 10 fastest).
std::string EncodeAvif(const Bitmap& picture, int32_t quality, Av1Encoder encoder, int speed);

// AVIF's quality on the usual 1 to 100 scale as AV1's quantizer (63 worst, 0
// best), as libavif's own later versions map it.
int AvifQuantizer(int32_t quality);

}  // namespace zorvik
