#include "imaging/Orientation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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
        for (int x = 0; x < width; ++x) {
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
