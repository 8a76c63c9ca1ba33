#include "imaging/Orientation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZORVIK_TURN_X86 1
#endif

namespace zorvik {

namespace {

// Where destination pixel (x, y) comes from, as source pixel
// (ax * x + bx * y + cx, ay * x + by * y + cy), with W and H the source's
// width and height less one.
struct Mapping {
    int ax, bx, cx;
    int ay, by, cy;
};

Mapping MappingFor(int orientation, int w, int h)
{
    switch (orientation) {
    case 2: return {-1, 0, w, 0, 1, 0};   // mirrored left to right
    case 3: return {-1, 0, w, 0, -1, h};  // turned by a half
    case 4: return {1, 0, 0, 0, -1, h};   // mirrored top to bottom
    case 5: return {0, 1, 0, 1, 0, 0};    // mirrored along the main diagonal
    case 6: return {0, 1, 0, -1, 0, h};   // turned a quarter clockwise
    case 7: return {0, -1, w, -1, 0, h};  // mirrored along the other diagonal
    case 8: return {0, -1, w, 1, 0, 0};   // turned a quarter counter-clockwise
    default: return {1, 0, 0, 0, 1, 0};
    }
}

#ifdef ZORVIK_TURN_X86

// Eight pixels packed as 12 bytes in each 128-bit half, written as 24 bytes:
// the first half's four spare bytes land where the second half is written
// next, and nothing after the 24 bytes is touched.
__attribute__((target("avx2"))) inline void StoreEightPixels(__m256i pixels, uint8_t* out)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(pixels));
    const __m128i second = _mm256_extracti128_si256(pixels, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 12), second);
    const auto last = static_cast<uint32_t>(_mm_extract_epi32(second, 2));
    std::memcpy(out + 20, &last, sizeof last);
}

// Eight columns of a full band of 24-bit pixels at once: column c's eight
// pixels (one per row of the band) are 24 bytes of one source row, read as
// bytes 0..15 and 8..23 so that each 128-bit half holds four whole pixels,
// spread to one pixel a double word, reversed when the source runs right to
// left; an 8 x 8 transpose of double words then gives each row its eight
// pixels, packed back to 24 bytes. `from` is the source row of column 0, `down` the step to the next
// column's; `lowest` is the offset of the leftmost of the eight pixels.
__attribute__((target("avx2"))) void TurnEightColumnsAvx2(const uint8_t* from, std::ptrdiff_t down,
                                                          std::ptrdiff_t lowest, bool reversed,
                                                          uint8_t* const* to, std::ptrdiff_t at)
{
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                            4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m256i backwards = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    __m256i column[8];
    for (int c = 0; c < 8; ++c) {
        const uint8_t* p = from + c * down + lowest;
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
        column[c] = _mm256_shuffle_epi8(_mm256_set_m128i(high, low), spread);
        if (reversed)
            column[c] = _mm256_permutevar8x32_epi32(column[c], backwards);
    }
    __m256i pairs[8];
    for (int c = 0; c < 8; c += 2) {
        pairs[c] = _mm256_unpacklo_epi32(column[c], column[c + 1]);
        pairs[c + 1] = _mm256_unpackhi_epi32(column[c], column[c + 1]);
    }
    __m256i quads[8];
    for (int c = 0; c < 8; c += 4) {
        quads[c] = _mm256_unpacklo_epi64(pairs[c], pairs[c + 2]);
        quads[c + 1] = _mm256_unpackhi_epi64(pairs[c], pairs[c + 2]);
        quads[c + 2] = _mm256_unpacklo_epi64(pairs[c + 1], pairs[c + 3]);
        quads[c + 3] = _mm256_unpackhi_epi64(pairs[c + 1], pairs[c + 3]);
    }
    for (int r = 0; r < 4; ++r) {
        StoreEightPixels(_mm256_shuffle_epi8(_mm256_permute2x128_si256(quads[r], quads[4 + r], 0x20), pack),
                         to[r] + at);
        StoreEightPixels(_mm256_shuffle_epi8(_mm256_permute2x128_si256(quads[r], quads[4 + r], 0x31), pack),
                         to[4 + r] + at);
    }
}

#endif

// Turned by a quarter (5 to 8): along a destination row the source walks a
// column, a line apart at each step. Rows are made in bands of eight instead:
// for each column of a band its eight pixels lie side by side in one source
// row, so every source line read serves eight destination rows.
template <int Bytes>
void TurnByQuarter(const Bitmap& source, const Mapping& m, Bitmap& result)
{
    constexpr int Band = 8;
    const int width = result.Width();
    const int height = result.Height();
    const std::ptrdiff_t along = std::ptrdiff_t{m.bx} * Bytes;  // from one row of the band to the next
    const std::ptrdiff_t down = m.ay * source.RowDistance();    // from one column to the next
    for (int y0 = 0; y0 < height; y0 += Band) {
        const int rows = std::min(Band, height - y0);
        uint8_t* to[Band];
        for (int r = 0; r < rows; ++r)
            to[r] = result.ScanLine(y0 + r);
        const int firstX = m.bx * y0 + m.cx;
        const int lastX = m.bx * (y0 + rows - 1) + m.cx;
        // Pixels move as four bytes, the fourth overwritten by the next one,
        // where that reads and writes nothing outside the rows: no source
        // pixel of the band is last in its row, nor the destination's.
        const bool fourBytes = Bytes == 3 && rows == Band && std::max(firstX, lastX) < source.Width() - 1;
        const uint8_t* first = source.ScanLine(m.cy) + std::ptrdiff_t{firstX} * Bytes;
        int x = 0;
#ifdef ZORVIK_TURN_X86
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (Bytes == 3 && rows == Band && avx2) {
            const std::ptrdiff_t lowest = m.bx > 0 ? 0 : -std::ptrdiff_t{(Band - 1) * Bytes};
            for (; x + 8 <= width; x += 8)
                TurnEightColumnsAvx2(first + x * down, down, lowest, m.bx < 0, to, std::ptrdiff_t{x} * Bytes);
        }
#endif
        for (; x < width; ++x) {
            const uint8_t* from = first + x * down;
            const std::ptrdiff_t at = std::ptrdiff_t{x} * Bytes;
            if (fourBytes && x + 1 < width) {
                for (int r = 0; r < Band; ++r) {
                    uint32_t pixel;
                    std::memcpy(&pixel, from + r * along, 4);
                    std::memcpy(to[r] + at, &pixel, 4);
                }
            } else {
                for (int r = 0; r < rows; ++r)
                    std::memcpy(to[r] + at, from + r * along, Bytes);
            }
        }
    }
}

}  // namespace

bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

Bitmap Oriented(const Bitmap& source, int orientation)
{
    const bool swap = OrientationSwapsSides(orientation);
    return Oriented(source, orientation, swap ? source.Height() : source.Width(),
                    swap ? source.Width() : source.Height());
}

Bitmap Oriented(const Bitmap& source, int orientation, int width, int height)
{
    const bool swap = OrientationSwapsSides(orientation);
    width = std::clamp(width, 0, swap ? source.Height() : source.Width());
    height = std::clamp(height, 0, swap ? source.Width() : source.Height());
    if (orientation < 2 || orientation > 8) {
        Bitmap copy = source;
        copy.SetSize(width, height);
        return copy;
    }
    Bitmap result(0, 0, source.GetPixelFormat());
    result.Palette() = source.Palette();
    result.SetSizeForOverwrite(width, height);
    if (result.Empty())
        return result;

    const Mapping m = MappingFor(orientation, source.Width() - 1, source.Height() - 1);
    const int bytes = source.BytesPerPixel();
    if (swap) {
        if (bytes == 3)
            TurnByQuarter<3>(source, m, result);
        else
            TurnByQuarter<1>(source, m, result);
        return result;
    }
    // Along a destination row the source moves by one pixel, forwards or
    // backwards.
    const std::ptrdiff_t step = m.ax * bytes + m.ay * source.RowDistance();
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = source.ScanLine(m.by * y + m.cy) + std::ptrdiff_t{m.bx * y + m.cx} * bytes;
        uint8_t* to = result.ScanLine(y);
        if (bytes == 3) {
            for (int x = 0; x < width; ++x, from += step, to += 3)
                std::memcpy(to, from, 3);
        } else {
            for (int x = 0; x < width; ++x, from += step)
                *to++ = *from;
        }
    }
    return result;
}

}  // namespace zorvik
