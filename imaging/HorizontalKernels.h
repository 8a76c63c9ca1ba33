// The horizontal pass's vector kernel, compiled for every vector target
// (imaging/SimdTargets.h); each gives the same bytes as the plain loops.
#pragma once

#include "imaging/WeightLayout.h"

#include <cstdint>

namespace zorvik {

// Writes destination columns [first, last) of one source row, clamped to
// bytes, at `out`, and one spare byte past the last pixel.
using HorizontalKernel = void (*)(const uint8_t* source, const VectorTaps& taps, int first, int last,
                                  uint8_t* out);

// The kernel for the target ChosenSimdTarget() names.
HorizontalKernel ChosenHorizontalKernel();

}  // namespace zorvik
