// How a format frames and finishes its copy: the shape it is cut to, where
// the cut is taken, and the sharpening after the resize. The defaults (4:3,
// top left, no sharpening) are the original behaviour.
#pragma once

#include "imaging/Sharpen.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace zorvik {

// The shape of a landscape copy; portraits (and squares) take it turned.
enum class Shape { Ratio4x3, Ratio3x2, Ratio16x9, Square, Picture };

// Where the window of the shape is taken in the picture.
enum class Cut { TopLeft, Centre, Attention };

enum class Sharpening { Off, Light, Strong };

// Never enlarge: whether a copy may be larger than the window it is cut from
// (the design's "yes") or a window shorter than the format keeps its own size.
enum class Enlarge { Yes, No };

// "4:3", "3:2", "16:9", "1:1", "picture": the settings file's and
// zorvik-batch's words; "4x3" ... as the window's height label shows them.
std::string_view ShapeName(Shape shape);
std::string_view ShapeLabel(Shape shape);
std::optional<Shape> ShapeFromName(std::string_view name);

// "top-left", "centre", "attention"; "center" and any letter case are read.
std::string_view CutName(Cut cut);
std::optional<Cut> CutFromName(std::string_view name);

// "off", "light", "strong".
std::string_view SharpeningName(Sharpening sharpening);
std::optional<Sharpening> SharpeningFromName(std::string_view name);

// Never enlarge: "yes", "no"; "1", "0" and any letter case are read.
std::string_view EnlargeName(Enlarge enlarge);
std::optional<Enlarge> EnlargeFromName(std::string_view name);

// The short side of a copy of long side `longSide` in the shape, rounded
// down; for "as the picture", the long side (the most it can be: the
// picture's own proportions decide it, see PictureShortSide).
int32_t ShapeShortSide(Shape shape, int32_t longSide);

// The short side of a copy of long side `longSide` of a width x height
// picture kept whole: its proportions, rounded to the nearest pixel, at
// least 1.
int32_t PictureShortSide(int32_t longSide, int32_t width, int32_t height);

// The size of the largest window of the shape (landscape when the picture is
// wider than high, else turned) inside a width x height picture: one side
// stays, the other is shortened, rounded down. The 4:3 shape gives the
// original cut's size; "as the picture" the whole picture.
std::pair<int32_t, int32_t> ShapeCutSize(Shape shape, int32_t width, int32_t height);

// The long side of that window: the largest long side a copy of the shape
// can take from the picture without enlarging it.
int32_t ShapeFramedLongSide(Shape shape, int32_t width, int32_t height);

// A window in a picture.
struct CutRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const CutRect&) const = default;
};

// The window of `cutWidth` x `cutHeight` in a width x height picture for the
// top-left or centre cut (an odd pixel left over by the centre is cut on
// the right or at the bottom). Attention is found from the pixels: see AttentionWindow.
CutRect PlacedWindow(Cut cut, int32_t width, int32_t height, int32_t cutWidth, int32_t cutHeight);

// The window of the shape that the cut keeps of a 24-bit picture; the
// attention cut looks at its pixels.
CutRect CutWindow(Shape shape, Cut cut, const Bitmap& picture);

// A copy of the window's pixels.
Bitmap CopyWindow(const Bitmap& picture, const CutRect& window);

// The unsharp mask of a sharpening on a copy resized to its output size, or,
// with `doubled`, to twice it (the corners are drawn at twice the size and
// reduced after: the mask's radius doubles with it). Off: amount 0.
UnsharpMask MaskFor(Sharpening sharpening, bool doubled);

}  // namespace zorvik
