// What each EXIF orientation means, pixel by pixel: the oracle that the turn's
// tests hold its results against.
#pragma once

#include <utility>

namespace zorvik {

// Where the viewer's pixel (x, y) is stored, for a stored picture w x h.
inline std::pair<int, int> StoredPixel(int orientation, int x, int y, int w, int h)
{
    switch (orientation) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {y, h - 1 - x};
    case 7: return {w - 1 - y, h - 1 - x};
    case 8: return {w - 1 - y, x};
    default: return {x, y};
    }
}

}  // namespace zorvik
