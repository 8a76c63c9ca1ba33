// The code that runs MatrixShaper's tables on rows of pixels: a plain loop,
// and one vector kernel that Highway compiles for each target.
#include "imaging/MatrixShaper.h"

// Highway compiles the kernels below once for each target (this file is
// included again for each), and the code after HWY_ONCE once.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/MatrixShaperKernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#ifndef ZORVIK_MATRIX_SHAPER_KERNELS_SHARED
#define ZORVIK_MATRIX_SHAPER_KERNELS_SHARED

#include "imaging/SimdTargets.h"

#include <cstring>

namespace zorvik {

// The tables rearranged for byte and word permutes (the AVX-512 VBMI branch
// of the kernel), kept only where the curves allow it. The first curves
// split into low and high bytes, the matrix becomes 16-bit pairs, and the
// last curves, as they never fall, become byte tables per bucket of values.
struct MatrixShaper::PermutableTables {
    alignas(64) uint8_t linearLow[3][256];   // red, green, blue in
    alignas(64) uint8_t linearHigh[3][256];  // red, green, blue in

    // Per output row, the coefficients of red and green as one pair of
    // words, and those of blue and of a constant 1 (the offset).
    int32_t redGreen[3];
    int32_t blueOffset[3];

    // A 1.14 value v (held below 16384) falls in bucket v >> 6, or below
    // DarkEnd, where sRGB's curve rises fastest, in the finer bucket v >> 3.
    // Each bucket keeps its sample at its start and where within it the
    // sample steps up by one, each step as four times the value's place
    // within its bucket of 64 (the low byte of v << 2; 255: no step). The
    // fine buckets are stored at (d >> 3) | (d & 7) << 4, the order in which
    // the kernel finds their bits.
    alignas(64) uint8_t base[3][256];
    alignas(64) uint8_t rise[3][3][256];
    alignas(64) uint8_t darkBase[3][128];
    alignas(64) uint8_t darkRise[3][2][128];
};

namespace {

using Tables = MatrixShaper::Tables;
using PermutableTables = MatrixShaper::PermutableTables;

constexpr int DarkEnd = 1024;
constexpr int BrightRises = 3;  // the most steps a bucket of 64 from DarkEnd on may hold
constexpr int DarkRises = 2;    // the most steps a bucket of 8 below DarkEnd may hold
constexpr uint8_t NoRise = 255;

// One output channel of one pixel. The sums wrap as Little CMS's 32-bit
// arithmetic does on any processor it runs on.
inline int32_t Mix(const Tables& t, int row, uint32_t r, uint32_t g, uint32_t b)
{
    const uint32_t sum = static_cast<uint32_t>(t.matrix[row][0]) * r +
                         static_cast<uint32_t>(t.matrix[row][1]) * g +
                         static_cast<uint32_t>(t.matrix[row][2]) * b + static_cast<uint32_t>(t.offset[row]);
    const int32_t value = static_cast<int32_t>(sum) >> 14;
    return value < 0 ? 0 : (value > 16384 ? 16384 : value);
}

void RunPlain(const Tables& t, const uint8_t* in, uint8_t* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, in += 3, out += 3) {
        const auto r = static_cast<uint32_t>(t.toLinear[0][in[2]]);
        const auto g = static_cast<uint32_t>(t.toLinear[1][in[1]]);
        const auto b = static_cast<uint32_t>(t.toLinear[2][in[0]]);
        const int32_t red = Mix(t, 0, r, g, b);
        const int32_t green = Mix(t, 1, r, g, b);
        const int32_t blue = Mix(t, 2, r, g, b);
        out[0] = static_cast<uint8_t>(t.toSample[2][blue]);
        out[1] = static_cast<uint8_t>(t.toSample[1][green]);
        out[2] = static_cast<uint8_t>(t.toSample[0][red]);
    }
}

// Byte indices that pull plane `channel` (0 blue, 1 green, 2 red) out of
// 192 bytes of pixels, and put three planes back: byte j of the pixels is
// byte j / 3 of plane j % 3. And those that take the low and the high bytes
// of two vectors of words packed from the matrix's sums back to the order
// of the planes: pixel 16 l + k is word 8 l + k % 8 of the first vector
// (k < 8) or of the second.
struct Interleave {
    alignas(64) uint8_t plane[3][64];
    alignas(64) uint8_t pixels[3][64];
    alignas(64) uint8_t wordLow[64];
    alignas(64) uint8_t wordHigh[64];
    uint64_t fromThird[3];  // plane bytes that come from the third 64 bytes
    uint64_t redBytes[3];   // pixel bytes that come from the red plane
    Interleave()
    {
        for (int c = 0; c < 3; ++c) {
            fromThird[c] = 0;
            redBytes[c] = 0;
            for (int k = 0; k < 64; ++k) {
                const int at = 3 * k + c;
                plane[c][k] = static_cast<uint8_t>(at & 127);
                if (at >= 128)
                    fromThird[c] |= uint64_t{1} << k;
                const int j = 64 * c + k;
                pixels[c][k] = static_cast<uint8_t>(j / 3 + (j % 3 == 1 ? 64 : 0));
                if (j % 3 == 2)
                    redBytes[c] |= uint64_t{1} << k;
            }
        }
        for (int p = 0; p < 64; ++p) {
            const int k = p % 16;
            const int word = 8 * (p / 16) + k % 8;
            wordLow[p] = static_cast<uint8_t>((k < 8 ? 0 : 64) + 2 * word);
            wordHigh[p] = static_cast<uint8_t>(wordLow[p] + 1);
        }
    }
};

#if HWY_ARCH_X86

// Byte indices for the x86 targets with 256-bit vectors: per channel, those
// that spread eight pixels, read as bytes 0..15 and 8..23 (four whole pixels
// in each block: bytes 0..11 of the first load, 4..15 of the second), to one
// sample a 32-bit lane (0x80: a zero byte); and those that pack each block's
// four pixels of a 32-bit lane each back to 12 bytes.
constexpr uint8_t Z = 0x80;
alignas(32) constexpr uint8_t SpreadBlue[32] = {0, Z, Z, Z, 3, Z, Z, Z, 6,  Z, Z, Z, 9,  Z, Z, Z,
                                                4, Z, Z, Z, 7, Z, Z, Z, 10, Z, Z, Z, 13, Z, Z, Z};
alignas(32) constexpr uint8_t SpreadGreen[32] = {1, Z, Z, Z, 4, Z, Z, Z, 7,  Z, Z, Z, 10, Z, Z, Z,
                                                 5, Z, Z, Z, 8, Z, Z, Z, 11, Z, Z, Z, 14, Z, Z, Z};
alignas(32) constexpr uint8_t SpreadRed[32] = {2, Z, Z, Z, 5, Z, Z, Z, 8,  Z, Z, Z, 11, Z, Z, Z,
                                               6, Z, Z, Z, 9, Z, Z, Z, 12, Z, Z, Z, 15, Z, Z, Z};
alignas(32) constexpr uint8_t Pack[32] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, Z, Z, Z, Z,
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, Z, Z, Z, Z};

#endif

}  // namespace
}  // namespace zorvik

#endif  // ZORVIK_MATRIX_SHAPER_KERNELS_SHARED

HWY_BEFORE_NAMESPACE();
namespace zorvik {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR

// Highway's fallback for processors without the vectors below (with this
// compiler its one-lane target): the plain loop.
void RunTables(const Tables& t, const PermutableTables* /*p*/, const uint8_t* in, uint8_t* out,
               std::size_t count)
{
    RunPlain(t, in, out, count);
}

#else

// Eight pixels a step at most: on an earlier AVX-512 processor gathers of
// sixteen lanes ran slower than gathers of eight, so the AVX-512 targets take
// 256-bit vectors here, and SVE's longer vectors are capped the same way.
using D32 = hn::CappedTag<int32_t, 8>;
using DU32 = hn::RebindToUnsigned<D32>;
using V32 = hn::Vec<D32>;

#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL

// x86 with 256-bit vectors: a step's 24 bytes are read as two overlapping
// 16-byte loads (bytes 0..15 and 8..23), so that each 128-bit block holds
// four whole pixels and nothing past the eighth pixel is read; one byte
// lookup per channel spreads its samples to 32-bit lanes, and one packs the
// pixels back. (LoadInterleaved3 and StoreInterleaved3 of eight bytes, with
// the widening and narrowing around them, take four times the shuffles and
// made the kernel 15% slower.)
using D8x32 = hn::Full256<uint8_t>;
using D8x16 = hn::Full128<uint8_t>;

HWY_INLINE void LoadPixels(const uint8_t* in, V32& red, V32& green, V32& blue)
{
    const D8x32 d8;
    const D32 d32;
    const auto bytes = hn::Combine(d8, hn::LoadU(D8x16(), in + 8), hn::LoadU(D8x16(), in));
    red = hn::BitCast(d32, hn::TableLookupBytesOr0(bytes, hn::Load(d8, SpreadRed)));
    green = hn::BitCast(d32, hn::TableLookupBytesOr0(bytes, hn::Load(d8, SpreadGreen)));
    blue = hn::BitCast(d32, hn::TableLookupBytesOr0(bytes, hn::Load(d8, SpreadBlue)));
}

// The samples (0..255) as blue, green, red in each 32-bit lane, packed to 12
// bytes per block. The first block's 16-byte store runs four bytes into the
// second block's pixels, which are written right after; nothing past the
// eighth pixel is written, so `out` may be `in`.
HWY_INLINE void StorePixels(V32 red, V32 green, V32 blue, uint8_t* out)
{
    const D8x32 d8;
    const D8x16 d8x16;
    const hn::Full64<uint8_t> d8x8;
    const hn::Full128<uint32_t> d32x4;
    const auto pixels = hn::Or(hn::Or(blue, hn::ShiftLeft<8>(green)), hn::ShiftLeft<16>(red));
    const auto packed = hn::TableLookupBytes(hn::BitCast(d8, pixels), hn::Load(d8, Pack));
    const auto second = hn::UpperHalf(d8x16, packed);
    hn::StoreU(hn::LowerHalf(d8x16, packed), d8x16, out);
    hn::StoreU(hn::LowerHalf(d8x8, second), d8x8, out + 12);
    const uint32_t last = hn::ExtractLane(hn::BitCast(d32x4, second), 2);
    std::memcpy(out + 20, &last, sizeof last);
}

#else

// Elsewhere the pixels are split and put back by Highway's interleaved loads
// and stores of Lanes(D32) pixels, which touch nothing outside them.
using D8 = hn::Rebind<uint8_t, D32>;

HWY_INLINE void LoadPixels(const uint8_t* in, V32& red, V32& green, V32& blue)
{
    const D32 d32;
    hn::Vec<D8> blue8, green8, red8;
    hn::LoadInterleaved3(D8(), in, blue8, green8, red8);
    red = hn::PromoteTo(d32, red8);
    green = hn::PromoteTo(d32, green8);
    blue = hn::PromoteTo(d32, blue8);
}

HWY_INLINE void StorePixels(V32 red, V32 green, V32 blue, uint8_t* out)
{
    const D8 d8;
    hn::StoreInterleaved3(hn::DemoteTo(d8, blue), hn::DemoteTo(d8, green), hn::DemoteTo(d8, red), d8, out);
}

#endif

// One row of the matrix (its coefficients and offset) on the linear values,
// clipped to 0..16384, and that output channel's last curve read there. In
// unsigned lanes, so that the products and sums wrap as Mix's do.
HWY_INLINE V32 MixAndShade(const int32_t* coefficients, int32_t offset, const int32_t* toSample,
                           hn::Vec<DU32> r, hn::Vec<DU32> g, hn::Vec<DU32> b)
{
    const D32 d32;
    const DU32 du32;
    const auto sum = hn::Add(hn::Add(hn::Mul(hn::Set(du32, static_cast<uint32_t>(coefficients[0])), r),
                                     hn::Mul(hn::Set(du32, static_cast<uint32_t>(coefficients[1])), g)),
                             hn::Add(hn::Mul(hn::Set(du32, static_cast<uint32_t>(coefficients[2])), b),
                                     hn::Set(du32, static_cast<uint32_t>(offset))));
    const auto value = hn::ShiftRight<14>(hn::BitCast(d32, sum));
    const auto index = hn::Min(hn::Max(value, hn::Zero(d32)), hn::Set(d32, 16384));
    return hn::GatherIndex(d32, toSample, index);
}

// The tables as RunPlain runs them, Lanes(D32) pixels a step: the pixels
// split into channels, the first curves gathered, the matrix in 32-bit
// lanes, the last curves gathered, and the pixels put back. The last pixels
// of the row go through RunPlain, so that nothing outside the row is read
// or written and `out` may be `in`.
void RunGathers(const Tables& t, const uint8_t* in, uint8_t* out, std::size_t count)
{
    const D32 d32;
    const DU32 du32;
    // Copies the compiler may keep in registers: the stores to `out` could
    // otherwise reach the tables.
    int32_t matrix[3][3];
    int32_t offset[3];
    std::memcpy(matrix, t.matrix, sizeof matrix);
    std::memcpy(offset, t.offset, sizeof offset);
    const std::size_t n = hn::Lanes(d32);
    std::size_t i = 0;
    for (; i + n <= count; i += n, in += 3 * n, out += 3 * n) {
        V32 red, green, blue;
        LoadPixels(in, red, green, blue);
        const auto r = hn::BitCast(du32, hn::GatherIndex(d32, t.toLinear[0], red));
        const auto g = hn::BitCast(du32, hn::GatherIndex(d32, t.toLinear[1], green));
        const auto b = hn::BitCast(du32, hn::GatherIndex(d32, t.toLinear[2], blue));
        StorePixels(MixAndShade(matrix[0], offset[0], t.toSample[0], r, g, b),
                    MixAndShade(matrix[1], offset[1], t.toSample[1], r, g, b),
                    MixAndShade(matrix[2], offset[2], t.toSample[2], r, g, b), out);
    }
    RunPlain(t, in, out, count - i);
}

#if HWY_TARGET == HWY_AVX3_DL

// AVX-512 VBMI: sixty-four pixels a step with byte permutes in place of
// table reads, for tables that allow it (PermutableTables). Highway 1.0.3
// cannot express most of it: its 512-bit TableLookupLanes takes 32- and
// 64-bit lanes only and it has no TwoTablesLookupLanes, so the byte permutes
// (vpermb, vpermi2b) are intrinsics; so are the masked permutes, the masked
// byte steps and the unsigned comparisons of bytes (1.0.3 has no masked
// arithmetic and no >= on integers), and the saturating pack of 32-bit lanes
// to unsigned words (its ReorderDemote2To saturates to signed ones).

using D8x64 = hn::Full512<uint8_t>;
using D16x32 = hn::Full512<uint16_t>;
using D32x16 = hn::Full512<int32_t>;
using V8x64 = hn::Vec<D8x64>;
using V16x32 = hn::Vec<D16x32>;
using V32x16 = hn::Vec<D32x16>;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// table[index] for 64 byte indices into a 256-byte table; `upper` holds
// the indices' top bits.
HWY_INLINE __m512i Lookup256(const uint8_t* table, __m512i index, __mmask64 upper)
{
    const __m512i* t = reinterpret_cast<const __m512i*>(table);
    const __m512i low = _mm512_permutex2var_epi8(_mm512_load_si512(t), index, _mm512_load_si512(t + 1));
    const __m512i high = _mm512_permutex2var_epi8(_mm512_load_si512(t + 2), index, _mm512_load_si512(t + 3));
    return _mm512_mask_blend_epi8(upper, low, high);
}

HWY_INLINE V8x64 Lookup256(const uint8_t* table, V8x64 index)
{
    return V8x64{Lookup256(table, index.raw, _mm512_movepi8_mask(index.raw))};
}

// table[index & 127] for 64 byte indices into a 128-byte table.
HWY_INLINE __m512i Lookup128(const uint8_t* table, __m512i index)
{
    const __m512i* t = reinterpret_cast<const __m512i*>(table);
    return _mm512_permutex2var_epi8(_mm512_load_si512(t), index, _mm512_load_si512(t + 1));
}

// Byte `index` of the 128 bytes of `low` and `high`.
HWY_INLINE V8x64 TwoTables(V8x64 low, V8x64 index, V8x64 high)
{
    return V8x64{_mm512_permutex2var_epi8(low.raw, index.raw, high.raw)};
}

// The samples of 64 1.14 values below 16384, held as two vectors of words
// in the order of Interleave::wordLow, from the bucket tables of curve `o`.
HWY_INLINE V8x64 ReadBuckets(const PermutableTables& p, int o, const Interleave& order, V16x32 words0,
                             V16x32 words1)
{
    const D8x64 d8;
    const D16x32 d16;
    // Shifted left by two, a value's high byte is its bucket and its low
    // byte four times its place in the bucket.
    const V8x64 shifted0 = hn::BitCast(d8, hn::ShiftLeft<2>(words0));
    const V8x64 shifted1 = hn::BitCast(d8, hn::ShiftLeft<2>(words1));
    const V8x64 bucket = TwoTables(shifted0, hn::Load(d8, order.wordHigh), shifted1);
    const V8x64 place = TwoTables(shifted0, hn::Load(d8, order.wordLow), shifted1);
    // Below DarkEnd the bucket is v >> 6 (bits 0..3) and the place holds
    // bits 3..5 of v in its bits 5..7, moved here to bits 4..6.
    const V8x64 darkBucket =
        hn::OrAnd(bucket, hn::BitCast(d8, hn::ShiftRight<1>(hn::BitCast(d16, place))), hn::Set(d8, 0x70));
    const __mmask64 upper = _mm512_movepi8_mask(bucket.raw);
    const __mmask64 dark = _mm512_cmplt_epu8_mask(bucket.raw, _mm512_set1_epi8(DarkEnd >> 6));
    __m512i sample = _mm512_mask_blend_epi8(dark, Lookup256(p.base[o], bucket.raw, upper),
                                            Lookup128(p.darkBase[o], darkBucket.raw));
#pragma GCC unroll 4
    for (int k = 0; k < BrightRises; ++k) {
        __m512i rise = Lookup256(p.rise[o][k], bucket.raw, upper);
        if (k < DarkRises)
            rise = _mm512_mask_blend_epi8(dark, rise, Lookup128(p.darkRise[o][k], darkBucket.raw));
        sample = _mm512_mask_sub_epi8(sample, _mm512_cmpge_epu8_mask(place.raw, rise), sample,
                                      _mm512_set1_epi8(-1));
    }
    return V8x64{sample};
}

// Words of `a` and `b` in turn: the low four of each 128-bit block, or the
// high four.
HWY_INLINE V16x32 UnpackWords(V16x32 a, V16x32 b, int high)
{
    const D16x32 d16;
    return high ? hn::InterleaveUpper(d16, a, b) : hn::InterleaveLower(d16, a, b);
}

// The sums of pairs of 16-bit products (vpmaddwd: Highway 1.0.3 reaches it
// only through a multiply-add, here onto zero).
HWY_INLINE V32x16 MulPairs(V16x32 a, V16x32 b)
{
    const D32x16 d32;
    const hn::Full512<int16_t> di16;
    V32x16 unused = hn::Zero(d32);
    return hn::ReorderWidenMulAccumulate(d32, hn::BitCast(di16, a), hn::BitCast(di16, b), hn::Zero(d32),
                                         unused);
}

// Unsigned-saturating packs of pairs of 32-bit lanes, per 128-bit block.
HWY_INLINE V16x32 PackWords(V32x16 a, V32x16 b) { return V16x32{_mm512_packus_epi32(a.raw, b.raw)}; }

void RunPermutes(const Tables& t, const PermutableTables& p, const uint8_t* in, uint8_t* out,
                 std::size_t count)
{
    static const Interleave order;
    const D8x64 d8;
    const D16x32 d16;
    const D32x16 d32;
    V16x32 redGreen[3];
    V16x32 blueOffset[3];
    for (int row = 0; row < 3; ++row) {
        redGreen[row] = hn::BitCast(d16, hn::Set(d32, p.redGreen[row]));
        blueOffset[row] = hn::BitCast(d16, hn::Set(d32, p.blueOffset[row]));
    }
    const V16x32 one = hn::Set(d16, 1);
    // The bucket tables hold values below 16384 (16383 and 16384 give the
    // same sample there).
    const V16x32 top = hn::Set(d16, 16383);
    // The loops over channels and rows below are unrolled: the table
    // addresses become constants and the three rows' work, independent,
    // interleaves (GCC would otherwise keep them as loops).
    std::size_t i = 0;
    for (; i + 64 <= count; i += 64, in += 192, out += 192) {
        const V8x64 first = hn::LoadU(d8, in);
        const V8x64 second = hn::LoadU(d8, in + 64);
        const V8x64 third = hn::LoadU(d8, in + 128);
        // Linear values of each input channel (0 red, 1 green, 2 blue) as
        // two vectors of 32 words; the unpacks shuffle pixels within 128-bit
        // blocks, and the packs below put them back.
        V16x32 words[3][2];
#pragma GCC unroll 4
        for (int c = 0; c < 3; ++c) {
            const int planeIndex = 2 - c;  // blue, green, red in memory
            const V8x64 index = hn::Load(d8, order.plane[planeIndex]);
            const V8x64 plane{_mm512_mask_permutexvar_epi8(
                TwoTables(first, index, second).raw, order.fromThird[planeIndex], index.raw, third.raw)};
            const V8x64 low = Lookup256(p.linearLow[c], plane);
            const V8x64 high = Lookup256(p.linearHigh[c], plane);
            words[c][0] = hn::BitCast(d16, hn::InterleaveLower(d8, low, high));
            words[c][1] = hn::BitCast(d16, hn::InterleaveUpper(d8, low, high));
        }
        // Red with green and blue with 1, in pairs of words, as four
        // vectors of 16 pairs each.
        V16x32 redAndGreen[4];
        V16x32 blueAndOne[4];
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            redAndGreen[q] = UnpackWords(words[0][q / 2], words[1][q / 2], q % 2);
            blueAndOne[q] = UnpackWords(words[2][q / 2], one, q % 2);
        }
        V8x64 planes[3];
#pragma GCC unroll 4
        for (int row = 0; row < 3; ++row) {
            V32x16 mixed[4];
#pragma GCC unroll 4
            for (int q = 0; q < 4; ++q) {
                const V32x16 sum = hn::Add(MulPairs(redAndGreen[q], redGreen[row]),
                                           MulPairs(blueAndOne[q], blueOffset[row]));
                mixed[q] = hn::ShiftRight<14>(sum);
            }
            // The packs clip below 0; the minimum above.
            const V16x32 words0 = hn::Min(PackWords(mixed[0], mixed[1]), top);
            const V16x32 words1 = hn::Min(PackWords(mixed[2], mixed[3]), top);
            planes[row] = ReadBuckets(p, row, order, words0, words1);
        }
        // planes: 0 red, 1 green, 2 blue; pixels are blue, green, red.
#pragma GCC unroll 4
        for (int c = 0; c < 3; ++c) {
            const V8x64 index = hn::Load(d8, order.pixels[c]);
            const V8x64 blueGreen = TwoTables(planes[2], index, planes[1]);
            hn::StoreU(V8x64{_mm512_mask_permutexvar_epi8(blueGreen.raw, order.redBytes[c], index.raw,
                                                          planes[0].raw)},
                       d8, out + 64 * c);
        }
    }
    // The last pixels of the row go through one more step in a buffer of
    // 64, which reads and writes nothing outside them.
    if (const std::size_t rest = count - i; rest > 0) {
        alignas(64) uint8_t pixels[192] = {};
        std::memcpy(pixels, in, 3 * rest);
        RunPermutes(t, p, pixels, pixels, 64);
        std::memcpy(out, pixels, 3 * rest);
    }
}

#pragma GCC diagnostic pop

#endif  // HWY_TARGET == HWY_AVX3_DL

// Permutable tables run on the byte permutes where the target has them;
// all others on the gathers.
void RunTables(const Tables& t, const PermutableTables* p, const uint8_t* in, uint8_t* out, std::size_t count)
{
#if HWY_TARGET == HWY_AVX3_DL
    if (p) {
        RunPermutes(t, *p, in, out, count);
        return;
    }
#else
    (void)p;
#endif
    RunGathers(t, in, out, count);
}

#endif  // HWY_TARGET == HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace zorvik
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zorvik {
namespace {

ZORVIK_EXPORT(RunTables);

// Fills the bucket tables of one last curve, monotone from 0 to 255; false
// when a bucket holds more steps than the kernel counts, or when the curve
// differs between 16383 and 16384 (the kernel holds values below 16384).
bool FillBuckets(const int32_t* curve, uint8_t* base, uint8_t (*rise)[256], uint8_t* darkBase,
                 uint8_t (*darkRise)[128])
{
    if (curve[16383] != curve[16384])
        return false;
    // The steps from `start` to before `start + width`, written at `at` in
    // each of `count` tables.
    const auto fill = [curve](int start, int width, int count, uint8_t* firstRise, std::size_t tableSize,
                              std::size_t at) {
        int n = 0;
        for (int v = start + 1; v < start + width; ++v)
            for (int k = curve[v - 1]; k < curve[v]; ++k) {
                if (n == count)
                    return false;
                firstRise[n++ * tableSize + at] = static_cast<uint8_t>(4 * (v & 63));
            }
        for (; n < count; ++n)
            firstRise[n * tableSize + at] = NoRise;
        return true;
    };
    for (int h = 0; h < 256; ++h) {
        base[h] = static_cast<uint8_t>(curve[64 * h]);
        if (64 * h < DarkEnd) {
            for (int k = 0; k < BrightRises; ++k)
                rise[k][h] = NoRise;
        } else if (!fill(64 * h, 64, BrightRises, &rise[0][0], 256, h)) {
            return false;
        }
    }
    for (int d = 0; d < DarkEnd / 8; ++d) {
        const int at = (d >> 3) | (d & 7) << 4;
        darkBase[at] = static_cast<uint8_t>(curve[8 * d]);
        if (!fill(8 * d, 8, DarkRises, &darkRise[0][0], 128, static_cast<std::size_t>(at)))
            return false;
    }
    return true;
}

bool FitsWord(int32_t x) { return x >= -32768 && x <= 32767; }

int32_t WordPair(int32_t low, int32_t high)
{
    return static_cast<int32_t>((static_cast<uint32_t>(high) << 16) | (static_cast<uint32_t>(low) & 0xffffu));
}

// Whether a last curve stays within 0..255 and never falls.
bool Rises(const int32_t* curve)
{
    for (int l = 0; l <= 16384; ++l)
        if (curve[l] < 0 || curve[l] > 255 || (l > 0 && curve[l] < curve[l - 1]))
            return false;
    return true;
}

// The permutable tables, or nullptr when the first curves leave 0..32767,
// when a coefficient or an offset does not fit 16 bits signed, or when a
// last curve falls or does not fit the buckets. The pairs of products of
// words and their sum are then exact in 32 bits, and the sums wrap as the
// 32-bit sums of Mix do.
std::unique_ptr<PermutableTables> MakePermutable(const Tables& t)
{
    auto p = std::make_unique<PermutableTables>();
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            const int32_t linear = t.toLinear[c][v];
            if (linear < 0 || !FitsWord(linear))
                return nullptr;
            p->linearLow[c][v] = static_cast<uint8_t>(linear);
            p->linearHigh[c][v] = static_cast<uint8_t>(linear >> 8);
        }
    for (int row = 0; row < 3; ++row) {
        if (!FitsWord(t.matrix[row][0]) || !FitsWord(t.matrix[row][1]) || !FitsWord(t.matrix[row][2]) ||
            !FitsWord(t.offset[row]))
            return nullptr;
        p->redGreen[row] = WordPair(t.matrix[row][0], t.matrix[row][1]);
        p->blueOffset[row] = WordPair(t.matrix[row][2], t.offset[row]);
    }
    for (int o = 0; o < 3; ++o)
        if (!Rises(t.toSample[o]) ||
            !FillBuckets(t.toSample[o], p->base[o], p->rise[o], p->darkBase[o], p->darkRise[o]))
            return nullptr;
    return p;
}

}  // namespace

MatrixShaper::MatrixShaper(std::unique_ptr<Tables> tables)
    : tables_(std::move(tables)), permutable_(MakePermutable(*tables_))
{
}

MatrixShaper::~MatrixShaper() = default;

void MatrixShaper::ToBgr(const uint8_t* in, uint8_t* out, std::size_t count, ShaperKernel kernel) const
{
    if (kernel == ShaperKernel::Plain) {
        RunPlain(*tables_, in, out, count);
        return;
    }
    // Applies ZORVIK_SIMD before the first dispatch, once: rows come here
    // one at a time.
    static const int64_t chosen = ChosenSimdTarget();
    (void)chosen;
    ZORVIK_DISPATCH(RunTables)(*tables_, permutable_.get(), in, out, count);
}

}  // namespace zorvik
#endif  // HWY_ONCE
