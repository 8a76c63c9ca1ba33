// The two passes' rows with plain loops, over the layouts of
// imaging/WeightLayout.h: the path for tables the vector kernels cannot take.
#pragma once

#include "imaging/WeightLayout.h"

#include <cstddef>
#include <cstdint>

namespace zorvik {

// Bytes VerticalRowPlain handles per step; the rows it reads and writes are
// padded to a multiple of it (or of a longer vector).
inline constexpr int PlainBlockBytes = 64;

// Destination columns [first, last) of one source row, clamped to bytes;
// each sum has `bias` added before its shift (0 truncates, WeightOne / 2
// rounds).
void HorizontalRowPlain(const uint8_t* source, const FlatTaps& taps, int first, int last, uint8_t* out,
                        int32_t bias);

// One destination row from `count` rows of the horizontal pass with their
// weights; `bytes` is a multiple of PlainBlockBytes.
void VerticalRowPlain(const uint8_t* const* rows, const int32_t* weights, int count, std::size_t bytes,
                      uint8_t* out, int32_t bias);

}  // namespace zorvik
