// Turning a picture upright as its EXIF orientation asks (1..8): mirrored,
// turned by a quarter, a half or three quarters, or both.
#pragma once

#include "platform/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorvik {

// Whether the orientation swaps width and height (5 to 8).
bool OrientationSwapsSides(int orientation);

// The picture as a viewer shows it: same pixel format and palette, width and
// height swapped for 5 to 8. Orientation 1, and any value outside 1..8, give
// an unchanged copy.
Bitmap Oriented(const Bitmap& source, int orientation);

// The same, keeping only the top-left `width` x `height` part of the turned
// picture (at most its size), in one copy.
Bitmap Oriented(const Bitmap& source, int orientation, int width, int height);

// Oriented(source, orientation, width, height) made from the source's rows
// as they come, a few at a time, so that a decoder can hand its rows over
// while they are fresh in the cache and the whole source never exists.
class OrientedBuilder {
public:
    // For a source of `sourceWidth` x `sourceHeight` pixels of `format`
    // (8-bit pictures keep `palette`).
    OrientedBuilder(int sourceWidth, int sourceHeight, PixelFormat format, std::vector<PaletteEntry> palette,
                    int orientation, int width, int height);

    // The part of the source that reaches the result: columns
    // FirstKeptColumn() .. FirstKeptColumn() + KeptColumns() - 1 of the rows
    // for which Keeps(row) holds; nothing else is read.
    int FirstKeptColumn() const { return firstColumn_; }
    int KeptColumns() const { return keptColumns_; }
    bool Keeps(int row) const;

    // Source rows first .. first + count - 1, row i at rows + i * distance,
    // in any order and grouping; every row must come once.
    void Add(const uint8_t* rows, std::ptrdiff_t distance, int first, int count);

    // The turned picture; the builder is left empty.
    Bitmap Take() { return std::move(result_); }

private:
    template <int Bytes>
    void TurnRows(const uint8_t* rows, std::ptrdiff_t distance, int first, int count);
    template <int Bytes>
    void MirrorRows(const uint8_t* rows, std::ptrdiff_t distance, int first, int count);

    // Where result pixel (x, y) comes from: source pixel
    // (ax * x + bx * y + cx, ay * x + by * y + cy).
    int ax_ = 1, bx_ = 0, cx_ = 0;
    int ay_ = 0, by_ = 1, cy_ = 0;
    bool swap_ = false;
    int firstColumn_ = 0;
    int keptColumns_ = 0;
    Bitmap result_;
};

}  // namespace zorvik
