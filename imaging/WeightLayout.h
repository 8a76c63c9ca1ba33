// A weight table flattened into the arrays the two passes read as they are,
// made once with the table (WeightTable keeps it), and the fixed-point sum
// that every path of the passes forms from them.
#pragma once

#include "imaging/ZorvikProcs.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace zorvik {

// Arithmetic of every path
// ------------------------
// A destination byte is clamp(sum(w * p) >> 16, 0, 255), where the p are
// bytes (0..255) and the w 16.16 weights, summed in 32-bit integers. The
// vector paths form the same sum with a widening multiply-add (Highway's
// ReorderWidenMulAccumulate, x86's vpmaddwd), which multiplies signed 16-bit
// numbers and adds neighbouring products into 32 bits:
//
// - A weight inside [-32768, 32767] is used as it is, and two taps share one
//   32-bit lane: (p1, p2) . (w1, w2) = p1 * w1 + p2 * w2.
// - A weight outside (up to 0.89 * 65536 when enlarging) is cut into two
//   halves that fit, h1 = w >> 1 and h2 = w - h1, and its pixel is paired with
//   itself: (p, p) . (h1, h2) = p * (h1 + h2) = p * w. Tables whose weights
//   do not all cut this way (none that the table builder makes) go to the
//   plain path.
//
// Every product is exact (|p * w| < 2^24), so each lane holds a sum of some of
// the exact products p * w. No partial sum can overflow: its magnitude is at
// most 255 * sum(|w|) over the whole list, and a list whose sum(|w|) is at
// least 2^31 / 255 (about 128.5 in 16.16; the Mitchell lists stay near 1.1) is
// left to the plain path, whose 32-bit sums do the same. Integer addition
// without overflow does not depend on order, so the lanes added up at the end
// hold exactly the sum the plain path forms one tap at a time, whatever the
// grouping. The clamp is the same too: an arithmetic shift by 16 of a 32-bit
// sum fits 16 bits, and the saturating demotion to bytes (or the minimum and
// maximum in 16 bits) then gives 0 below 0 and 255 above 255, as ClampToByte
// does.

// 16.16 to a byte: below 0 gives 0, above 255 gives 255, else the integer
// part. For acc <= 255 * 65536 the shift alone gives at most 255, so clamping
// after the shift is the same as clamping before it.
inline uint8_t ClampToByte(int32_t acc) { return static_cast<uint8_t>(std::clamp(acc >> 16, 0, 255)); }

// Every tap of the table in one run, as the plain loops of both passes read
// it and as the driver finds the rows a vertical list needs: the taps of
// destination pixel i are [begin[i], begin[i + 1]) in sources and weights,
// in the order of its list.
struct FlatTaps {
    std::vector<int32_t> begin;    // one per destination pixel, and the end
    std::vector<int32_t> sources;  // the source pixel (column or row)
    std::vector<int32_t> weights;
};

// The table as the vector horizontal passes read it. Each column is done in
// `steps` steps; a step is a multiply-add over a 16-byte window of the
// source row put into two 128-bit blocks, the first taking the window's
// first taps, the second the next ones. In each block, three 32-bit lanes
// hold blue, green and red of two taps side by side, the fourth adds zeros.
// Narrow tables (every weight fits 16 bits) take 4 taps per step, wide ones 2
// (each pixel paired with itself, its weight cut in two). Tap t of a column
// is always the pixel 3 t bytes into the column's windows.
struct VectorTaps {
    bool wide = false;
    int steps = 1;
    int stride = 12;       // bytes of source between the windows of two steps
    int windowBytes = 16;  // bytes all the steps of a column read
    int tapSlots = 4;      // steps times taps per step
    // Per column: byte offset in the source row of its first pixel when its
    // taps are neighbouring pixels and every window stays inside the row;
    // -1 when the pixels must be gathered first (edges, tiny rows).
    std::vector<int32_t> start;
    std::vector<int32_t> gather;   // per column, tapSlots byte offsets; -1: no tap
    std::vector<int16_t> weights;  // per column, 16 per step
    // Only in WeightLayout::acrossFixed, per column: the byte offset from
    // the column's first window of the window that holds its taps whose
    // weights were cut (0 when none), and 32 byte picks from that window
    // into two 128-bit blocks, one for each such tap (FixNone for none):
    // its blue, green and red each as the third byte of a 32-bit lane, that
    // is times 65536, in the lanes of the column's sums.
    std::vector<int32_t> fixAt;
    std::vector<uint8_t> fixPicks;
};

// A byte pick that gives zero.
constexpr uint8_t FixNone = 0x80;

// Two taps of a vertical list that share the vector multiply-add: two whose
// weights fit 16 bits, or one whose weight does not (first == second), its
// weight cut in two.
struct TapPair {
    int32_t first;  // the taps' places in their list
    int32_t second;
    int32_t weights;  // the two 16-bit weights, first in the low half
};

// The table as the vector vertical passes read it: the pairs of destination
// row y are [begin[y], begin[y + 1]) in pairs.
struct RowPairs {
    std::vector<int32_t> begin;
    std::vector<TapPair> pairs;
};

struct WeightLayout {
    // False when a weight cannot be cut into 16 bits or a list's weights
    // could overflow a vector lane (none that the table builder makes): both
    // passes then take the plain loops, and the vector layouts stay empty.
    bool vectorUsable = true;
    FlatTaps taps;
    // Rows of the horizontal pass to hold at once when the table is the
    // vertical one: one more than the widest spread of source rows in any
    // list, so that rows kept by index modulo this number never push out one
    // that the same list needs.
    int heldRows = 1;
    VectorTaps across;
    // A wide `across` once more as a narrow one, four taps a step instead of
    // two: a weight w above 32767 (at most two in a column, neighbours; none
    // below -32768) is kept as w - 65536, and the kernels that read this
    // layout add 65536 times its pixel back (fixAt, fixPicks). Exact for the
    // same reason as the pairs: every product and partial sum stays far
    // inside 32 bits. Empty (no columns) for narrow tables and tables whose
    // columns do not fit this.
    VectorTaps acrossFixed;
    RowPairs down;
};

// The layouts of the lists of a table from sourceSize pixels.
WeightLayout LayOutWeights(std::span<const ContributorList> lists, int32_t sourceSize);

}  // namespace zorvik
