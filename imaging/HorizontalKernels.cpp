// The horizontal pass's vector kernel: written once on Highway, compiled for
// each of its targets (this file is included again for each) and chosen at
// run time; the code after HWY_ONCE is compiled once.
#include "imaging/HorizontalKernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/HorizontalKernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "imaging/SimdTargets.h"

#ifndef ZORVIK_HORIZONTAL_KERNELS_SHARED
#define ZORVIK_HORIZONTAL_KERNELS_SHARED

#include <cstring>
#include <type_traits>
#include <vector>

namespace zorvik {
namespace {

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

#endif  // ZORVIK_HORIZONTAL_KERNELS_SHARED

HWY_BEFORE_NAMESPACE();
namespace zorvik {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR

// Highway's fallback for processors without vectors (with this compiler its
// one-lane target, which lacks the byte shuffles): the same sums over the
// same layout, one product at a time.
void HorizontalRow(const uint8_t* source, const WeightLayout& layout, int first, int last, uint8_t* out,
                   int32_t bias)
{
    const VectorTaps& taps = layout.across;
    const uint8_t* picks = taps.wide ? WidePicks : NarrowPicks;
    const int steps = taps.steps;
    WindowScratch scratch(taps.windowBytes);
    uint8_t* spare = scratch.Data();
    for (int x = first; x < last; ++x, out += 3) {
        const uint8_t* window = ColumnWindow(source, taps, static_cast<std::size_t>(x), spare);
        const int16_t* weights = taps.weights.data() + static_cast<std::size_t>(x) * steps * 16;
        int32_t sums[3] = {bias, bias, bias};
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

#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4

// What ColumnSums misses in a column of WeightLayout::acrossFixed: 65536
// times the pixels of its taps whose weights were kept less 65536, from the
// window at `window` (fixAt past the column's first) and the column's 32
// fixPicks, in ColumnSums' lanes.
HWY_INLINE hn::Vec<DSums> Fix(const uint8_t* window, const uint8_t* picks)
{
    const DSums d32;
#if HWY_TARGET == HWY_AVX2
    const hn::Full256<uint8_t> d8;
    return hn::BitCast(d32, hn::TableLookupBytesOr0(hn::LoadDup128(d8, window), hn::LoadU(d8, picks)));
#else
    const hn::Full128<uint8_t> d8;
    const auto pixels = hn::LoadU(d8, window);
    return hn::Add(hn::BitCast(d32, hn::TableLookupBytesOr0(pixels, hn::LoadU(d8, picks))),
                   hn::BitCast(d32, hn::TableLookupBytesOr0(pixels, hn::LoadU(d8, picks + 16))));
#endif
}

// ColumnSums of four neighbouring columns in one loop over their steps, for
// step counts known only at run time (strong shrinks: 160 pixels from 1000
// or more take 7 to 12 steps). One loop per column spent about as much on
// counting, branching and register copies as on the sums; here the four
// columns share them, and each column's sum takes its steps in the same
// order as ColumnSums.
// With fixAt, the columns' Fix is added too.
HWY_INLINE void FourColumnSums(const uint8_t* source, const int32_t* start, const int16_t* weights,
                               std::ptrdiff_t perColumn, int steps, std::ptrdiff_t stride,
                               const uint8_t* picks, const int32_t* fixAt, const uint8_t* fixPicks,
                               hn::Vec<DSums>* sums)
{
    const DSums d32;
#if HWY_TARGET == HWY_AVX2
    const hn::Full256<uint8_t> d8;
    const hn::Full256<int16_t> d16;
    const auto pick = hn::Load(d8, picks);
    const auto add = [&](const uint8_t* window, const int16_t* w, hn::Vec<DSums>& sum,
                         hn::Vec<DSums>& other) {
        const auto pixels = hn::LoadDup128(d8, window);
        sum = hn::ReorderWidenMulAccumulate(d32, hn::BitCast(d16, hn::TableLookupBytesOr0(pixels, pick)),
                                            hn::LoadU(d16, w), sum, other);
    };
#else
    const hn::Full128<uint8_t> d8;
    const hn::Full128<int16_t> d16;
    const auto first = hn::Load(d8, picks), second = hn::Load(d8, picks + 16);
    const auto add = [&](const uint8_t* window, const int16_t* w, hn::Vec<DSums>& sum,
                         hn::Vec<DSums>& other) {
        const auto pixels = hn::LoadU(d8, window);
        sum = hn::ReorderWidenMulAccumulate(d32, hn::BitCast(d16, hn::TableLookupBytesOr0(pixels, first)),
                                            hn::LoadU(d16, w), sum, other);
        sum = hn::ReorderWidenMulAccumulate(d32, hn::BitCast(d16, hn::TableLookupBytesOr0(pixels, second)),
                                            hn::LoadU(d16, w + 8), sum, other);
    };
#endif
    const uint8_t* w0 = source + start[0];
    const uint8_t* w1 = source + start[1];
    const uint8_t* w2 = source + start[2];
    const uint8_t* w3 = source + start[3];
    const int16_t* k0 = weights;
    auto s0 = hn::Zero(d32), s1 = s0, s2 = s0, s3 = s0;
    auto o0 = s0, o1 = s0, o2 = s0, o3 = s0;
    for (int step = 0; step < steps; ++step, k0 += 16) {
        const std::ptrdiff_t at = step * stride;
        add(w0 + at, k0, s0, o0);
        add(w1 + at, k0 + perColumn, s1, o1);
        add(w2 + at, k0 + 2 * perColumn, s2, o2);
        add(w3 + at, k0 + 3 * perColumn, s3, o3);
    }
    sums[0] = hn::RearrangeToOddPlusEven(s0, o0);
    sums[1] = hn::RearrangeToOddPlusEven(s1, o1);
    sums[2] = hn::RearrangeToOddPlusEven(s2, o2);
    sums[3] = hn::RearrangeToOddPlusEven(s3, o3);
    if (fixAt != nullptr) {
        sums[0] = hn::Add(sums[0], Fix(w0 + fixAt[0], fixPicks));
        sums[1] = hn::Add(sums[1], Fix(w1 + fixAt[1], fixPicks + 32));
        sums[2] = hn::Add(sums[2], Fix(w2 + fixAt[2], fixPicks + 64));
        sums[3] = hn::Add(sums[3], Fix(w3 + fixAt[3], fixPicks + 96));
    }
}

#endif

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

// Four neighbouring columns' sums (ColumnSums) plus `bias` to 12 bytes at
// `out`; 4 more bytes after them are written too.
HWY_INLINE void StoreFour(hn::Vec<DSums> a, hn::Vec<DSums> b, hn::Vec<DSums> c, hn::Vec<DSums> d,
                          hn::Vec<DSums> bias, uint8_t* out)
{
    const hn::Full128<uint8_t> d8;
    const hn::Repartition<int16_t, DSums> d16;
#if HWY_TARGET == HWY_AVX2
    const DSums d32;
    // a's totals in the lower block, b's in the upper; c and d the same.
    const auto ab = hn::ShiftRight<16>(
        hn::Add(hn::Add(hn::ConcatLowerLower(d32, b, a), hn::ConcatUpperUpper(d32, b, a)), bias));
    const auto cd = hn::ShiftRight<16>(
        hn::Add(hn::Add(hn::ConcatLowerLower(d32, d, c), hn::ConcatUpperUpper(d32, d, c)), bias));
    // In 16 bits a, c | b, d (packssdw works within blocks), then the bytes
    // of a, c, b, d, clamped.
    const auto bytes = hn::DemoteTo(d8, hn::ReorderDemote2To(d16, ab, cd));
    alignas(16) static constexpr uint8_t Order[16] = {0, 1, 2, 8, 9, 10, 4, 5, 6, 12, 13, 14, 3, 7, 11, 15};
#else
    const hn::Full64<uint8_t> d8x8;
    // The bytes of a, b, c, d, clamped.
    const auto ab =
        hn::ReorderDemote2To(d16, hn::ShiftRight<16>(hn::Add(a, bias)), hn::ShiftRight<16>(hn::Add(b, bias)));
    const auto cd =
        hn::ReorderDemote2To(d16, hn::ShiftRight<16>(hn::Add(c, bias)), hn::ShiftRight<16>(hn::Add(d, bias)));
    const auto bytes = hn::Combine(d8, hn::DemoteTo(d8x8, cd), hn::DemoteTo(d8x8, ab));
    alignas(16) static constexpr uint8_t Order[16] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 3, 7, 11, 15};
#endif
    // Each pixel's blue, green and red, without the fourth lane's byte.
    hn::StoreU(hn::TableLookupBytes(bytes, hn::Load(d8, Order)), d8, out);
}

#endif

// What the columns of one row read.
struct RowWork {
    const uint8_t* source;
    const VectorTaps* taps;
    const uint8_t* picks;
    const int16_t* weights;
    int steps;
    std::ptrdiff_t stride;
    const int32_t* fixAt;  // null: no fixes
    const uint8_t* fixPicks;
    uint8_t* spare;  // WindowScratch of taps->windowBytes
    int32_t bias;
};

// Column x at `out`, and one more byte.
HWY_INLINE void OneColumn(const RowWork& work, int x, uint8_t* out)
{
    const hn::Rebind<uint8_t, D32x4> d8x4;
    const uint8_t* window = ColumnWindow(work.source, *work.taps, static_cast<std::size_t>(x), work.spare);
    const int16_t* weights = work.weights + std::ptrdiff_t{x} * work.steps * 16;
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
    auto sums = ColumnSums(window, weights, work.steps, work.stride, work.picks);
    if (work.fixAt != nullptr)
        sums = hn::Add(sums, Fix(window + work.fixAt[x], work.fixPicks + std::ptrdiff_t{32} * x));
    const auto sum = hn::Add(Total(sums), hn::Set(D32x4(), work.bias));
#else
    const auto sum =
        hn::Add(ColumnSum(window, weights, work.steps, work.stride, work.picks), hn::Set(D32x4(), work.bias));
#endif
    // The sums shifted fit 16 bits; the demotion clamps them to bytes.
    hn::StoreU(hn::DemoteTo(d8x4, hn::ShiftRight<16>(sum)), d8x4, out);
}

#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4

// Columns [first, last), four at a time where they can, with a step count
// known when compiled (Fixed; 0: work.steps), so that the steps of the four
// columns are unrolled into one sequence, and with fixes or without. One
// function for each, so that each gets its registers to itself.
template <int Fixed, bool Fixing>
HWY_NOINLINE void FourColumns(const RowWork& work, int first, int last, uint8_t* out)
{
    const int n = Fixed != 0 ? Fixed : work.steps;
    const std::ptrdiff_t perColumn = std::ptrdiff_t{n} * 16;
    const uint8_t* source = work.source;
    const int32_t* start = work.taps->start.data();
    const int16_t* weights = work.weights;
    const std::ptrdiff_t stride = work.stride;
    const uint8_t* picks = work.picks;
    const int32_t* fixAt = work.fixAt;
    const uint8_t* fixPicks = work.fixPicks;
    const auto biases = hn::Set(DSums(), work.bias);
    const auto sums = [&](int x) {
        const uint8_t* window = source + start[x];
        const auto sum = ColumnSums(window, weights + x * perColumn, n, stride, picks);
        if constexpr (Fixing)
            return hn::Add(sum, Fix(window + fixAt[x], fixPicks + std::ptrdiff_t{32} * x));
        else
            return sum;
    };
    int x = first;
    while (x < last) {
        // Four columns at once when their windows are in the row and their
        // store of 16 bytes ends before the row's spare byte does.
        if (x + 5 <= last && (start[x] | start[x + 1] | start[x + 2] | start[x + 3]) >= 0) {
            if constexpr (Fixed != 0) {
                StoreFour(sums(x), sums(x + 1), sums(x + 2), sums(x + 3), biases, out);
            } else {
                hn::Vec<DSums> four[4];
                FourColumnSums(source, start + x, weights + x * perColumn, perColumn, n, stride, picks,
                               Fixing ? fixAt + x : nullptr,
                               Fixing ? fixPicks + std::ptrdiff_t{32} * x : nullptr, four);
                StoreFour(four[0], four[1], four[2], four[3], biases, out);
            }
            x += 4, out += 12;
        } else {
            OneColumn(work, x, out);
            ++x, out += 3;
        }
    }
}

template <int Fixed>
void FourColumnsFixing(const RowWork& work, int first, int last, uint8_t* out)
{
    if (work.fixAt != nullptr)
        FourColumns<Fixed, true>(work, first, last, out);
    else
        FourColumns<Fixed, false>(work, first, last, out);
}

#endif

// Destination columns [first, last) of one source row; writes one byte past
// the last pixel.
void HorizontalRow(const uint8_t* source, const WeightLayout& layout, int first, int last, uint8_t* out,
                   int32_t bias)
{
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
    // A wide table as a narrow one with fixes where it has that layout: 4
    // taps a step instead of 2, for a byte shuffle and an addition a column
    // (Fix). Scales of about 0.56 to 1 and enlargements, where the formats'
    // large sizes usually are.
    const VectorTaps& taps = layout.acrossFixed.start.empty() ? layout.across : layout.acrossFixed;
    const int32_t* fixAt = taps.fixAt.empty() ? nullptr : taps.fixAt.data();
#else
    const VectorTaps& taps = layout.across;
    const int32_t* fixAt = nullptr;
#endif
    WindowScratch scratch(taps.windowBytes);
    const RowWork work{source,
                       &taps,
                       taps.wide ? WidePicks : NarrowPicks,
                       taps.weights.data(),
                       taps.steps,
                       taps.stride,
                       fixAt,
                       taps.fixPicks.data(),
                       scratch.Data(),
                       bias};
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
    switch (taps.steps) {
    case 1: FourColumnsFixing<1>(work, first, last, out); break;
    case 2: FourColumnsFixing<2>(work, first, last, out); break;
    case 3: FourColumnsFixing<3>(work, first, last, out); break;
    case 4: FourColumnsFixing<4>(work, first, last, out); break;
    default: FourColumnsFixing<0>(work, first, last, out); break;
    }
#else
    for (int x = first; x < last; ++x, out += 3)
        OneColumn(work, x, out);
#endif
}

#endif  // HWY_TARGET == HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace zorvik
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zorvik {

ZORVIK_EXPORT(HorizontalRow);

HorizontalKernel ChosenHorizontalKernel() { return ZORVIK_DISPATCH(HorizontalRow); }

}  // namespace zorvik
#endif  // HWY_ONCE
