// Which fields of a format panel cannot work as they are typed, so that the
// panel can say so; what is written stays as the values say.
#pragma once

#include "formats/Framing.h"
#include "formats/ZorvikFrame.h"

#include <cstdint>

namespace zorvik {

// The largest long side a format with corners is written at: the corners
// are drawn at twice the copy's size, and that picture must stay within the
// bound on one picture's buffer (MaxPictureBufferBytes). A copy kept as the
// picture is may be square: it takes a square's.
int32_t MaxLongSideWithCorners(Shape shape);

// An enabled format whose Width is not a number from 1 to MaxLongSide (it
// writes nothing), or with corners above MaxLongSideWithCorners (it fails).
bool WidthOutOfRange(const TZKFormatFrame& frame);

// An enabled format whose quality is neither empty (the default), "auto" (a
// quality by the look, LookAimFromText) nor a
// number from 0 to 100.
bool QualityOutOfRange(const TZKFormatFrame& frame);

// Where the caption of an enabled format is cut off at the right edge of its
// copies, being wider than they are: in every copy (as wide as the width
// says), in the copies of upright pictures alone (as wide as the height
// says), or in none. Needs the application object (fonts).
enum class CaptionCut { None, Always, Upright };
CaptionCut CaptionCutOff(const TZKFormatFrame& frame);

}  // namespace zorvik
