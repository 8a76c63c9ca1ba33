// The vertical pass's vector kernel: written once on Highway, compiled for
// each of its targets (this file is included again for each) and chosen at
// run time; the code after HWY_ONCE is compiled once.
#include "imaging/VerticalKernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/VerticalKernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "imaging/SimdTargets.h"

#include "imaging/WeightLayout.h"

HWY_BEFORE_NAMESPACE();
namespace zorvik {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR

// Highway's fallback for processors without vectors (with this compiler its
// one-lane target, which lacks the byte shuffles): the same sums over the
// same pairs, one product at a time.
void VerticalRow(const RowPair* pairs, int count, std::size_t bytes, uint8_t* out, int32_t bias)
{
    for (std::size_t at = 0; at < bytes; ++at) {
        int32_t sum = bias;
        for (int p = 0; p < count; ++p) {
            const int32_t first = static_cast<int16_t>(pairs[p].weights & 0xFFFF);
            const int32_t second = pairs[p].weights >> 16;
            sum += pairs[p].first[at] * first + pairs[p].second[at] * second;
        }
        out[at] = ClampToByte(sum);
    }
}

#elif HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL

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
HWY_INLINE void StoreSums(const V32* sums, const V32* others, V32 bias, uint8_t* out)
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
        return hn::ShiftRight<16>(hn::Add(hn::RearrangeToOddPlusEven(sums[i], others[i]), bias));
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
void VerticalRow(const RowPair* pairs, int count, std::size_t bytes, uint8_t* out, int32_t bias)
{
    const DV16 di16;
    const DV32 di32;
    const std::size_t lanes = hn::Lanes(DV8());
    const V32 biases = hn::Set(di32, bias);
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
        StoreSums(sums, others, biases, out + at);
        if constexpr (VerticalVectors == 2)
            StoreSums(sums + 4, others + 4, biases, out + at + lanes);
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
void VerticalRow(const RowPair* pairs, int count, std::size_t bytes, uint8_t* out, int32_t bias)
{
    const hn::ScalableTag<uint8_t> d8;
    const hn::Repartition<uint16_t, decltype(d8)> du16;
    const hn::Repartition<uint32_t, decltype(d8)> du32;
    const hn::Repartition<int16_t, decltype(d8)> di16;
    const hn::Repartition<int32_t, decltype(d8)> di32;
    const std::size_t lanes = hn::Lanes(d8);
    const auto lowBytes = hn::Set(du16, 0x00FF);
    const auto biases = hn::Set(di32, bias);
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
            return hn::BitCast(du32,
                               hn::ShiftRight<16>(hn::Add(hn::RearrangeToOddPlusEven(sum, other), biases)));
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

#endif

// Bytes of the vectors VerticalRow works in.
std::size_t VectorBytes() { return hn::Lanes(hn::ScalableTag<uint8_t>()); }

}  // namespace HWY_NAMESPACE
}  // namespace zorvik
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zorvik {

ZORVIK_EXPORT(VerticalRow);
ZORVIK_EXPORT(VectorBytes);

VerticalKernel ChosenVerticalKernel() { return ZORVIK_DISPATCH(VerticalRow); }

std::size_t ChosenVectorBytes() { return ZORVIK_DISPATCH(VectorBytes)(); }

}  // namespace zorvik
#endif  // HWY_ONCE
