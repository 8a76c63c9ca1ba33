// One output picture of one format: resize, rounded corners, caption, JPEG.
#pragma once

#include "formats/OutputFormat.h"
#include "platform/Bitmap.h"

#include <QFont>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class QPainter;

namespace zorvik {

// What SaveFormatPicture wrote.
struct SavedPicture {
    bool written = false;
    int32_t quality = 0;      // the quality the file was encoded at
    std::size_t bytes = 0;    // its length, when it went through memory (WebP, AVIF, a budget)
    bool overBudget = false;  // a budget that not even quality 1 reached
    bool captionCut = false;  // the caption reaches past the copy's right edge
    // The budget's warnings beyond a budget not reached: it kept the look below its aim, or it chose a
    // quality that ruins the look (LowQualityChosen).
    bool lookShort = false;
    bool lowQuality = false;
    bool searched = false;  // the quality was chosen by a search (a budget, a look)
    double score = 0;       // with a look aimed at: the copy's score
    int encodes = 0;        // searched: how many encodes the search took
};

// Writes the format's picture of `source` to `path`, or nothing when the
// format does not produce one (an older file at `path` is then left alone).
// The source, already cut to the format's shape, has 24 bits per pixel and is
// only read, so several formats may draw from it at once. Sharpening, when
// chosen, is applied to the resized picture before corners and caption. The picture is resized and drawn
// once; with a byte budget only its encoding is repeated. Errors of resizing,
// encoding and writing pass through; nothing is left half-written. What the
// format keeps of the source's metadata is taken from `kept`.
SavedPicture SaveFormatPicture(const OutputFormat& format, const Bitmap& source, const std::string& path,
                               const KeptMetadata& kept = {});
// The same, the path named once the copy's width and height are known (a
// name pattern may hold them).
using CopyPathOf = std::function<std::string(int32_t width, int32_t height)>;
SavedPicture SaveFormatPicture(const OutputFormat& format, const Bitmap& source, const CopyPathOf& pathOf,
                               const KeptMetadata& kept = {});

// The format's picture of `source`, resized, with its corners and caption:
// what SaveFormatPicture encodes. Empty when the format produces nothing
// (or, never enlarging, has no pixel of the shape to copy).
Bitmap RenderFormatPicture(const OutputFormat& format, const Bitmap& source);

// The size of the copy of `format` from a window `width` x `height`: the
// format's, turned as the window is, or, when the format never enlarges and
// the window's long side is shorter than the format's, the window's own
// (`ownSize`; a side may then be 0: a picture too small for one pixel of the
// shape, of which no copy is made).
struct CopySize {
    int32_t width = 0;
    int32_t height = 0;
    bool ownSize = false;
};
CopySize FormatCopySize(const OutputFormat& format, int32_t width, int32_t height);

// Draws "©" followed by `text` in white with a one-pixel black outline, 5
// pixels from the left, the bottom of its character cells on the bottom edge
// of a picture `pictureHeight` high. An empty text draws nothing.
void DrawCopyrightText(QPainter& canvas, const std::string& text, int32_t pictureHeight);
// The same on a 24-bit bitmap; `pictureHeight` is normally its height.
void DrawCopyrightText(Bitmap& bitmap, const std::string& text, int32_t pictureHeight);

// Whether the caption of `format` reaches past the right edge of a copy
// `width` x `height` (drawn at twice the size with corners, as it is drawn),
// where it is cut off. False without a caption.
bool CaptionCutOff(const OutputFormat& format, int32_t width, int32_t height);
// Where the right edge of the caption's outline falls, in pixels from the
// left of a picture `pictureHeight` high.
double CaptionRight(const std::string& text, int32_t pictureHeight);

// The caption's em height in pixels for a picture height: one eighth of it,
// kept between 9 and 24 points at the display's pixels per inch (12 to 32
// pixels at 96).
int32_t CaptionEmHeight(int32_t pictureHeight);

// The display's logical pixels per inch that the caption's bounds in points
// are taken at: 96 until a program that has a display sets it, once, before
// drawing (see DisplayPixelsPerInch in FontFaces.h).
void SetCaptionPixelsPerInch(double pixelsPerInch);
double CaptionPixelsPerInch();

// Tahoma (or its stand-in), bold, at CaptionEmHeight.
QFont CaptionFont(int32_t pictureHeight);

// The pixels of a region made as the platform's round rectangle (0, 0,
// right, bottom, ellipseWidth, ellipseHeight) is: the rectangle whose right
// and bottom edges are excluded, its corners cut by quarter ellipses of the
// full sizes ellipseWidth x ellipseHeight. A pixel belongs to the region when
// its centre (x + 0.5, y + 0.5) lies inside or on that shape, taken as the
// area [0, right] x [0, bottom] with corner radii ellipseWidth / 2 and
// ellipseHeight / 2 (each at most half the side).
bool InsideRoundRect(int32_t x, int32_t y, int32_t right, int32_t bottom, int32_t ellipseWidth,
                     int32_t ellipseHeight);

// The pixels [first, last) of row y that InsideRoundRect takes; first ==
// last when none.
struct PixelSpan {
    int32_t first = 0;
    int32_t last = 0;
};
PixelSpan RoundRectRowSpan(int32_t y, int32_t right, int32_t bottom, int32_t ellipseWidth,
                           int32_t ellipseHeight);

// The comment written into every output.
inline constexpr const char* OutputComment = "Made by Zorvik " ZORVIK_HOMEPAGE;

}  // namespace zorvik
