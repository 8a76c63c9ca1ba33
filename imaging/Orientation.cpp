#include "imaging/Orientation.h"

#include <algorithm>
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
    // Along a destination row the source moves by one pixel or one row.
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
