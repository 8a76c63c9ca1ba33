// ResampleBitmap done literally: one destination column at a time, the
// horizontal pass over every source row into a column buffer, then the
// vertical pass down that column. Slow on large pictures (it walks the source
// across its rows); it is the yardstick the fast passes are checked and
// measured against.
#pragma once

#include "platform/Bitmap.h"

#include <cstdint>

namespace zorvik {

// Same contract and same bytes as ResampleBitmap.
void ResampleBitmapReference(Bitmap& source, Bitmap& dest);

// A 24-bit picture of random bytes, mostly 0 and 255, so that both clamps of
// the passes are reached often; the same for the same seed.
Bitmap Noise(int width, int height, uint32_t seed);

}  // namespace zorvik
