#include "imaging/ResamplePasses.h"

// Highway compiles the kernels below once for each target (this file is
// included again for each), and the code after HWY_ONCE once.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/ResamplePasses.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#ifndef ZORVIK_RESAMPLE_PASSES_SHARED
#define ZORVIK_RESAMPLE_PASSES_SHARED

#include "imaging/SimdTargets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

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

namespace zorvik {
namespace {

// Bytes the plain vertical pass handles per step; the rows it reads and
// writes are padded to a multiple of it (or of a longer vector).
constexpr int Block = 64;

// Upper bound for the rows kept from the horizontal pass. When a very strong
// vertical shrink needs more rows at once than fit, the picture is done in
// strips of destination columns.
constexpr std::size_t RowCacheBudget = std::size_t{4} << 20;

// Below this sum of |weights| of one list, no partial sum of 8-bit pixels
// times weights leaves 32 bits (see the top of the file).
constexpr int64_t WeightSumBound = std::numeric_limits<int32_t>::max() / 255;

// 16.16 to a byte: below 0 gives 0, above 255 gives 255, else the integer
// part. For acc <= 255 * 65536 the shift alone gives at most 255, so clamping
// after the shift is the same as clamping before it.
inline uint8_t ClampToByte(int32_t acc) { return static_cast<uint8_t>(std::clamp(acc >> 16, 0, 255)); }

// Room for a row of `width` pixels plus the spare byte that the vector
// horizontal passes write after the last pixel, rounded up to whole blocks.
std::size_t PaddedBytes(int width, std::size_t block)
{
    const std::size_t bytes = 3 * static_cast<std::size_t>(width) + 1;
    return (bytes + block - 1) / block * block;
}

bool FitsInt16(int64_t value)
{
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

// The two 16-bit halves of a weight outside the 16-bit range; false when
// they do not fit either.
bool SplitWeight(int32_t weight, int16_t& first, int16_t& second)
{
    const int32_t high = weight >> 1;
    const int32_t low = weight - high;
    if (!FitsInt16(high) || !FitsInt16(low))
        return false;
    first = static_cast<int16_t>(high);
    second = static_cast<int16_t>(low);
    return true;
}

bool WeightsSumInBounds(const ContributorList& list)
{
    int64_t sum = 0;
    for (const Contributor& item : list.Contributors())
        sum += std::abs(int64_t{item.Weight});
    return sum < WeightSumBound;
}

// ---------------------------------------------------------------------------
// Plain path

// The horizontal lists laid out with the same number of taps for every
// destination column, short lists padded with zero weights on pixel 0 (which
// add nothing), so that the inner loop has no per-column length.
struct Taps {
    int count = 1;
    std::vector<int32_t> offsets;  // byte offset of the source pixel in its row
    std::vector<int32_t> weights;
};

Taps FlattenTaps(const WeightTable& table)
{
    Taps taps;
    for (const ContributorList& list : table)
        taps.count = std::max(taps.count, static_cast<int>(list.Contributors().size()));
    const std::size_t size = table.size() * static_cast<std::size_t>(taps.count);
    taps.offsets.assign(size, 0);
    taps.weights.assign(size, 0);
    std::size_t at = 0;
    for (const ContributorList& list : table) {
        std::size_t tap = at;
        for (const Contributor& item : list.Contributors()) {
            taps.offsets[tap] = 3 * item.SourceIndex;
            taps.weights[tap] = item.Weight;
            ++tap;
        }
        at += static_cast<std::size_t>(taps.count);
    }
    return taps;
}

// Destination columns [first, last) of one source row, clamped to bytes.
void HorizontalRowPlain(const uint8_t* source, const Taps& taps, int first, int last, uint8_t* out)
{
    const int n = taps.count;
    const int32_t* offset = taps.offsets.data() + static_cast<std::size_t>(first) * n;
    const int32_t* weight = taps.weights.data() + static_cast<std::size_t>(first) * n;
    for (int x = first; x < last; ++x, offset += n, weight += n, out += 3) {
        int32_t blue = 0, green = 0, red = 0;
        for (int t = 0; t < n; ++t) {
            const uint8_t* pixel = source + offset[t];
            blue += weight[t] * pixel[0];
            green += weight[t] * pixel[1];
            red += weight[t] * pixel[2];
        }
        out[0] = ClampToByte(blue);
        out[1] = ClampToByte(green);
        out[2] = ClampToByte(red);
    }
}

// One destination row from `count` rows of the horizontal pass; `bytes` is a
// multiple of Block.
void VerticalRowPlain(const uint8_t* const* rows, const int32_t* weights, int count, std::size_t bytes,
                      uint8_t* __restrict out)
{
    for (std::size_t at = 0; at < bytes; at += Block) {
        int32_t acc[Block] = {};
        for (int c = 0; c < count; ++c) {
            const uint8_t* __restrict row = rows[c] + at;
            const int32_t weight = weights[c];
            for (int k = 0; k < Block; ++k)
                acc[k] += weight * row[k];
        }
        for (int k = 0; k < Block; ++k)
            out[at + k] = ClampToByte(acc[k]);
    }
}

// ---------------------------------------------------------------------------
// Vector paths

// The horizontal table as the vector passes read it. Each column is done in
// `steps` steps; a step is a multiply-add over a 16-byte window of the
// source row put into two 128-bit blocks, the first taking the window's
// first taps, the second the next ones. In each block, three 32-bit lanes
// hold blue, green and red of two taps side by side, the fourth adds zeros.
// Narrow tables (every weight fits 16 bits) take 4 taps per step, wide ones 2
// (each pixel paired with itself, its weight cut in two). Tap t of a column
// is always the pixel 3 t bytes into the column's windows.
struct VectorTaps {
    bool usable = true;  // false: weights the vector paths cannot take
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
};

VectorTaps MakeVectorTaps(const WeightTable& table, int sourceWidth)
{
    VectorTaps taps;
    int count = 1;
    for (const ContributorList& list : table) {
        count = std::max(count, static_cast<int>(list.Contributors().size()));
        if (!WeightsSumInBounds(list))
            taps.usable = false;
        for (const Contributor& item : list.Contributors()) {
            int16_t a = 0, b = 0;
            if (!FitsInt16(item.Weight))
                taps.wide = true;
            if (!SplitWeight(item.Weight, a, b))
                taps.usable = false;
        }
    }
    if (!taps.usable)
        return taps;
    const int perStep = taps.wide ? 2 : 4;
    taps.steps = (count + perStep - 1) / perStep;
    taps.stride = 3 * perStep;
    taps.windowBytes = taps.stride * (taps.steps - 1) + 16;
    taps.tapSlots = taps.steps * perStep;
    const std::size_t columns = table.size();
    taps.start.assign(columns, -1);
    taps.gather.assign(columns * static_cast<std::size_t>(taps.tapSlots), -1);
    taps.weights.assign(columns * static_cast<std::size_t>(taps.steps) * 16, 0);
    for (std::size_t x = 0; x < columns; ++x) {
        const auto items = table[x].Contributors();
        const int n = static_cast<int>(items.size());
        bool neighbours = n > 0;
        for (int t = 0; t < n; ++t) {
            taps.gather[x * taps.tapSlots + t] = 3 * items[t].SourceIndex;
            neighbours = neighbours && items[t].SourceIndex == items[0].SourceIndex + t;
        }
        if (neighbours && 3 * items[0].SourceIndex + taps.windowBytes <= 3 * sourceWidth)
            taps.start[x] = 3 * items[0].SourceIndex;
        auto weight = [&](int t) { return t < n ? items[t].Weight : 0; };
        int16_t* w = taps.weights.data() + x * taps.steps * 16;
        for (int step = 0; step < taps.steps; ++step)
            for (int half = 0; half < 2; ++half) {
                int16_t first = 0, second = 0;
                if (taps.wide) {
                    SplitWeight(weight(2 * step + half), first, second);
                } else {
                    first = static_cast<int16_t>(weight(4 * step + 2 * half));
                    second = static_cast<int16_t>(weight(4 * step + 2 * half + 1));
                }
                int16_t* lanes = w + 16 * step + 8 * half;
                for (int c = 0; c < 3; ++c)
                    lanes[2 * c] = first, lanes[2 * c + 1] = second;
            }
    }
    return taps;
}

// Room for a column's window copied out of the row (ColumnWindow): on the
// stack unless the window is large.
class WindowScratch {
public:
    explicit WindowScratch(int bytes)
    {
        if (bytes > static_cast<int>(sizeof small_)) {
            large_.resize(static_cast<std::size_t>(bytes));
            data_ = large_.data();
        }
    }
    WindowScratch(const WindowScratch&) = delete;
    WindowScratch& operator=(const WindowScratch&) = delete;
    uint8_t* Data() { return data_; }

private:
    alignas(64) uint8_t small_[512];
    std::vector<uint8_t> large_;
    uint8_t* data_ = small_;
};

// The window of a column: its own pixels in the row, or, for a column whose
// taps are not neighbours or whose windows would leave the row, its pixels
// copied into `scratch` (windowBytes long) at 3 t for tap t, zeros elsewhere.
inline const uint8_t* ColumnWindow(const uint8_t* source, const VectorTaps& taps, std::size_t x,
                                   uint8_t* scratch)
{
    if (taps.start[x] >= 0)
        return source + taps.start[x];
    std::memset(scratch, 0, static_cast<std::size_t>(taps.windowBytes));
    const int32_t* offsets = taps.gather.data() + x * taps.tapSlots;
    for (int t = 0; t < taps.tapSlots && offsets[t] >= 0; ++t)
        std::memcpy(scratch + 3 * t, source + offsets[t], 3);
    return scratch;
}

// One vertical list as pairs of rows for the multiply-add: two rows whose weights fit
// 16 bits share a pair; a row whose weight does not is paired with itself,
// its weight cut in two (see the top of the file).
struct RowPair {
    const uint8_t* first;
    const uint8_t* second;
    int32_t weights;  // the two 16-bit weights, first in the low half
};

inline int32_t PackWeights(int16_t first, int16_t second)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(first)) |
                                (static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16));
}

void PairRows(const std::vector<const uint8_t*>& rows, const std::vector<int32_t>& weights,
              std::vector<RowPair>& pairs)
{
    pairs.clear();
    std::size_t c = 0;
    while (c < rows.size()) {
        if (!FitsInt16(weights[c])) {
            int16_t a = 0, b = 0;
            SplitWeight(weights[c], a, b);
            pairs.push_back({rows[c], rows[c], PackWeights(a, b)});
            ++c;
        } else if (c + 1 < rows.size() && FitsInt16(weights[c + 1])) {
            pairs.push_back(
                {rows[c], rows[c + 1],
                 PackWeights(static_cast<int16_t>(weights[c]), static_cast<int16_t>(weights[c + 1]))});
            c += 2;
        } else {
            pairs.push_back({rows[c], rows[c], PackWeights(static_cast<int16_t>(weights[c]), 0)});
            ++c;
        }
    }
}

// ---------------------------------------------------------------------------
// Vector paths: written once, compiled for each of Highway's targets

// Byte picks of one 128-bit block: blue, green, red of two taps side by side
// in 16-bit lanes, zeros in the fourth 32-bit lane (0x80 picks a zero). Narrow
// tables take taps 0, 1 of the window in the first block and 2, 3 in the
// second; wide ones tap 0, then tap 1, each twice. Repeated for the blocks of
// a 512-bit vector, which hold two steps.
constexpr uint8_t Z = 0x80;
#define ZORVIK_PICKS(a, b) (a), Z, (b), Z, (a) + 1, Z, (b) + 1, Z, (a) + 2, Z, (b) + 2, Z, Z, Z, Z, Z
alignas(64) constexpr uint8_t NarrowPicks[64] = {ZORVIK_PICKS(0, 3), ZORVIK_PICKS(6, 9), ZORVIK_PICKS(0, 3),
                                                 ZORVIK_PICKS(6, 9)};
alignas(64) constexpr uint8_t WidePicks[64] = {ZORVIK_PICKS(0, 0), ZORVIK_PICKS(3, 3), ZORVIK_PICKS(0, 0),
                                               ZORVIK_PICKS(3, 3)};
#undef ZORVIK_PICKS

}  // namespace
}  // namespace zorvik

#endif  // ZORVIK_RESAMPLE_PASSES_SHARED

HWY_BEFORE_NAMESPACE();
namespace zorvik {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR

// Highway's fallback for processors without the vectors above (with this
// compiler its one-lane target, which lacks the byte shuffles): the same
// sums over the same layouts, one product at a time.

void HorizontalRow(const uint8_t* source, const VectorTaps& taps, int first, int last, uint8_t* out)
{
    const uint8_t* picks = taps.wide ? WidePicks : NarrowPicks;
    const int steps = taps.steps;
    WindowScratch scratch(taps.windowBytes);
    uint8_t* spare = scratch.Data();
    for (int x = first; x < last; ++x, out += 3) {
        const uint8_t* window = ColumnWindow(source, taps, static_cast<std::size_t>(x), spare);
        const int16_t* weights = taps.weights.data() + static_cast<std::size_t>(x) * steps * 16;
        int32_t sums[3] = {};
        for (int step = 0; step < steps; ++step, window += taps.stride, weights += 16)
            for (int block = 0; block < 2; ++block)
                for (int c = 0; c < 3; ++c) {
                    const uint8_t* pick = picks + 16 * block + 4 * c;
                    const int16_t* w = weights + 8 * block + 2 * c;
                    sums[c] += window[pick[0]] * w[0] + window[pick[2]] * w[1];
                }
        for (int c = 0; c < 3; ++c)
            out[c] = ClampToByte(sums[c]);
    }
}

void VerticalRow(const RowPair* pairs, int count, std::size_t bytes, uint8_t* out)
{
    for (std::size_t at = 0; at < bytes; ++at) {
        int32_t sum = 0;
        for (int p = 0; p < count; ++p) {
            const int32_t first = static_cast<int16_t>(pairs[p].weights & 0xFFFF);
            const int32_t second = pairs[p].weights >> 16;
            sum += pairs[p].first[at] * first + pairs[p].second[at] * second;
        }
        out[at] = ClampToByte(sum);
    }
}

std::size_t VectorBytes() { return 1; }

#else

// The horizontal pass's loads (ColumnSum, by target): a step reads one
// 16-byte window into two 128-bit blocks; AVX2 holds one step per vector and
// AVX-512 two. Every other target takes a step a block at a time, even where
// its vectors are longer (SVE), since a column has only a few steps.

using D32x4 = hn::Full128<int32_t>;

#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL

// One column's four sums (blue, green, red, nothing), each over every tap.
inline hn::Vec<D32x4> ColumnSum(const uint8_t* window, const int16_t* weights, int steps,
                                std::ptrdiff_t stride, const uint8_t* picks)
{
    const D32x4 d32x4;
    const hn::Full512<uint8_t> d8;
    const hn::Full512<int16_t> d16;
    const hn::Full512<int32_t> d32;
    const hn::Full256<uint8_t> h8;
    const hn::Full256<int16_t> h16;
    const hn::Full256<int32_t> h32;
    const auto pick = hn::Load(d8, picks);
    auto sum = hn::Zero(d32), other = hn::Zero(d32);
    int step = 0;
    for (; step + 2 <= steps; step += 2, window += 2 * stride, weights += 32) {
        const auto pixels = hn::Combine(d8, hn::LoadDup128(h8, window + stride), hn::LoadDup128(h8, window));
        sum = hn::ReorderWidenMulAccumulate(d32, hn::BitCast(d16, hn::TableLookupBytesOr0(pixels, pick)),
                                            hn::LoadU(d16, weights), sum, other);
    }
    const auto whole = hn::RearrangeToOddPlusEven(sum, other);
    auto half = hn::Add(hn::LowerHalf(h32, whole), hn::UpperHalf(h32, whole));
    if (step < steps) {
        auto last = hn::Zero(h32), lastOther = hn::Zero(h32);
        const auto pixels = hn::LoadDup128(h8, window);
        last = hn::ReorderWidenMulAccumulate(
            h32, hn::BitCast(h16, hn::TableLookupBytesOr0(pixels, hn::Load(h8, picks))),
            hn::LoadU(h16, weights), last, lastOther);
        half = hn::Add(half, hn::RearrangeToOddPlusEven(last, lastOther));
    }
    return hn::Add(hn::LowerHalf(d32x4, half), hn::UpperHalf(d32x4, half));
}

#else

#if HWY_TARGET == HWY_AVX2
using DSums = hn::Full256<int32_t>;
#else
using DSums = D32x4;
#endif

// A column's sums over its steps, before Total adds them up: with AVX2 the
// lower block holds those of each step's first taps, the upper block those
// of the next ones; elsewhere one block holds both.
HWY_INLINE hn::Vec<DSums> ColumnSums(const uint8_t* window, const int16_t* weights, int steps,
                                     std::ptrdiff_t stride, const uint8_t* picks)
{
#if HWY_TARGET == HWY_AVX2
    const hn::Full256<uint8_t> d8;
    const hn::Full256<int16_t> d16;
    const DSums d32;
    const auto pick = hn::Load(d8, picks);
    auto sum = hn::Zero(d32), other = hn::Zero(d32);
    for (int step = 0; step < steps; ++step, window += stride, weights += 16) {
        const auto pixels = hn::LoadDup128(d8, window);
        sum = hn::ReorderWidenMulAccumulate(d32, hn::BitCast(d16, hn::TableLookupBytesOr0(pixels, pick)),
                                            hn::LoadU(d16, weights), sum, other);
    }
#else
    const hn::Full128<uint8_t> d8;
    const hn::Full128<int16_t> d16;
    const DSums d32;
    const auto first = hn::Load(d8, picks), second = hn::Load(d8, picks + 16);
    auto sum = hn::Zero(d32), other = hn::Zero(d32);
    for (int step = 0; step < steps; ++step, window += stride, weights += 16) {
        const auto pixels = hn::LoadU(d8, window);
        sum = hn::ReorderWidenMulAccumulate(d32, hn::BitCast(d16, hn::TableLookupBytesOr0(pixels, first)),
                                            hn::LoadU(d16, weights), sum, other);
        sum = hn::ReorderWidenMulAccumulate(d32, hn::BitCast(d16, hn::TableLookupBytesOr0(pixels, second)),
                                            hn::LoadU(d16, weights + 8), sum, other);
    }
#endif
    return hn::RearrangeToOddPlusEven(sum, other);
}

// The four sums (blue, green, red, nothing) of ColumnSums, each over every
// tap.
HWY_INLINE hn::Vec<D32x4> Total(hn::Vec<DSums> sums)
{
#if HWY_TARGET == HWY_AVX2
    const D32x4 d32x4;
    return hn::Add(hn::LowerHalf(d32x4, sums), hn::UpperHalf(d32x4, sums));
#else
    return sums;
#endif
}

// One column's four sums (blue, green, red, nothing), each over every tap.
inline hn::Vec<D32x4> ColumnSum(const uint8_t* window, const int16_t* weights, int steps,
                                std::ptrdiff_t stride, const uint8_t* picks)
{
    return Total(ColumnSums(window, weights, steps, stride, picks));
}

#endif

#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4

// On these two x86 targets HorizontalRow narrows four neighbouring columns
// to bytes together and stores them at once: 13 operations instead of four
// columns' 24 with AVX2, 11 instead of 16 with SSE4, in the pass that takes
// most of a resize's time.

// Four neighbouring columns' sums (ColumnSums) to 12 bytes at `out`; 4 more
// bytes after them are written too.
HWY_INLINE void StoreFour(hn::Vec<DSums> a, hn::Vec<DSums> b, hn::Vec<DSums> c, hn::Vec<DSums> d,
                          uint8_t* out)
{
    const hn::Full128<uint8_t> d8;
    const hn::Repartition<int16_t, DSums> d16;
#if HWY_TARGET == HWY_AVX2
    const DSums d32;
    // a's totals in the lower block, b's in the upper; c and d the same.
    const auto ab =
        hn::ShiftRight<16>(hn::Add(hn::ConcatLowerLower(d32, b, a), hn::ConcatUpperUpper(d32, b, a)));
    const auto cd =
        hn::ShiftRight<16>(hn::Add(hn::ConcatLowerLower(d32, d, c), hn::ConcatUpperUpper(d32, d, c)));
    // In 16 bits a, c | b, d (packssdw works within blocks), then the bytes
    // of a, c, b, d, clamped.
    const auto bytes = hn::DemoteTo(d8, hn::ReorderDemote2To(d16, ab, cd));
    alignas(16) static constexpr uint8_t Order[16] = {0, 1, 2, 8, 9, 10, 4, 5, 6, 12, 13, 14, 3, 7, 11, 15};
#else
    const hn::Full64<uint8_t> d8x8;
    // The bytes of a, b, c, d, clamped.
    const auto ab = hn::ReorderDemote2To(d16, hn::ShiftRight<16>(a), hn::ShiftRight<16>(b));
    const auto cd = hn::ReorderDemote2To(d16, hn::ShiftRight<16>(c), hn::ShiftRight<16>(d));
    const auto bytes = hn::Combine(d8, hn::DemoteTo(d8x8, cd), hn::DemoteTo(d8x8, ab));
    alignas(16) static constexpr uint8_t Order[16] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 3, 7, 11, 15};
#endif
    // Each pixel's blue, green and red, without the fourth lane's byte.
    hn::StoreU(hn::TableLookupBytes(bytes, hn::Load(d8, Order)), d8, out);
}

#endif

// Destination columns [first, last) of one source row; writes one byte past
// the last pixel.
void HorizontalRow(const uint8_t* source, const VectorTaps& taps, int first, int last, uint8_t* out)
{
    const hn::Rebind<uint8_t, D32x4> d8x4;
    const uint8_t* picks = taps.wide ? WidePicks : NarrowPicks;
    const int steps = taps.steps;
    const std::ptrdiff_t stride = taps.stride;
    const int16_t* weights = taps.weights.data();
    const std::ptrdiff_t weightsPerColumn = std::ptrdiff_t{steps} * 16;
    WindowScratch scratch(taps.windowBytes);
    uint8_t* spare = scratch.Data();
    // One column at `out`.
    const auto column = [&](int x, uint8_t* out) {
        const uint8_t* window = ColumnWindow(source, taps, static_cast<std::size_t>(x), spare);
        const auto sum = ColumnSum(window, weights + x * weightsPerColumn, steps, stride, picks);
        // The sums shifted fit 16 bits; the demotion clamps them to bytes.
        hn::StoreU(hn::DemoteTo(d8x4, hn::ShiftRight<16>(sum)), d8x4, out);
    };
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
    const int32_t* start = taps.start.data();
    // The columns with a step count known when compiled (0: taps.steps), so
    // that the steps of the four columns are unrolled into one sequence.
    const auto run = [&](auto fixed) {
        const int n = fixed.value != 0 ? fixed.value : steps;
        const std::ptrdiff_t perColumn = std::ptrdiff_t{n} * 16;
        const auto sums = [&](int x) {
            return ColumnSums(source + start[x], weights + x * perColumn, n, stride, picks);
        };
        int x = first;
        while (x < last) {
            // Four columns at once when their windows are in the row and
            // their store of 16 bytes ends before the row's spare byte does.
            if (x + 5 <= last && (start[x] | start[x + 1] | start[x + 2] | start[x + 3]) >= 0) {
                StoreFour(sums(x), sums(x + 1), sums(x + 2), sums(x + 3), out);
                x += 4, out += 12;
            } else {
                column(x, out);
                ++x, out += 3;
            }
        }
    };
    switch (steps) {
    case 1: run(std::integral_constant<int, 1>()); break;
    case 2: run(std::integral_constant<int, 2>()); break;
    case 3: run(std::integral_constant<int, 3>()); break;
    case 4: run(std::integral_constant<int, 4>()); break;
    default: run(std::integral_constant<int, 0>()); break;
    }
#else
    for (int x = first; x < last; ++x, out += 3)
        column(x, out);
#endif
}

#if HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL

// The vertical pass on x86: here Highway's interleaves and its demotion of
// two vectors of 32 bits to one of 16 (packssdw) both work within each
// 128-bit block, so the bytes of the two rows are interleaved with zeros into
// 16-bit pairs, and the demotion followed by one byte shuffle per block puts
// them back in order. Half the steps of the portable version below (1.07
// times as fast a whole resize with AVX2, bench/RESULTS.md).

using DV8 = hn::ScalableTag<uint8_t>;
using DV16 = hn::Repartition<int16_t, DV8>;
using DV32 = hn::Repartition<int32_t, DV8>;
using V32 = hn::Vec<DV32>;

// Vectors of bytes per step: two with AVX2 (64 bytes, as rows are padded to
// 64) and SSE4, which keep their sums in 8 of their 16 registers; one with
// AVX-512. The sums are kept in arrays indexed by constants: GCC 12 keeps
// those in registers, while named sums cost it a copy of each one every
// step, and with two vectors a step, spills.
constexpr int VerticalVectors = HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL ? 1 : 2;

// Adds one vector of bytes of a pair of rows times the pair's weights to
// sums[0..3] (others: their partners for the multiply-add). Lane m of
// sums[i] holds byte 4 i + m of each block.
HWY_INLINE void AddPair(const uint8_t* first, const uint8_t* second, hn::Vec<DV16> w, V32* sums, V32* others)
{
    const DV8 d8;
    const hn::Repartition<uint16_t, DV8> du16;
    const DV16 di16;
    const DV32 di32;
    const auto zero = hn::Zero(d8);
    const auto a = hn::LoadU(d8, first);
    const auto b = hn::LoadU(d8, second);
    const auto low = hn::InterleaveLower(a, b), high = hn::InterleaveUpper(d8, a, b);
    const auto pairsOf = [&](auto v) { return hn::BitCast(di16, v); };
    sums[0] =
        hn::ReorderWidenMulAccumulate(di32, pairsOf(hn::ZipLower(du16, low, zero)), w, sums[0], others[0]);
    sums[1] =
        hn::ReorderWidenMulAccumulate(di32, pairsOf(hn::ZipUpper(du16, low, zero)), w, sums[1], others[1]);
    sums[2] =
        hn::ReorderWidenMulAccumulate(di32, pairsOf(hn::ZipLower(du16, high, zero)), w, sums[2], others[2]);
    sums[3] =
        hn::ReorderWidenMulAccumulate(di32, pairsOf(hn::ZipUpper(du16, high, zero)), w, sums[3], others[3]);
}

// The bytes of AddPair's sums, clamped, in order at `out`.
HWY_INLINE void StoreSums(const V32* sums, const V32* others, uint8_t* out)
{
    const DV8 d8;
    const hn::Repartition<uint16_t, DV8> du16;
    const DV16 di16;
    // Bytes 0, 2, .. 14 of each block, then 1, 3, .. 15.
    alignas(64) static constexpr uint8_t Unzip[64] = {0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15,
                                                      0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15,
                                                      0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15,
                                                      0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15};
    const auto shifted = [&](int i) {
        return hn::ShiftRight<16>(hn::RearrangeToOddPlusEven(sums[i], others[i]));
    };
    // Bytes 0 to 7 of each block, then 8 to 15, clamped to bytes.
    const auto clamp = [&](auto v) {
        return hn::BitCast(du16, hn::Min(hn::Max(v, hn::Zero(di16)), hn::Set(di16, 255)));
    };
    const auto first = clamp(hn::ReorderDemote2To(di16, shifted(0), shifted(1)));
    const auto second = clamp(hn::ReorderDemote2To(di16, shifted(2), shifted(3)));
    const auto mixed = hn::BitCast(d8, hn::Or(first, hn::ShiftLeft<8>(second)));
    hn::StoreU(hn::TableLookupBytes(mixed, hn::Load(d8, Unzip)), d8, out);
}

// One destination row from pairs of rows of the horizontal pass; `bytes` is
// a multiple of VerticalVectors vectors.
void VerticalRow(const RowPair* pairs, int count, std::size_t bytes, uint8_t* out)
{
    const DV16 di16;
    const DV32 di32;
    const std::size_t lanes = hn::Lanes(DV8());
    for (std::size_t at = 0; at < bytes; at += VerticalVectors * lanes) {
        V32 sums[4 * VerticalVectors], others[4 * VerticalVectors];
        for (int i = 0; i < 4 * VerticalVectors; ++i)
            sums[i] = others[i] = hn::Zero(di32);
        for (int p = 0; p < count; ++p) {
            const auto w = hn::BitCast(di16, hn::Set(di32, pairs[p].weights));
            AddPair(pairs[p].first + at, pairs[p].second + at, w, sums, others);
            if constexpr (VerticalVectors == 2)
                AddPair(pairs[p].first + at + lanes, pairs[p].second + at + lanes, w, sums + 4, others + 4);
        }
        StoreSums(sums, others, out + at);
        if constexpr (VerticalVectors == 2)
            StoreSums(sums + 4, others + 4, out + at + lanes);
    }
}

#else

// One destination row from pairs of rows of the horizontal pass; `bytes` is
// a multiple of the vector's bytes.
//
// Each 32-bit lane pairs a byte of the first row with the same byte of the
// second in its two 16-bit halves, for one multiply-add with the pair's
// weights. Byte 4 m + k of a vector goes to lane m of sums[k]: the bytes are
// split by their place in the 16-bit and 32-bit lanes with shifts, masks and
// odd/even blends, which keep every lane where it was on every target, so the
// bytes are put back together the same way.
void VerticalRow(const RowPair* pairs, int count, std::size_t bytes, uint8_t* out)
{
    const hn::ScalableTag<uint8_t> d8;
    const hn::Repartition<uint16_t, decltype(d8)> du16;
    const hn::Repartition<uint32_t, decltype(d8)> du32;
    const hn::Repartition<int16_t, decltype(d8)> di16;
    const hn::Repartition<int32_t, decltype(d8)> di32;
    const std::size_t lanes = hn::Lanes(d8);
    const auto lowBytes = hn::Set(du16, 0x00FF);
    // Pairs the 16-bit lanes of `first` and `second` that start 32-bit lanes
    // (starts) or end them (ends).
    const auto starts = [&](auto first, auto second) {
        return hn::BitCast(
            di16, hn::OddEven(hn::BitCast(du16, hn::ShiftLeft<16>(hn::BitCast(du32, second))), first));
    };
    const auto ends = [&](auto first, auto second) {
        return hn::BitCast(
            di16, hn::OddEven(second, hn::BitCast(du16, hn::ShiftRight<16>(hn::BitCast(du32, first)))));
    };
    for (std::size_t at = 0; at < bytes; at += lanes) {
        auto sum0 = hn::Zero(di32), sum1 = sum0, sum2 = sum0, sum3 = sum0;
        auto other0 = sum0, other1 = sum0, other2 = sum0, other3 = sum0;
        for (int p = 0; p < count; ++p) {
            const auto w = hn::BitCast(di16, hn::Set(di32, pairs[p].weights));
            const auto a = hn::BitCast(du16, hn::LoadU(d8, pairs[p].first + at));
            const auto b = hn::BitCast(du16, hn::LoadU(d8, pairs[p].second + at));
            const auto aEven = hn::And(a, lowBytes), bEven = hn::And(b, lowBytes);
            const auto aOdd = hn::ShiftRight<8>(a), bOdd = hn::ShiftRight<8>(b);
            sum0 = hn::ReorderWidenMulAccumulate(di32, starts(aEven, bEven), w, sum0, other0);
            sum1 = hn::ReorderWidenMulAccumulate(di32, starts(aOdd, bOdd), w, sum1, other1);
            sum2 = hn::ReorderWidenMulAccumulate(di32, ends(aEven, bEven), w, sum2, other2);
            sum3 = hn::ReorderWidenMulAccumulate(di32, ends(aOdd, bOdd), w, sum3, other3);
        }
        // Bytes 4 m and 4 m + 2 side by side in 16-bit lanes, then 4 m + 1
        // and 4 m + 3; the sums shifted fit 16 bits.
        const auto shifted = [&](auto sum, auto other) {
            return hn::BitCast(du32, hn::ShiftRight<16>(hn::RearrangeToOddPlusEven(sum, other)));
        };
        const auto join = [&](auto low, auto high) {
            const auto both = hn::BitCast(
                di16, hn::OddEven(hn::BitCast(du16, hn::ShiftLeft<16>(high)), hn::BitCast(du16, low)));
            return hn::BitCast(du16, hn::Min(hn::Max(both, hn::Zero(di16)), hn::Set(di16, 255)));
        };
        const auto even = join(shifted(sum0, other0), shifted(sum2, other2));
        const auto odd = join(shifted(sum1, other1), shifted(sum3, other3));
        hn::StoreU(hn::BitCast(d8, hn::Or(even, hn::ShiftLeft<8>(odd))), d8, out + at);
    }
}

#endif  // x86

// Bytes of the vectors VerticalRow works in.
std::size_t VectorBytes() { return hn::Lanes(hn::ScalableTag<uint8_t>()); }

#endif  // HWY_TARGET == HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace zorvik
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zorvik {
namespace {

HWY_EXPORT(HorizontalRow);
HWY_EXPORT(VerticalRow);
HWY_EXPORT(VectorBytes);

// Rows of the horizontal pass, kept by source row index modulo the number of
// slots. With more slots than the widest spread of indices in any vertical
// list, all rows one destination row needs are held at once, and as the
// lists move down the picture each row is computed about once.
class RowCache {
public:
    RowCache(int slotCount, std::size_t stride)
        : stride_(stride), rows_(static_cast<std::size_t>(slotCount) * stride, 0), held_(slotCount, -1)
    {
    }

    void Forget() { std::fill(held_.begin(), held_.end(), -1); }

    // The slot for `row`, and whether it must be (re)computed.
    uint8_t* Slot(int row, bool& missing)
    {
        const std::size_t slot = static_cast<std::size_t>(row) % held_.size();
        missing = held_[slot] != row;
        held_[slot] = row;
        return rows_.data() + slot * stride_;
    }

private:
    std::size_t stride_;
    std::vector<uint8_t> rows_;  // zero-filled: the padding past a row's pixels is never unset
    std::vector<int> held_;      // source row in each slot, -1 for none
};

int SlotsNeeded(const WeightTable& vertical)
{
    int spread = 0;
    for (const ContributorList& list : vertical) {
        const auto items = list.Contributors();
        if (items.empty())
            continue;
        const auto [low, high] = std::minmax_element(
            items.begin(), items.end(),
            [](const Contributor& a, const Contributor& b) { return a.SourceIndex < b.SourceIndex; });
        spread = std::max(spread, high->SourceIndex - low->SourceIndex);
    }
    return spread + 1;
}

bool VerticalUsable(const WeightTable& vertical)
{
    for (const ContributorList& list : vertical) {
        if (!WeightsSumInBounds(list))
            return false;
        for (const Contributor& item : list.Contributors()) {
            int16_t a = 0, b = 0;
            if (!SplitWeight(item.Weight, a, b))
                return false;
        }
    }
    return true;
}

// Both passes, strip by strip: horizontalRow(sourceRow, first, last, out)
// fills a row of the cache, verticalRow(rows, weights, bytes, out) one row of
// the staging buffer.
// Rows are padded to whole multiples of `block` bytes.
template <typename Horizontal, typename Vertical>
void RunPasses(const Bitmap& source, Bitmap& dest, const WeightTable& vertical, std::size_t block,
               Horizontal horizontalRow, Vertical verticalRow)
{
    const int destWidth = dest.Width();
    const int destHeight = dest.Height();
    const int slotCount = SlotsNeeded(vertical);
    const int fitting = static_cast<int>(RowCacheBudget / 3 / static_cast<std::size_t>(slotCount)) - Block;
    const int stripWidth = std::clamp(fitting, 1, destWidth);
    const std::size_t stride = PaddedBytes(stripWidth, block);

    RowCache cache(slotCount, stride);
    std::vector<uint8_t> staging(stride);
    std::vector<const uint8_t*> rows;
    std::vector<int32_t> weights;

    const uint8_t* sourceRow0 = source.ScanLine(0);
    const std::ptrdiff_t sourceStep = source.RowDistance();
    uint8_t* destRow0 = dest.ScanLine(0);
    const std::ptrdiff_t destStep = dest.RowDistance();

    for (int first = 0; first < destWidth; first += stripWidth) {
        const int last = std::min(destWidth, first + stripWidth);
        const std::size_t bytes = PaddedBytes(last - first, block);
        cache.Forget();
        for (int y = 0; y < destHeight; ++y) {
            rows.clear();
            weights.clear();
            for (const Contributor& item : vertical[static_cast<std::size_t>(y)].Contributors()) {
                bool missing = false;
                uint8_t* row = cache.Slot(item.SourceIndex, missing);
                if (missing)
                    horizontalRow(sourceRow0 + item.SourceIndex * sourceStep, first, last, row);
                rows.push_back(row);
                weights.push_back(item.Weight);
            }
            verticalRow(rows, weights, bytes, staging.data());
            std::memcpy(destRow0 + y * destStep + 3 * first, staging.data(),
                        3 * static_cast<std::size_t>(last - first));
        }
    }
}

// The passes with the plain loops.
void RunPlain(const Bitmap& source, Bitmap& dest, const WeightTable& horizontal, const WeightTable& vertical)
{
    const Taps taps = FlattenTaps(horizontal);
    RunPasses(
        source, dest, vertical, Block,
        [&](const uint8_t* row, int first, int last, uint8_t* out) {
            HorizontalRowPlain(row, taps, first, last, out);
        },
        [&](const std::vector<const uint8_t*>& rows, const std::vector<int32_t>& weights, std::size_t bytes,
            uint8_t* out) {
            VerticalRowPlain(rows.data(), weights.data(), static_cast<int>(rows.size()), bytes, out);
        });
}

}  // namespace

void ResampleTwoPass(const Bitmap& source, Bitmap& dest, const WeightTable& horizontal,
                     const WeightTable& vertical)
{
    ChosenSimdTarget();  // applies ZORVIK_SIMD before the first dispatch
    const VectorTaps taps = MakeVectorTaps(horizontal, source.Width());
    if (!taps.usable || !VerticalUsable(vertical)) {
        RunPlain(source, dest, horizontal, vertical);
        return;
    }
    // Rows padded to whole vectors, and never less than the plain loops'
    // block, so that the bytes of a row do not depend on the target.
    const std::size_t block = std::max<std::size_t>(Block, HWY_DYNAMIC_DISPATCH(VectorBytes)());
    const auto horizontalRow = HWY_DYNAMIC_DISPATCH(HorizontalRow);
    const auto verticalRow = HWY_DYNAMIC_DISPATCH(VerticalRow);
    std::vector<RowPair> pairs;
    RunPasses(
        source, dest, vertical, block,
        [&](const uint8_t* row, int first, int last, uint8_t* out) {
            horizontalRow(row, taps, first, last, out);
        },
        [&](const std::vector<const uint8_t*>& rows, const std::vector<int32_t>& weights, std::size_t bytes,
            uint8_t* out) {
            PairRows(rows, weights, pairs);
            verticalRow(pairs.data(), static_cast<int>(pairs.size()), bytes, out);
        });
}

void ResampleTwoPassPlain(const Bitmap& source, Bitmap& dest, const WeightTable& horizontal,
                          const WeightTable& vertical)
{
    RunPlain(source, dest, horizontal, vertical);
}

}  // namespace zorvik

#endif  // HWY_ONCE
