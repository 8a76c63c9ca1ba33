// The pixel work of ResampleBitmap: both passes over 24-bit bitmaps with
// weight tables already built. Integer only.
#pragma once

#include "imaging/ZorvikProcs.h"

namespace zorvik {

// Which code does the horizontal pass: the fastest this processor runs, or
// the plain C++ one that every processor runs (for comparing the two).
enum class ResampleKernel { Best, Plain };

// Writes every pixel of dest from source: each source row is resampled along
// the row with `horizontal` (one list per destination column) and clamped to
// bytes, then the destination rows are formed from those rows with `vertical`
// (one list per destination row). The sizes must match the tables.
void ResampleTwoPass(const Bitmap& source, Bitmap& dest, const WeightTable& horizontal,
                     const WeightTable& vertical, ResampleKernel kernel = ResampleKernel::Best);

}  // namespace zorvik
