#include "imaging/Orientation.h"

// Highway compiles the kernels below once for each target (this file is
// included again for each), and the code after HWY_ONCE once.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/Orientation.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#ifndef ZORVIK_ORIENTATION_SHARED
#define ZORVIK_ORIENTATION_SHARED

#include "imaging/SimdTargets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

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

// Byte indices that spread four 24-bit pixels of a 16-byte load to one a
// 32-bit lane (the lane's last byte repeats the pixel's, and is dropped
// again when packing). Per direction (forwards, reversed), two blocks: the
// first for result rows 0..3 of a group, the second for rows 4..7. A group's
// eight pixels of one source row are read as bytes 0..15 and 8..23, so that
// nothing past the 24 bytes is touched: pixels 0..3 are bytes 0..11 of the
// first load, pixels 4..7 bytes 4..15 of the second. When the source runs
// right to left, rows 0..3 take pixels 7..4 and rows 4..7 pixels 3..0.
constexpr int SpreadIndex(bool reversed, int half, int byte)
{
    const int lane = byte / 4;
    const bool second = reversed ? half == 0 : half == 1;
    const int pixel = reversed ? 3 - lane : lane;
    return (second ? 4 : 0) + 3 * pixel + std::min(byte % 4, 2);
}

// Which of the two loads block `half` of a group's spread reads: 0 or 8.
constexpr std::ptrdiff_t LoadOffset(bool reversed, int half)
{
    return (reversed ? half == 0 : half == 1) ? 8 : 0;
}

constexpr std::array<uint8_t, 64> MakeSpread()
{
    std::array<uint8_t, 64> indices{};
    for (int reversed = 0; reversed < 2; ++reversed)
        for (int i = 0; i < 32; ++i)
            indices[static_cast<std::size_t>(32 * reversed + i)] =
                static_cast<uint8_t>(SpreadIndex(reversed != 0, i / 16, i % 16));
    return indices;
}

alignas(64) constexpr std::array<uint8_t, 64> Spread = MakeSpread();

// Four pixels of a 32-bit lane each packed back to 12 bytes, per block.
alignas(32) constexpr uint8_t Pack[32] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0,
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0};

// Five 24-bit pixels of a 16-byte load taken from bytes 1..15, in reverse
// order, to bytes 0..14.
alignas(16) constexpr uint8_t ReverseFive[16] = {13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, 0};

// Reversing a run of 32 24-bit pixels (96 bytes, six blocks of 16) in three
// vectors of 32 bytes: result block n takes its bytes from the 18 source
// bytes from ReverseStart(n) on, read as two 16-byte loads two bytes apart.
// Per vector (result blocks 2 m and 2 m + 1) and per load, the byte indices
// pick each result byte from one of the two loads and a zero from the other.
constexpr int ReversedFrom(int byte) { return 3 * (31 - byte / 3) + byte % 3; }

constexpr int ReverseStart(int block)
{
    const int last = 16 * block + 15;
    return ReversedFrom(last) - last % 3;
}

constexpr std::array<uint8_t, 192> MakeReverseRun()
{
    std::array<uint8_t, 192> indices{};
    for (int m = 0; m < 3; ++m)
        for (int load = 0; load < 2; ++load)
            for (int b = 0; b < 32; ++b) {
                const int block = 2 * m + b / 16;
                const int at = ReversedFrom(16 * block + b % 16) - ReverseStart(block);
                indices[static_cast<std::size_t>(64 * m + 32 * load + b)] =
                    static_cast<uint8_t>((at < 16) == (load == 0) ? at - 2 * load : 0x80);
            }
    return indices;
}

alignas(32) constexpr std::array<uint8_t, 192> ReverseRun = MakeReverseRun();

}  // namespace
}  // namespace zorvik

#endif  // ZORVIK_ORIENTATION_SHARED

HWY_BEFORE_NAMESPACE();
namespace zorvik {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Asks for the lines of the result rows two steps on, to be written: each
// group writes 24 bytes of a row, rows a line apart (without, the turn takes
// half as long again). Inlined by force: GCC 12 takes a function that only
// prefetches for one without effects and drops the calls to it.
HWY_INLINE void PrefetchAhead(const TurnGroups& job, int y, int yTo)
{
    constexpr int Ahead = 2;
    if (y + (Ahead + 1) * 8 > yTo)
        return;
    for (int r = Ahead * 8; r < (Ahead + 1) * 8; ++r) {
        const uint8_t* row = job.base + (y + r) * job.rowDistance + job.runStart;
        for (std::ptrdiff_t at = 0; at < job.runBytes; at += 64)
            __builtin_prefetch(row + at, 1, 3);
    }
}

#if HWY_TARGET == HWY_SCALAR

// Highway's fallback for processors without the vectors above (with this
// compiler its one-lane target, which lacks the byte shuffles): the same
// groups, a pixel at a time.

void TurnGroupRows(const TurnGroups& job, int yFrom, int yTo)
{
    const std::ptrdiff_t step = job.bx > 0 ? 3 : -3;
    for (int y = yFrom; y + 8 <= yTo; y += 8) {
        const std::ptrdiff_t column = std::ptrdiff_t{job.bx * y + job.cx} * 3;
        for (const auto& [column0, at] : job.groups)
            for (int r = 0; r < 8; ++r) {
                uint8_t* to = job.base + (y + r) * job.rowDistance + at;
                for (int c = 0; c < 8; ++c)
                    std::memcpy(to + 3 * c, column0 + c * job.down + column + r * step, 3);
            }
    }
}

void ReverseRow(const uint8_t* from, uint8_t* to, int width)
{
    from += std::ptrdiff_t{width - 1} * 3;
    for (int x = 0; x < width; ++x, from -= 3, to += 3)
        std::memcpy(to, from, 3);
}

#else

// A group's eight pixels of one source row fill a vector of 32 bytes (two
// blocks: result rows 0..3, rows 4..7) on x86's AVX2 and AVX-512 targets;
// elsewhere (NEON, and SVE, whose vectors may be as short) one of 16 bytes
// holds half of them and a group is turned in two halves.
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
constexpr int Blocks = 2;
using D8 = hn::Full256<uint8_t>;
#else
constexpr int Blocks = 1;
using D8 = hn::Full128<uint8_t>;
#endif

using D8x16 = hn::Full128<uint8_t>;

// 24 bytes at `out` from the first 12 of `low` and of `high`; nothing after
// them is touched (the next group's pixels may already be there).
HWY_INLINE void StoreTwelveTwice(hn::Vec<D8x16> low, hn::Vec<D8x16> high, uint8_t* out)
{
    const D8x16 d8;
    const hn::Full128<uint32_t> d32;
    hn::StoreU(low, d8, out);
    hn::StoreU(hn::LowerHalf(high), hn::Half<D8x16>(), out + 12);
    const uint32_t last = hn::GetLane(hn::UpperHalf(hn::Half<decltype(d32)>(), hn::BitCast(d32, high)));
    std::memcpy(out + 20, &last, sizeof last);
}

using D32 = hn::Repartition<uint32_t, D8>;
using V8 = hn::Vec<D8>;
using V32 = hn::Vec<D32>;

// Column c's pixels of the group's rows (source row from + c * down; see
// Spread), one a 32-bit lane.
HWY_INLINE V32 SpreadColumn(const uint8_t* p, bool reversed, int half, V8 spread)
{
    const D8x16 d8x16;
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    (void)half;
    const auto pixels = hn::Combine(D8(), hn::LoadU(d8x16, p + LoadOffset(reversed, 1)),
                                    hn::LoadU(d8x16, p + LoadOffset(reversed, 0)));
#else
    const auto pixels = hn::LoadU(d8x16, p + LoadOffset(reversed, half));
#endif
    return hn::BitCast(D32(), hn::TableLookupBytes(pixels, spread));
}

// The 64-bit halves of pairs of lanes, lower or upper, interleaved.
HWY_INLINE V8 Lower64(V32 a, V32 b)
{
    const hn::Repartition<uint64_t, D8> d64;
    return hn::BitCast(D8(), hn::InterleaveLower(d64, hn::BitCast(d64, a), hn::BitCast(d64, b)));
}

HWY_INLINE V8 Upper64(V32 a, V32 b)
{
    const hn::Repartition<uint64_t, D8> d64;
    return hn::BitCast(D8(), hn::InterleaveUpper(d64, hn::BitCast(d64, a), hn::BitCast(d64, b)));
}

// Row r of each block from `left` (in each block, that row's columns 0..3)
// and `right` (columns 4..7), packed and written.
HWY_INLINE void StoreRows(V8 left, V8 right, V8 pack, uint8_t* const* to, std::ptrdiff_t at, int r, int half)
{
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    (void)half;
    const D8 d8;
    const D8x16 d8x16;
    const auto top = hn::TableLookupBytes(hn::ConcatLowerLower(d8, right, left), pack);
    const auto bottom = hn::TableLookupBytes(hn::ConcatUpperUpper(d8, right, left), pack);
    StoreTwelveTwice(hn::LowerHalf(d8x16, top), hn::UpperHalf(d8x16, top), to[r] + at);
    StoreTwelveTwice(hn::LowerHalf(d8x16, bottom), hn::UpperHalf(d8x16, bottom), to[4 + r] + at);
#else
    StoreTwelveTwice(hn::TableLookupBytes(left, pack), hn::TableLookupBytes(right, pack),
                     to[4 * half + r] + at);
#endif
}

// Eight result columns of result rows 4 * half .. 4 * half + 4 * Blocks - 1:
// column c's pixels (one per row) come from source row from + c * down,
// spread to one pixel a 32-bit lane; a transpose of 32- and 64-bit lanes
// within each block then gives each row its pixels, packed back to bytes.
// `lowest` is the offset of the group's leftmost source pixel; the eight
// result rows are written at `at`. (The vectors are named one by one: SVE's
// cannot be kept in arrays.)
HWY_INLINE void TurnGroup(const uint8_t* from, std::ptrdiff_t down, std::ptrdiff_t lowest, bool reversed,
                          uint8_t* const* to, std::ptrdiff_t at, int half)
{
    const D8 d8;
    const D32 d32;
    const auto spread = hn::Load(d8, Spread.data() + 32 * reversed + 16 * half);
    from += lowest;
    const auto c0 = SpreadColumn(from, reversed, half, spread);
    const auto c1 = SpreadColumn(from + down, reversed, half, spread);
    const auto c2 = SpreadColumn(from + 2 * down, reversed, half, spread);
    const auto c3 = SpreadColumn(from + 3 * down, reversed, half, spread);
    const auto c4 = SpreadColumn(from + 4 * down, reversed, half, spread);
    const auto c5 = SpreadColumn(from + 5 * down, reversed, half, spread);
    const auto c6 = SpreadColumn(from + 6 * down, reversed, half, spread);
    const auto c7 = SpreadColumn(from + 7 * down, reversed, half, spread);
    const auto p0 = hn::InterleaveLower(d32, c0, c1), p1 = hn::InterleaveUpper(d32, c0, c1);
    const auto p2 = hn::InterleaveLower(d32, c2, c3), p3 = hn::InterleaveUpper(d32, c2, c3);
    const auto p4 = hn::InterleaveLower(d32, c4, c5), p5 = hn::InterleaveUpper(d32, c4, c5);
    const auto p6 = hn::InterleaveLower(d32, c6, c7), p7 = hn::InterleaveUpper(d32, c6, c7);
    // In each block, row r of the block's four rows: columns 0..3 and 4..7.
    const auto pack = hn::Load(d8, Pack);
    StoreRows(Lower64(p0, p2), Lower64(p4, p6), pack, to, at, 0, half);
    StoreRows(Upper64(p0, p2), Upper64(p4, p6), pack, to, at, 1, half);
    StoreRows(Lower64(p1, p3), Lower64(p5, p7), pack, to, at, 2, half);
    StoreRows(Upper64(p1, p3), Upper64(p5, p7), pack, to, at, 3, half);
}

// Result rows yFrom .. yTo - 1, eight at a time, every group of each.
void TurnGroupRows(const TurnGroups& job, int yFrom, int yTo)
{
    uint8_t* to[8];
    const std::ptrdiff_t lowest = job.bx > 0 ? 0 : -std::ptrdiff_t{7 * 3};
    const bool reversed = job.bx < 0;
    for (int y = yFrom; y + 8 <= yTo; y += 8) {
        for (int r = 0; r < 8; ++r)
            to[r] = job.base + (y + r) * job.rowDistance;
        PrefetchAhead(job, y, yTo);
        const std::ptrdiff_t column = std::ptrdiff_t{job.bx * y + job.cx} * 3;
        for (const auto& [column0, at] : job.groups)
            for (int half = 0; half < 2; half += Blocks)
                TurnGroup(column0 + column, job.down, lowest, reversed, to, at, half);
    }
}

#if HWY_TARGET == HWY_AVX2

// The first runs of 32 pixels of the reversed row (ReverseRow; ReverseRun):
// the result written 32 bytes at a time, no byte twice. Returns the number
// of pixels done.
HWY_INLINE int ReverseRuns(const uint8_t* from, uint8_t* to, int width)
{
    const hn::Full256<uint8_t> d;
    const D8x16 d8;
    const auto index = [&](int m, int load) { return hn::Load(d, ReverseRun.data() + 64 * m + 32 * load); };
    const auto i00 = index(0, 0), i01 = index(0, 1), i10 = index(1, 0), i11 = index(1, 1);
    const auto i20 = index(2, 0), i21 = index(2, 1);
    // Result blocks 2 m and 2 m + 1 of the run at `run`.
    const auto vector = [&](const uint8_t* run, int m, hn::Vec<decltype(d)> first,
                            hn::Vec<decltype(d)> second) {
        const uint8_t* low = run + ReverseStart(2 * m);
        const uint8_t* high = run + ReverseStart(2 * m + 1);
        return hn::Or(
            hn::TableLookupBytesOr0(hn::Combine(d, hn::LoadU(d8, high), hn::LoadU(d8, low)), first),
            hn::TableLookupBytesOr0(hn::Combine(d, hn::LoadU(d8, high + 2), hn::LoadU(d8, low + 2)), second));
    };
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        const uint8_t* run = from + std::ptrdiff_t{width - 32 - x} * 3;
        uint8_t* out = to + std::ptrdiff_t{x} * 3;
        hn::StoreU(vector(run, 0, i00, i01), d, out);
        hn::StoreU(vector(run, 1, i10, i11), d, out + 32);
        hn::StoreU(vector(run, 2, i20, i21), d, out + 64);
    }
    return x;
}

#endif

// A row of `width` pixels from `from` in reverse order. With AVX2 first in
// runs of 32 (ReverseRuns: a 32-byte store per 10.7 pixels instead of a
// 16-byte one per 5, 0.9 times the time, bench/RESULTS.md); then five at a
// time: 16 bytes read, the five pixels in bytes 1..15 reversed to bytes
// 0..14, 16 bytes written (the last one is the next step's). The last pixel
// or more go one at a time, so that nothing past the row is read or written.
void ReverseRow(const uint8_t* from, uint8_t* to, int width)
{
    const D8x16 d8;
    const auto reverse = hn::Load(d8, ReverseFive);
    int x = 0;
#if HWY_TARGET == HWY_AVX2
    x = ReverseRuns(from, to, width);
#endif
    for (; x + 6 <= width; x += 5) {
        const auto pixels = hn::LoadU(d8, from + std::ptrdiff_t{width - 5 - x} * 3 - 1);
        hn::StoreU(hn::TableLookupBytes(pixels, reverse), d8, to + std::ptrdiff_t{x} * 3);
    }
    for (; x < width; ++x)
        std::memcpy(to + std::ptrdiff_t{x} * 3, from + std::ptrdiff_t{width - 1 - x} * 3, 3);
}

#endif  // HWY_TARGET == HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace zorvik
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zorvik {
namespace {

ZORVIK_EXPORT(TurnGroupRows);
ZORVIK_EXPORT(ReverseRow);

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
    ChosenSimdTarget();  // applies ZORVIK_SIMD before the first dispatch
    const auto reverseRow = ZORVIK_DISPATCH(ReverseRow);
    const int width = result_.Width();
    for (int i = 0; i < count; ++i) {
        const int y = by_ * (first + i - cy_);
        if (y < 0 || y >= result_.Height())
            continue;
        const uint8_t* from = rows + i * distance + std::ptrdiff_t{firstColumn_} * Bytes;
        uint8_t* to = result_.ScanLine(y);
        if (ax_ > 0) {
            std::memcpy(to, from, std::size_t{Bytes} * static_cast<std::size_t>(width));
        } else if (Bytes == 3) {
            reverseRow(from, to, width);
        } else {
            from += std::ptrdiff_t{width - 1} * Bytes;
            for (int x = 0; x < width; ++x, from -= Bytes, to += Bytes)
                std::memcpy(to, from, Bytes);
        }
    }
}

// Turned by a quarter (5 to 8): each source row is one result column. Rows
// are taken eight at a time, so that every result row gets eight pixels side
// by side from rows that stay in the cache, and 24-bit pixels eight of
// those rows at once, as an 8 x 8 transpose.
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
    const bool transposes = Bytes == 3 && height >= Group;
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
    ChosenSimdTarget();  // applies ZORVIK_SIMD before the first dispatch
    ZORVIK_DISPATCH(TurnGroupRows)(job, 0, wholeRows);
}

}  // namespace zorvik

#endif  // HWY_ONCE
