// The vertical pass's vector kernel, compiled for every vector target
// (imaging/SimdTargets.h); each gives the same bytes as the plain loops.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorvik {

// The rows of the horizontal pass that one TapPair of the layout names,
// with its weights.
struct RowPair {
    const uint8_t* first;
    const uint8_t* second;
    int32_t weights;  // the two 16-bit weights, first in the low half
};

// Writes one destination row at `out` from `count` pairs of rows; `bytes` is
// a multiple of ChosenVectorBytes(). Each sum has `bias` added before its
// shift, as in HorizontalKernel.
using VerticalKernel = void (*)(const RowPair* pairs, int count, std::size_t bytes, uint8_t* out,
                                int32_t bias);

// The kernel for the target ChosenSimdTarget() names, and the bytes of its
// vectors.
VerticalKernel ChosenVerticalKernel();
std::size_t ChosenVectorBytes();

}  // namespace zorvik
