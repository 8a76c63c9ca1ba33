// Which fields of a format panel cannot work as they are typed, so that the
// panel can say so; what is written stays as the values say.
#pragma once

#include "formats/ZorvikFrame.h"

namespace zorvik {

// An enabled format whose Width is not a number from 1 to MaxLongSide: it
// writes nothing.
bool WidthOutOfRange(const TZKFormatFrame& frame);

// An enabled format whose quality is neither empty (the default) nor a
// number from 0 to 100.
bool QualityOutOfRange(const TZKFormatFrame& frame);

// Where the caption of an enabled format is cut off at the right edge of its
// copies, being wider than they are: in every copy (as wide as the width
// says), in the copies of upright pictures alone (as wide as the height
// says), or in none. Needs the application object (fonts).
enum class CaptionCut { None, Always, Upright };
CaptionCut CaptionCutOff(const TZKFormatFrame& frame);

}  // namespace zorvik
