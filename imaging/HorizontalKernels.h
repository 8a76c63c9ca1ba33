// The horizontal pass's vector kernel, compiled for every vector target
// (imaging/SimdTargets.h); each gives the same bytes as the plain loops.
#pragma once

#include "imaging/WeightLayout.h"

#include <cstdint>

namespace zorvik {

// Writes destination columns [first, last) of one source row, clamped to
// bytes, at `out`, and one spare byte past the last pixel. Each sum has
// `bias` added before its shift: 0 truncates, as the design's passes do,
// WeightOne / 2 rounds to nearest.
// Each kernel reads the layout of `horizontal` it was written for
// (WeightLayout::across, or acrossFixed where it has one).
using HorizontalKernel = void (*)(const uint8_t* source, const WeightLayout& horizontal, int first, int last,
                                  uint8_t* out, int32_t bias);

// The kernel for the target ChosenSimdTarget() names.
HorizontalKernel ChosenHorizontalKernel();

}  // namespace zorvik
