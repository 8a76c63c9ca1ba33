#include "imaging/ResamplePasses.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZORVIK_RESAMPLE_X86 1
#endif

// Arithmetic of every path
// ------------------------
// A destination byte is clamp(sum(w * p) >> 16, 0, 255), where the p are
// bytes (0..255) and the w 16.16 weights, summed in 32-bit integers. The
// vector paths form the same sum with vpmaddwd, which multiplies signed
// 16-bit numbers and adds neighbouring products into 32 bits:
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
// sum fits 16 bits, so vpackssdw does not saturate, and vpackuswb then gives 0
// below 0 and 255 above 255, as ClampToByte does.

namespace zorvik {
namespace {

// Bytes the vertical pass handles per step (one 512-bit vector, two 256-bit
// ones); the rows it reads and writes are padded to a multiple of it.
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
std::size_t PaddedBytes(int width)
{
    const std::size_t bytes = 3 * static_cast<std::size_t>(width) + 1;
    return (bytes + Block - 1) / Block * Block;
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
// `steps` steps; a step is one 256-bit vpmaddwd over a 16-byte window of the
// source row put into both 128-bit halves, the low half taking the window's
// first taps, the high half the next ones. In each half, three 32-bit lanes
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

// One vertical list as pairs of rows for vpmaddwd: two rows whose weights fit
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

#ifdef ZORVIK_RESAMPLE_X86

// Byte picks of one 128-bit half for vpshufb: blue, green, red of two taps
// as 16-bit pairs, then a zero pair. Narrow halves take taps 0, 1 (low) and
// 2, 3 (high) of the window; wide ones tap 0 (low) or 1 (high) twice.
constexpr char Z = static_cast<char>(0x80);
#define ZORVIK_PICKS(a, b) (a), Z, (b), Z, (a) + 1, Z, (b) + 1, Z, (a) + 2, Z, (b) + 2, Z, Z, Z, Z, Z

__attribute__((target("avx2"))) inline __m256i Picks(bool wide)
{
    return wide ? _mm256_setr_epi8(ZORVIK_PICKS(0, 0), ZORVIK_PICKS(3, 3))
                : _mm256_setr_epi8(ZORVIK_PICKS(0, 3), ZORVIK_PICKS(6, 9));
}

// Blue, green, red (and a spare lane) of four 32-bit sums to bytes, clamped,
// stored with a spare byte after them.
__attribute__((target("avx2"))) inline void StorePixel(__m128i sum, uint8_t* out)
{
    sum = _mm_srai_epi32(sum, 16);
    sum = _mm_packus_epi16(_mm_packs_epi32(sum, sum), sum);
    const int32_t pixel = _mm_cvtsi128_si32(sum);
    std::memcpy(out, &pixel, 4);
}

// Destination columns [first, last) of one source row; writes one byte past
// the last pixel.
__attribute__((target("avx2"))) void HorizontalRowAvx2(const uint8_t* source, const VectorTaps& taps,
                                                       int first, int last, uint8_t* out)
{
    const __m256i picks = Picks(taps.wide);
    const int steps = taps.steps;
    const std::ptrdiff_t stride = taps.stride;
    WindowScratch scratch(taps.windowBytes);
    uint8_t* spare = scratch.Data();
    for (int x = first; x < last; ++x, out += 3) {
        const uint8_t* window = ColumnWindow(source, taps, static_cast<std::size_t>(x), spare);
        const int16_t* weights = taps.weights.data() + static_cast<std::size_t>(x) * steps * 16;
        __m256i acc = _mm256_setzero_si256();
        for (int step = 0; step < steps; ++step, window += stride, weights += 16) {
            const __m256i pixels =
                _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(window)));
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights));
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, picks), w));
        }
        StorePixel(_mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1)), out);
    }
}

// Sums of 32 bytes of one pair of rows into four vectors of 32-bit lanes, in
// the lane order that the packs of StoreBytesAvx2 undo.
__attribute__((target("avx2"))) inline void AddPairAvx2(__m256i a, __m256i b, __m256i w, __m256i* acc)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_unpacklo_epi8(a, b);
    const __m256i high = _mm256_unpackhi_epi8(a, b);
    acc[0] = _mm256_add_epi32(acc[0], _mm256_madd_epi16(_mm256_unpacklo_epi8(low, zero), w));
    acc[1] = _mm256_add_epi32(acc[1], _mm256_madd_epi16(_mm256_unpackhi_epi8(low, zero), w));
    acc[2] = _mm256_add_epi32(acc[2], _mm256_madd_epi16(_mm256_unpacklo_epi8(high, zero), w));
    acc[3] = _mm256_add_epi32(acc[3], _mm256_madd_epi16(_mm256_unpackhi_epi8(high, zero), w));
}

__attribute__((target("avx2"))) inline void StoreBytesAvx2(const __m256i* acc, uint8_t* out)
{
    const __m256i first = _mm256_packs_epi32(_mm256_srai_epi32(acc[0], 16), _mm256_srai_epi32(acc[1], 16));
    const __m256i second = _mm256_packs_epi32(_mm256_srai_epi32(acc[2], 16), _mm256_srai_epi32(acc[3], 16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi16(first, second));
}

// One destination row from pairs of rows of the horizontal pass; `bytes` is
// a multiple of Block.
__attribute__((target("avx2"))) void VerticalRowAvx2(const RowPair* pairs, int count, std::size_t bytes,
                                                     uint8_t* out)
{
    for (std::size_t at = 0; at < bytes; at += Block) {
        __m256i acc[8];
        for (__m256i& a : acc)
            a = _mm256_setzero_si256();
        for (int p = 0; p < count; ++p) {
            const __m256i w = _mm256_set1_epi32(pairs[p].weights);
            const uint8_t* a = pairs[p].first + at;
            const uint8_t* b = pairs[p].second + at;
            AddPairAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)), w, acc);
            AddPairAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 32)),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32)), w, acc + 4);
        }
        StoreBytesAvx2(acc, out + at);
        StoreBytesAvx2(acc + 4, out + at + 32);
    }
}

#define ZORVIK_AVX512 "avx2,avx512f,avx512bw"

// GCC 12 warns about the undefined upper half that its own 256-to-512-bit
// casts start from.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)  // clang has no such warning, and says so
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// As HorizontalRowAvx2, two steps at once: the 512-bit vector holds the
// windows of step 2k in its low 256 bits and of step 2k + 1 in its high ones,
// and the weights of both steps lie next to each other already.
__attribute__((target(ZORVIK_AVX512))) void HorizontalRowAvx512(const uint8_t* source, const VectorTaps& taps,
                                                                int first, int last, uint8_t* out)
{
    const __m256i picks256 = Picks(taps.wide);
    const __m512i picks = _mm512_inserti64x4(_mm512_castsi256_si512(picks256), picks256, 1);
    const int steps = taps.steps;
    const int pairs = steps / 2;
    const std::ptrdiff_t stride = taps.stride;
    WindowScratch scratch(taps.windowBytes);
    uint8_t* spare = scratch.Data();
    for (int x = first; x < last; ++x, out += 3) {
        const uint8_t* window = ColumnWindow(source, taps, static_cast<std::size_t>(x), spare);
        const int16_t* weights = taps.weights.data() + static_cast<std::size_t>(x) * steps * 16;
        __m512i acc = _mm512_setzero_si512();
        for (int k = 0; k < pairs; ++k, window += 2 * stride, weights += 32) {
            const __m512i pixels = _mm512_mask_broadcast_i32x4(
                _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(window))), 0xFF00,
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + stride)));
            const __m512i w = _mm512_loadu_si512(weights);
            acc = _mm512_add_epi32(acc, _mm512_madd_epi16(_mm512_shuffle_epi8(pixels, picks), w));
        }
        __m256i sum = _mm256_add_epi32(_mm512_castsi512_si256(acc), _mm512_extracti64x4_epi64(acc, 1));
        if (steps % 2 != 0) {
            const __m256i pixels =
                _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(window)));
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights));
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, picks256), w));
        }
        StorePixel(_mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1)), out);
    }
}

// As VerticalRowAvx2, 64 bytes in one vector per load.
__attribute__((target(ZORVIK_AVX512))) void VerticalRowAvx512(const RowPair* pairs, int count,
                                                              std::size_t bytes, uint8_t* out)
{
    const __m512i zero = _mm512_setzero_si512();
    for (std::size_t at = 0; at < bytes; at += Block) {
        __m512i acc0 = zero, acc1 = zero, acc2 = zero, acc3 = zero;
        for (int p = 0; p < count; ++p) {
            const __m512i w = _mm512_set1_epi32(pairs[p].weights);
            const __m512i a = _mm512_loadu_si512(pairs[p].first + at);
            const __m512i b = _mm512_loadu_si512(pairs[p].second + at);
            const __m512i low = _mm512_unpacklo_epi8(a, b);
            const __m512i high = _mm512_unpackhi_epi8(a, b);
            acc0 = _mm512_add_epi32(acc0, _mm512_madd_epi16(_mm512_unpacklo_epi8(low, zero), w));
            acc1 = _mm512_add_epi32(acc1, _mm512_madd_epi16(_mm512_unpackhi_epi8(low, zero), w));
            acc2 = _mm512_add_epi32(acc2, _mm512_madd_epi16(_mm512_unpacklo_epi8(high, zero), w));
            acc3 = _mm512_add_epi32(acc3, _mm512_madd_epi16(_mm512_unpackhi_epi8(high, zero), w));
        }
        const __m512i first = _mm512_packs_epi32(_mm512_srai_epi32(acc0, 16), _mm512_srai_epi32(acc1, 16));
        const __m512i second = _mm512_packs_epi32(_mm512_srai_epi32(acc2, 16), _mm512_srai_epi32(acc3, 16));
        _mm512_storeu_si512(out + at, _mm512_packus_epi16(first, second));
    }
}

#pragma GCC diagnostic pop

#endif  // ZORVIK_RESAMPLE_X86

bool Supported(ResampleKernel kernel)
{
    switch (kernel) {
    case ResampleKernel::Best:
    case ResampleKernel::Plain: return true;
#ifdef ZORVIK_RESAMPLE_X86
    case ResampleKernel::Avx2: return __builtin_cpu_supports("avx2");
    case ResampleKernel::Avx512:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw");
#else
    case ResampleKernel::Avx2:
    case ResampleKernel::Avx512: return false;
#endif
    }
    return false;
}

ResampleKernel Fastest()
{
    if (Supported(ResampleKernel::Avx512))
        return ResampleKernel::Avx512;
    if (Supported(ResampleKernel::Avx2))
        return ResampleKernel::Avx2;
    return ResampleKernel::Plain;
}

std::atomic<ResampleKernel> chosen{ResampleKernel::Best};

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
template <typename Horizontal, typename Vertical>
void RunPasses(const Bitmap& source, Bitmap& dest, const WeightTable& vertical, Horizontal horizontalRow,
               Vertical verticalRow)
{
    const int destWidth = dest.Width();
    const int destHeight = dest.Height();
    const int slotCount = SlotsNeeded(vertical);
    const int fitting = static_cast<int>(RowCacheBudget / 3 / static_cast<std::size_t>(slotCount)) - Block;
    const int stripWidth = std::clamp(fitting, 1, destWidth);
    const std::size_t stride = PaddedBytes(stripWidth);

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
        const std::size_t bytes = PaddedBytes(last - first);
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

}  // namespace

bool ResampleKernelRuns(ResampleKernel kernel) { return Supported(kernel); }

void SetResampleKernel(ResampleKernel kernel)
{
    if (!Supported(kernel))
        throw std::invalid_argument("resampler: this processor does not run the path asked for");
    chosen.store(kernel, std::memory_order_relaxed);
}

ResampleKernel ChosenResampleKernel()
{
    const ResampleKernel kernel = chosen.load(std::memory_order_relaxed);
    return kernel == ResampleKernel::Best ? Fastest() : kernel;
}

void ResampleTwoPass(const Bitmap& source, Bitmap& dest, const WeightTable& horizontal,
                     const WeightTable& vertical, ResampleKernel kernel)
{
    if (kernel == ResampleKernel::Best)
        kernel = ChosenResampleKernel();
    if (!Supported(kernel))
        throw std::invalid_argument("resampler: this processor does not run the path asked for");

#ifdef ZORVIK_RESAMPLE_X86
    if (kernel != ResampleKernel::Plain) {
        const VectorTaps taps = MakeVectorTaps(horizontal, source.Width());
        if (taps.usable && VerticalUsable(vertical)) {
            const bool wide = kernel == ResampleKernel::Avx512;
            const auto horizontalRow = wide ? HorizontalRowAvx512 : HorizontalRowAvx2;
            const auto verticalPairs = wide ? VerticalRowAvx512 : VerticalRowAvx2;
            std::vector<RowPair> pairs;
            RunPasses(
                source, dest, vertical,
                [&](const uint8_t* row, int first, int last, uint8_t* out) {
                    horizontalRow(row, taps, first, last, out);
                },
                [&](const std::vector<const uint8_t*>& rows, const std::vector<int32_t>& weights,
                    std::size_t bytes, uint8_t* out) {
                    PairRows(rows, weights, pairs);
                    verticalPairs(pairs.data(), static_cast<int>(pairs.size()), bytes, out);
                });
            return;
        }
    }
#endif
    const Taps taps = FlattenTaps(horizontal);
    RunPasses(
        source, dest, vertical,
        [&](const uint8_t* row, int first, int last, uint8_t* out) {
            HorizontalRowPlain(row, taps, first, last, out);
        },
        [&](const std::vector<const uint8_t*>& rows, const std::vector<int32_t>& weights, std::size_t bytes,
            uint8_t* out) {
            VerticalRowPlain(rows.data(), weights.data(), static_cast<int>(rows.size()), bytes, out);
        });
}

}  // namespace zorvik
