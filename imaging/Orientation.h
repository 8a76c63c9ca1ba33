// Turning a picture upright as its EXIF orientation asks (1..8): mirrored,
// turned by a quarter, a half or three quarters, or both.
#pragma once

#include "platform/Bitmap.h"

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

}  // namespace zorvik
