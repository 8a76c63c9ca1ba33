// ResampleBitmap done literally: one destination column at a time, the
// horizontal pass over every source row into a column buffer, then the
// vertical pass down that column. Slow on large pictures (it walks the source
// across its rows); it is the yardstick the fast passes are checked and
// measured against.
#pragma once

#include "platform/Bitmap.h"

namespace zorvik {

// Same contract and same bytes as ResampleBitmap.
void ResampleBitmapReference(Bitmap& source, Bitmap& dest);

}  // namespace zorvik
