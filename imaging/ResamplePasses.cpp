#include "imaging/ResamplePasses.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZORVIK_RESAMPLE_AVX2 1
#endif

namespace zorvik {
namespace {

// Bytes the vertical pass handles per step; the rows it reads and writes are
// padded to a multiple of it so that each step is one fixed-length loop that
// the compiler turns into vector code.
constexpr int Block = 32;

// Upper bound for the rows kept from the horizontal pass. When a very strong
// vertical shrink needs more rows at once than fit, the picture is done in
// strips of destination columns.
constexpr std::size_t RowCacheBudget = std::size_t{4} << 20;

// 16.16 to a byte: below 0 gives 0, above 255 gives 255, else the integer
// part. For acc <= 255 * 65536 the shift alone gives at most 255, so clamping
// after the shift is the same as clamping before it.
inline uint8_t ClampToByte(int32_t acc)
{
    return static_cast<uint8_t>(std::clamp(acc >> 16, 0, 255));
}

// Room for a row of `width` pixels plus the spare byte that the vector
// horizontal pass writes after the last pixel, rounded up to whole blocks.
std::size_t PaddedBytes(int width)
{
    const std::size_t bytes = 3 * static_cast<std::size_t>(width) + 1;
    return (bytes + Block - 1) / Block * Block;
}

// The horizontal lists laid out with the same, even number of taps for every
// destination column, short lists padded with zero weights on pixel 0 (which
// add nothing), so that the inner loop has no per-column length and can take
// taps in pairs.
struct Taps {
    int count = 2;
    std::vector<int32_t> offsets;  // byte offset of the source pixel in its row
    std::vector<int32_t> weights;
    // The first destination column that reads the last source pixel: from
    // there on, a read past a pixel may leave the row.
    int firstReadingLastPixel = 0;
};

Taps FlattenTaps(const WeightTable& table, int sourceWidth)
{
    Taps taps;
    taps.firstReadingLastPixel = static_cast<int>(table.size());
    for (std::size_t x = 0; x < table.size(); ++x) {
        const auto items = table[x].Contributors();
        taps.count = std::max(taps.count, static_cast<int>(items.size()));
        const bool readsLast = std::any_of(items.begin(), items.end(), [&](const Contributor& item) {
            return item.SourceIndex == sourceWidth - 1;
        });
        if (readsLast) taps.firstReadingLastPixel = std::min(taps.firstReadingLastPixel, static_cast<int>(x));
    }
    taps.count += taps.count % 2;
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

#ifdef ZORVIK_RESAMPLE_AVX2
// As HorizontalRowPlain, two taps per step: the low half of the vector holds
// blue, green, red and the next byte of one tap's pixel, the high half the
// other's. It reads one byte past each source pixel, so it is used only for
// the columns before firstReadingLastPixel, and writes one byte past each
// output pixel (overwritten by the next one, or padding after the last).
__attribute__((target("avx2"))) void HorizontalRowAvx2Columns(const uint8_t* source, const Taps& taps,
                                                              int first, int last, uint8_t* out)
{
    const int n = taps.count;
    const int32_t* offset = taps.offsets.data() + static_cast<std::size_t>(first) * n;
    const int32_t* weight = taps.weights.data() + static_cast<std::size_t>(first) * n;
    const __m256i spread = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    for (int x = first; x < last; ++x, offset += n, weight += n, out += 3) {
        __m256i acc = _mm256_setzero_si256();
        for (int t = 0; t < n; t += 2) {
            int32_t a, b;
            std::memcpy(&a, source + offset[t], 4);
            std::memcpy(&b, source + offset[t + 1], 4);
            const __m256i pixels =
                _mm256_cvtepu8_epi32(_mm_unpacklo_epi32(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b)));
            const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weight + t));
            const __m256i weights = _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(pair), spread);
            acc = _mm256_add_epi32(acc, _mm256_mullo_epi32(pixels, weights));
        }
        __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
        // Saturating packs after the shift clamp exactly as ClampToByte does.
        sum = _mm_srai_epi32(sum, 16);
        sum = _mm_packus_epi16(_mm_packs_epi32(sum, sum), sum);
        const int32_t pixel = _mm_cvtsi128_si32(sum);
        std::memcpy(out, &pixel, 4);
    }
}

void HorizontalRowAvx2(const uint8_t* source, const Taps& taps, int first, int last, uint8_t* out)
{
    const int split = std::clamp(taps.firstReadingLastPixel, first, last);
    HorizontalRowAvx2Columns(source, taps, first, split, out);
    HorizontalRowPlain(source, taps, split, last, out + 3 * static_cast<std::size_t>(split - first));
}
#endif

// One destination row from `count` rows of the horizontal pass; `bytes` is a
// multiple of Block. Plain code, compiled once more for AVX2 where available.
#ifdef ZORVIK_RESAMPLE_AVX2
__attribute__((target_clones("avx2", "default")))
#endif
void VerticalRow(const uint8_t* const* rows, const int32_t* weights, int count, std::size_t bytes,
                 uint8_t* __restrict out)
{
    for (std::size_t at = 0; at < bytes; at += Block) {
        int32_t acc[Block] = {};
        for (int c = 0; c < count; ++c) {
            const uint8_t* __restrict row = rows[c] + at;
            const int32_t weight = weights[c];
            for (int k = 0; k < Block; ++k) acc[k] += weight * row[k];
        }
        for (int k = 0; k < Block; ++k) out[at + k] = ClampToByte(acc[k]);
    }
}

using HorizontalKernel = void (*)(const uint8_t*, const Taps&, int, int, uint8_t*);

// The fastest horizontal pass this processor runs.
HorizontalKernel ChooseHorizontal(ResampleKernel kernel)
{
#ifdef ZORVIK_RESAMPLE_AVX2
    if (kernel == ResampleKernel::Best && __builtin_cpu_supports("avx2")) return HorizontalRowAvx2;
#else
    (void)kernel;
#endif
    return HorizontalRowPlain;
}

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
        if (items.empty()) continue;
        const auto [low, high] = std::minmax_element(
            items.begin(), items.end(),
            [](const Contributor& a, const Contributor& b) { return a.SourceIndex < b.SourceIndex; });
        spread = std::max(spread, high->SourceIndex - low->SourceIndex);
    }
    return spread + 1;
}

}  // namespace

void ResampleTwoPass(const Bitmap& source, Bitmap& dest, const WeightTable& horizontal,
                     const WeightTable& vertical, ResampleKernel kernel)
{
    const int destWidth = dest.Width();
    const int destHeight = dest.Height();
    const Taps taps = FlattenTaps(horizontal, source.Width());
    const HorizontalKernel horizontalRow = ChooseHorizontal(kernel);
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
                    horizontalRow(sourceRow0 + item.SourceIndex * sourceStep, taps, first, last, row);
                rows.push_back(row);
                weights.push_back(item.Weight);
            }
            VerticalRow(rows.data(), weights.data(), static_cast<int>(rows.size()), bytes, staging.data());
            std::memcpy(destRow0 + y * destStep + 3 * first, staging.data(),
                        3 * static_cast<std::size_t>(last - first));
        }
    }
}

}  // namespace zorvik
