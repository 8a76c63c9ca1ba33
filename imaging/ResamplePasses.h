// The pixel work of ResampleBitmap: both passes over 24-bit bitmaps with
// weight tables already built. Integer only.
#pragma once

#include "imaging/ZorvikProcs.h"

namespace zorvik {

// How both passes turn their 16.16 sums into bytes: the design's passes cut
// the fraction off; the fine resampler (imaging/FineResample.h) rounds it.
enum class PassRounding { Truncate, ToNearest };

// Writes every pixel of dest from source: each source row is resampled along
// the row with `horizontal` (one list per destination column) and clamped to
// bytes, then the destination rows are formed from those rows with `vertical`
// (one list per destination row), both read in the layouts the tables keep
// (imaging/WeightLayout.h). The sizes must match the tables. Runs on
// the vector target ChosenSimdTarget() names (imaging/SimdTargets.h); every
// target gives the same bytes.
void ResampleTwoPass(const Bitmap& source, Bitmap& dest, const WeightTable& horizontal,
                     const WeightTable& vertical, PassRounding rounding = PassRounding::Truncate);

// The same with plain loops only, which also take tables whose weights the
// vector kernels cannot (none that GetWeightTable builds).
void ResampleTwoPassPlain(const Bitmap& source, Bitmap& dest, const WeightTable& horizontal,
                          const WeightTable& vertical, PassRounding rounding = PassRounding::Truncate);

}  // namespace zorvik
