#include "imaging/Orientation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZORVIK_TURN_X86 1
#endif

namespace zorvik {

namespace {

// Whole groups of eight source rows of 24-bit pixels, turned into result
// rows: for each group the source row of its result column 0 and the offset
// of that column in a result row.
struct TurnGroups {
    std::vector<std::pair<const uint8_t*, std::ptrdiff_t>> groups;
    std::ptrdiff_t down = 0;  // from one result column's source row to the next
    int bx = 1, cx = 0;       // result row y reads source column bx * y + cx
    uint8_t* base = nullptr;  // the result's first row
    std::ptrdiff_t rowDistance = 0;
    std::ptrdiff_t runStart = 0, runBytes = 0;  // the bytes of each result row the groups write
};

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

#define ZORVIK_TURN_VBMI "avx2,avx512f,avx512bw,avx512vl,avx512vbmi"

bool VbmiRuns()
{
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512vbmi");
}

// GCC 12 takes the intrinsics' unused merge operands for uninitialised values.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Byte indices for TurnSixteenRowsVbmi and ReverseRowVbmi: sixteen pixels
// (48 bytes) spread to one a double word, forwards or reversed; two result
// rows of eight pixels packed from the transposed double words, 24 bytes at
// byte 0 and 24 at byte 32; sixteen pixels in reverse order.
struct SixteenRowIndices {
    alignas(64) uint8_t spread[2][64];
    alignas(64) uint8_t pack[2][64];
    alignas(64) uint8_t reversed[64];
    SixteenRowIndices()
    {
        for (int o = 0; o < 64; ++o)
            reversed[o] = static_cast<uint8_t>(o < 48 ? 3 * (15 - o / 3) + o % 3 : o);
        for (int j = 0; j < 16; ++j)
            for (int b = 0; b < 4; ++b) {
                const int byte = std::min(b, 2);
                spread[0][4 * j + b] = static_cast<uint8_t>(3 * j + byte);
                spread[1][4 * j + b] = static_cast<uint8_t>(3 * (15 - j) + byte);
            }
        // pack[h]: lanes 2h and 2h + 1 of the first four columns' vector
        // (indices 0..63) and of the last four's (64..127).
        for (int h = 0; h < 2; ++h)
            for (int half = 0; half < 2; ++half) {
                const int lane = 2 * h + half;
                for (int o = 0; o < 32; ++o) {
                    const int c = o / 3, b = o % 3;
                    uint8_t index = 0;
                    if (o < 24)
                        index = static_cast<uint8_t>(c < 4 ? 16 * lane + 4 * c + b
                                                           : 64 + 16 * lane + 4 * (c - 4) + b);
                    pack[h][32 * half + o] = index;
                }
            }
    }
};

const SixteenRowIndices& VbmiIndices()
{
    static const SixteenRowIndices indices;
    return indices;
}

// Sixteen result rows of eight columns at once: column c's sixteen pixels
// (one per row) are 48 bytes of one source row, read with a mask so that
// nothing past them is touched, spread to double words (reversed when the
// source runs right to left); the 8 x 16 transpose then gives each row its
// eight pixels, packed and written as 24 bytes.
__attribute__((target(ZORVIK_TURN_VBMI))) void TurnSixteenRowsVbmi(const uint8_t* from, std::ptrdiff_t down,
                                                                   std::ptrdiff_t lowest, bool reversed,
                                                                   uint8_t* const* to, std::ptrdiff_t at)
{
    const SixteenRowIndices& indices = VbmiIndices();
    const __m512i spread = _mm512_load_si512(indices.spread[reversed ? 1 : 0]);
    constexpr __mmask64 sixteenPixels = (__mmask64{1} << 48) - 1;
    constexpr __mmask32 eightPixels = (__mmask32{1} << 24) - 1;
    __m512i column[8];
    for (int c = 0; c < 8; ++c)
        column[c] =
            _mm512_permutexvar_epi8(spread, _mm512_maskz_loadu_epi8(sixteenPixels, from + c * down + lowest));
    __m512i pairs[8];
    for (int c = 0; c < 8; c += 2) {
        pairs[c] = _mm512_unpacklo_epi32(column[c], column[c + 1]);
        pairs[c + 1] = _mm512_unpackhi_epi32(column[c], column[c + 1]);
    }
    // quads[i] (columns 0..3) and quads[4 + i] (columns 4..7): in lane L,
    // the pixels of result row 4L + i.
    __m512i quads[8];
    for (int c = 0; c < 8; c += 4) {
        quads[c] = _mm512_unpacklo_epi64(pairs[c], pairs[c + 2]);
        quads[c + 1] = _mm512_unpackhi_epi64(pairs[c], pairs[c + 2]);
        quads[c + 2] = _mm512_unpacklo_epi64(pairs[c + 1], pairs[c + 3]);
        quads[c + 3] = _mm512_unpackhi_epi64(pairs[c + 1], pairs[c + 3]);
    }
    const __m512i packLow = _mm512_load_si512(indices.pack[0]);
    const __m512i packHigh = _mm512_load_si512(indices.pack[1]);
    for (int i = 0; i < 4; ++i) {
        const __m512i low = _mm512_permutex2var_epi8(quads[i], packLow, quads[4 + i]);
        const __m512i high = _mm512_permutex2var_epi8(quads[i], packHigh, quads[4 + i]);
        _mm256_mask_storeu_epi8(to[i] + at, eightPixels, _mm512_castsi512_si256(low));
        _mm256_mask_storeu_epi8(to[4 + i] + at, eightPixels, _mm512_extracti64x4_epi64(low, 1));
        _mm256_mask_storeu_epi8(to[8 + i] + at, eightPixels, _mm512_castsi512_si256(high));
        _mm256_mask_storeu_epi8(to[12 + i] + at, eightPixels, _mm512_extracti64x4_epi64(high, 1));
    }
}

// A row of `width` pixels from `from` in reverse order, sixteen at a time:
// 48 bytes read, their pixels reversed, 48 bytes written.
__attribute__((target(ZORVIK_TURN_VBMI))) void ReverseRowVbmi(const uint8_t* from, uint8_t* to, int width)
{
    const SixteenRowIndices& indices = VbmiIndices();
    const __m512i reverse = _mm512_load_si512(indices.reversed);
    constexpr __mmask64 sixteenPixels = (__mmask64{1} << 48) - 1;
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m512i pixels =
            _mm512_maskz_loadu_epi8(sixteenPixels, from + std::ptrdiff_t{width - 16 - x} * 3);
        _mm512_mask_storeu_epi8(to + std::ptrdiff_t{x} * 3, sixteenPixels,
                                _mm512_permutexvar_epi8(reverse, pixels));
    }
    for (; x < width; ++x)
        std::memcpy(to + std::ptrdiff_t{x} * 3, from + std::ptrdiff_t{width - 1 - x} * 3, 3);
}

#pragma GCC diagnostic pop

// Result rows yFrom .. yTo - 1, Rows at a time.
template <int Rows, typename Turn>
__attribute__((always_inline)) inline void TurnGroupRows(const TurnGroups& job, int yFrom, int yTo, Turn turn)
{
    uint8_t* to[Rows];
    const std::ptrdiff_t lowest = job.bx > 0 ? 0 : -std::ptrdiff_t{(Rows - 1) * 3};
    for (int y = yFrom; y + Rows <= yTo; y += Rows) {
        for (int r = 0; r < Rows; ++r)
            to[r] = job.base + (y + r) * job.rowDistance;
        // Each group writes 24 bytes of a result row, rows a line apart:
        // the lines of the rows two steps on are asked for ahead, to be
        // written (without, the turn takes half as long again).
        constexpr int Ahead = 2;
        if (y + (Ahead + 1) * Rows <= yTo)
            for (int r = Ahead * Rows; r < (Ahead + 1) * Rows; ++r)
                for (std::ptrdiff_t at = 0; at < job.runBytes; at += 64)
                    __builtin_prefetch(job.base + (y + r) * job.rowDistance + job.runStart + at, 1, 3);
        const std::ptrdiff_t column = std::ptrdiff_t{job.bx * y + job.cx} * 3;
        for (const auto& [column0, at] : job.groups)
            turn(column0 + column, job.down, lowest, job.bx < 0, to, at);
    }
}

__attribute__((target("avx2,prfchw"))) void TurnGroupsAvx2(const TurnGroups& job, int yFrom, int yTo)
{
    TurnGroupRows<8>(job, yFrom, yTo, TurnEightColumnsAvx2);
}

__attribute__((target(ZORVIK_TURN_VBMI ",prfchw"))) void TurnGroupsVbmi(const TurnGroups& job, int yFrom,
                                                                        int yTo)
{
    TurnGroupRows<16>(job, yFrom, yTo, TurnSixteenRowsVbmi);
}

#endif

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
    if (orientation < 2 || orientation > 8) {
        Bitmap copy = source;
        copy.SetSize(std::clamp(width, 0, source.Width()), std::clamp(height, 0, source.Height()));
        return copy;
    }
    OrientedBuilder builder(source.Width(), source.Height(), source.GetPixelFormat(), source.Palette(),
                            orientation, width, height);
    if (source.Height() > 0)
        builder.Add(source.ScanLine(0), source.RowDistance(), 0, source.Height());
    return builder.Take();
}

OrientedBuilder::OrientedBuilder(int sourceWidth, int sourceHeight, PixelFormat format,
                                 std::vector<PaletteEntry> palette, int orientation, int width, int height)
    : result_(0, 0, format)
{
    if (orientation < 1 || orientation > 8)
        orientation = 1;
    swap_ = OrientationSwapsSides(orientation);
    width = std::clamp(width, 0, swap_ ? sourceHeight : sourceWidth);
    height = std::clamp(height, 0, swap_ ? sourceWidth : sourceHeight);
    const Mapping m = MappingFor(orientation, sourceWidth - 1, sourceHeight - 1);
    ax_ = m.ax, bx_ = m.bx, cx_ = m.cx;
    ay_ = m.ay, by_ = m.by, cy_ = m.cy;
    result_.Palette() = std::move(palette);
    result_.SetSizeForOverwrite(width, height);
    if (result_.Empty())
        return;
    // Along a result row (or down a result column, turned) the source column
    // moves by one, forwards or backwards.
    keptColumns_ = swap_ ? height : width;
    firstColumn_ = (swap_ ? bx_ : ax_) > 0 ? cx_ : cx_ - (keptColumns_ - 1);
}

bool OrientedBuilder::Keeps(int row) const
{
    if (result_.Empty())
        return false;
    if (swap_) {
        const int x = ay_ * (row - cy_);
        return x >= 0 && x < result_.Width();
    }
    const int y = by_ * (row - cy_);
    return y >= 0 && y < result_.Height();
}

void OrientedBuilder::Add(const uint8_t* rows, std::ptrdiff_t distance, int first, int count)
{
    if (result_.Empty() || count <= 0)
        return;
    const bool wide = result_.BytesPerPixel() == 3;
    if (swap_) {
        if (wide)
            TurnRows<3>(rows, distance, first, count);
        else
            TurnRows<1>(rows, distance, first, count);
    } else {
        if (wide)
            MirrorRows<3>(rows, distance, first, count);
        else
            MirrorRows<1>(rows, distance, first, count);
    }
}

// Not turned (1 to 4): each source row is one result row, read forwards or
// backwards.
template <int Bytes>
void OrientedBuilder::MirrorRows(const uint8_t* rows, std::ptrdiff_t distance, int first, int count)
{
#ifdef ZORVIK_TURN_X86
    static const bool vbmi = VbmiRuns();
#endif
    const int width = result_.Width();
    for (int i = 0; i < count; ++i) {
        const int y = by_ * (first + i - cy_);
        if (y < 0 || y >= result_.Height())
            continue;
        const uint8_t* from = rows + i * distance + std::ptrdiff_t{firstColumn_} * Bytes;
        uint8_t* to = result_.ScanLine(y);
        if (ax_ > 0) {
            std::memcpy(to, from, std::size_t{Bytes} * static_cast<std::size_t>(width));
#ifdef ZORVIK_TURN_X86
        } else if (Bytes == 3 && vbmi) {
            ReverseRowVbmi(from, to, width);
#endif
        } else {
            from += std::ptrdiff_t{width - 1} * Bytes;
            for (int x = 0; x < width; ++x, from -= Bytes, to += Bytes)
                std::memcpy(to, from, Bytes);
        }
    }
}

// Turned by a quarter (5 to 8): each source row is one result column. Rows
// are taken eight at a time, so that every result row gets eight pixels side
// by side from rows that stay in the cache, and with AVX2 eight of those
// rows at once, as an 8 x 8 transpose.
template <int Bytes>
void OrientedBuilder::TurnRows(const uint8_t* rows, std::ptrdiff_t distance, int first, int count)
{
    constexpr int Group = 8;
    const int width = result_.Width();
    const int height = result_.Height();
    uint8_t* const base = result_.ScanLine(0);
    const std::ptrdiff_t rowDistance = result_.RowDistance();
    // Result rows from `fromY` on get the pixels of source rows i .. end - 1
    // (those that reach the result), one at a time.
    const auto movePixels = [&](int i, int end, int fromY) {
        for (int y = fromY; y < height; ++y) {
            uint8_t* to = base + y * rowDistance;
            const std::ptrdiff_t column = std::ptrdiff_t{bx_ * y + cx_} * Bytes;
            for (int k = i; k < end; ++k) {
                const int x = ay_ * (first + k - cy_);
                if (x >= 0 && x < width)
                    std::memcpy(to + std::ptrdiff_t{x} * Bytes, rows + k * distance + column, Bytes);
            }
        }
    };
    // Groups of eight rows whose result columns all lie in the result go
    // through the transpose, eight result rows at a time, every such group
    // before the next eight rows, so that each result row is written a run
    // of whole groups at once; the other rows, and result rows past the
    // last whole eight, a pixel at a time.
#ifdef ZORVIK_TURN_X86
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const bool transposes = Bytes == 3 && avx2 && height >= Group;
#else
    constexpr bool transposes = false;
#endif
    const int wholeRows = height / Group * Group;
    TurnGroups job;
    for (int i = 0; i < count; i += Group) {
        const int end = std::min(count, i + Group);
        // Result columns of the rows, left to right: from the first row on
        // when the source runs down the result, from the last when up.
        const int leftmost = std::min(ay_ * (first + i - cy_), ay_ * (first + end - 1 - cy_));
        const bool transposed = transposes && end - i == Group && leftmost >= 0 && leftmost + Group <= width;
        if (transposed)
            job.groups.emplace_back(rows + (ay_ > 0 ? i : end - 1) * distance,
                                    std::ptrdiff_t{leftmost} * Bytes);
        movePixels(i, end, transposed ? wholeRows : 0);
    }
#ifdef ZORVIK_TURN_X86
    if (job.groups.empty())
        return;
    job.down = ay_ * distance;
    job.bx = bx_;
    job.cx = cx_;
    job.base = base;
    job.rowDistance = rowDistance;
    const std::ptrdiff_t groupsLeft = std::min(job.groups.front().second, job.groups.back().second);
    job.runStart = std::max<std::ptrdiff_t>(groupsLeft - Group * Bytes, 0);
    job.runBytes = std::ptrdiff_t{static_cast<int>(job.groups.size()) + 2} * Group * Bytes;
    // With AVX-512 VBMI sixteen result rows at a time, then eight.
    static const bool vbmi = VbmiRuns();
    const int sixteens = vbmi ? height / (2 * Group) * (2 * Group) : 0;
    if (sixteens > 0)
        TurnGroupsVbmi(job, 0, sixteens);
    TurnGroupsAvx2(job, sixteens, wholeRows);
#endif
}

}  // namespace zorvik
