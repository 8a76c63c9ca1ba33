// What each EXIF orientation means, pixel by pixel: the oracle that the turn's
// tests hold its results against, and the turn fed as a decoder feeds it.
#pragma once

#include "imaging/Orientation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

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

// Pixels of `turned` that are not where the definition puts them.
inline int Misplaced(const Bitmap& source, const Bitmap& turned, int orientation)
{
    const int bytes = source.BytesPerPixel();
    int wrong = 0;
    for (int y = 0; y < turned.Height(); ++y)
        for (int x = 0; x < turned.Width(); ++x) {
            const auto [sx, sy] = StoredPixel(orientation, x, y, source.Width(), source.Height());
            wrong +=
                std::memcmp(turned.ScanLine(y) + x * bytes, source.ScanLine(sy) + sx * bytes, bytes) != 0;
        }
    return wrong;
}

// Made from rows handed over as a decoder does, `band` at a time, each band
// from a buffer of its own in which only the part said to be kept is filled.
inline Bitmap InBands(const Bitmap& source, int orientation, int width, int height, int band)
{
    const int w = source.Width(), h = source.Height(), bytes = source.BytesPerPixel();
    OrientedBuilder builder(w, h, source.GetPixelFormat(), source.Palette(), orientation, width, height);
    for (int first = 0; first < h; first += band) {
        const int count = std::min(band, h - first);
        std::vector<uint8_t> rows(static_cast<std::size_t>(w * bytes * count), 0xa5);
        for (int k = 0; k < count; ++k)
            if (builder.Keeps(first + k))
                std::memcpy(
                    &rows[static_cast<std::size_t>(k * w * bytes + builder.FirstKeptColumn() * bytes)],
                    source.ScanLine(first + k) + builder.FirstKeptColumn() * bytes,
                    static_cast<std::size_t>(builder.KeptColumns() * bytes));
        builder.Add(rows.data(), w * bytes, first, count);
    }
    return builder.Take();
}

}  // namespace zorvik
