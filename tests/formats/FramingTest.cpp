// The shapes, cuts and sharpenings of a format: their words, the window each
// cut keeps, and the short sides of the copies.
#include "formats/Framing.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

TEST(Framing, WordsReadBackAndUnknownOnesAreNone)
{
    // Writing a word and reading it back must give the same value, or a saved setting would change
    // at the next load.
    for (const Shape shape :
         {Shape::Ratio4x3, Shape::Ratio3x2, Shape::Ratio16x9, Shape::Square, Shape::Picture})
        EXPECT_EQ(ShapeFromName(ShapeName(shape)), shape) << ShapeName(shape);
    for (const Cut cut : {Cut::TopLeft, Cut::Centre, Cut::Attention})
        EXPECT_EQ(CutFromName(CutName(cut)), cut) << CutName(cut);
    for (const Sharpening sharpening : {Sharpening::Off, Sharpening::Light, Sharpening::Strong})
        EXPECT_EQ(SharpeningFromName(SharpeningName(sharpening)), sharpening);
    // Reading accepts more than writing produces: another spelling of centre, and letters in
    // either case.
    EXPECT_EQ(CutFromName("center"), Cut::Centre);
    EXPECT_EQ(CutFromName("Top-Left"), Cut::TopLeft);
    EXPECT_EQ(ShapeFromName("PICTURE"), Shape::Picture);
    // Case is ignored but nothing else is: a trailing space is not trimmed, and "square" is
    // refused because the word for that shape is 1:1. An empty text gives no value here, so the
    // default has to be chosen by the caller.
    for (const char* bad : {"", "4x3", "4:3 ", "2:1", "square"})
        EXPECT_FALSE(ShapeFromName(bad).has_value()) << bad;
    for (const char* bad : {"", "middle", "top left", "entropy"})
        EXPECT_FALSE(CutFromName(bad).has_value()) << bad;
    for (const char* bad : {"", "on", "medium", "1"})
        EXPECT_FALSE(SharpeningFromName(bad).has_value()) << bad;
}

TEST(Framing, CutSizesOfEveryShapeAndOrientation)
{
    // A picture's size and the size of the window cut from it. The window keeps one side whole and
    // shortens the other, rounding down.
    struct Case {
        Shape shape;
        int32_t width, height;
        int32_t cutWidth, cutHeight;
    };
    // For 1280 x 1024 at 4:3, the full height would need a width of 1365, more than there is, so
    // the width stays and the height becomes 960. A square counts as a portrait: 1000 x 1000 gives
    // 750 x 1000. At 1 x 1 the shortened side is 0.75, rounded down to 0, so callers can meet an
    // empty window.
    const Case cases[] = {
        // The original 4:3 cut, its edge cases as they always were.
        {Shape::Ratio4x3, 1920, 1080, 1440, 1080},
        {Shape::Ratio4x3, 1080, 1920, 1080, 1440},
        {Shape::Ratio4x3, 1280, 1024, 1280, 960},
        {Shape::Ratio4x3, 1000, 1000, 750, 1000},
        {Shape::Ratio4x3, 1, 1, 0, 1},
        // 3:2, turned for portraits and squares.
        {Shape::Ratio3x2, 1920, 1080, 1620, 1080},
        {Shape::Ratio3x2, 1080, 1920, 1080, 1620},
        {Shape::Ratio3x2, 3000, 1000, 1500, 1000},
        {Shape::Ratio3x2, 1600, 1200, 1600, 1066},
        {Shape::Ratio3x2, 900, 900, 600, 900},
        // 16:9.
        {Shape::Ratio16x9, 1920, 1080, 1920, 1080},
        {Shape::Ratio16x9, 1600, 1200, 1600, 900},
        {Shape::Ratio16x9, 1200, 1600, 900, 1600},
        {Shape::Ratio16x9, 4000, 1000, 1777, 1000},
        // 1:1.
        {Shape::Square, 1920, 1080, 1080, 1080},
        {Shape::Square, 1080, 1920, 1080, 1080},
        {Shape::Square, 500, 500, 500, 500},
        // As the picture: never cut.
        {Shape::Picture, 1920, 1080, 1920, 1080},
        {Shape::Picture, 7, 3000, 7, 3000},
    };
    for (const Case& c : cases) {
        const auto [w, h] = ShapeCutSize(c.shape, c.width, c.height);
        EXPECT_EQ(w, c.cutWidth) << ShapeName(c.shape) << " " << c.width << "x" << c.height;
        EXPECT_EQ(h, c.cutHeight) << ShapeName(c.shape) << " " << c.width << "x" << c.height;
        // The framed long side must agree with the cut size, whichever side is the longer after
        // the cut.
        EXPECT_EQ(ShapeFramedLongSide(c.shape, c.width, c.height), std::max(w, h));
    }
}

TEST(Framing, ShortSidesFollowTheShape)
{
    // ShapeShortSide rounds down: 1001 * 3 / 4 is 750.75 and gives 750.
    EXPECT_EQ(ShapeShortSide(Shape::Ratio4x3, 640), 480);
    EXPECT_EQ(ShapeShortSide(Shape::Ratio4x3, 1001), 750);
    EXPECT_EQ(ShapeShortSide(Shape::Ratio3x2, 640), 426);
    EXPECT_EQ(ShapeShortSide(Shape::Ratio16x9, 640), 360);
    EXPECT_EQ(ShapeShortSide(Shape::Square, 640), 640);
    // No picture is given here, so the short side equals the long one. PictureShortSide below
    // gives the real value once the picture's size is known.
    EXPECT_EQ(ShapeShortSide(Shape::Picture, 640), 640);
    // 9 / 16 of a pixel rounds down to 0, unlike PictureShortSide, which keeps at least one pixel.
    EXPECT_EQ(ShapeShortSide(Shape::Ratio16x9, 1), 0);

    // 640 * 1080 / 1920 = 360. The picture's longer side is the divisor, so turning it changes
    // nothing.
    EXPECT_EQ(PictureShortSide(640, 1920, 1080), 360);
    EXPECT_EQ(PictureShortSide(640, 1080, 1920), 360);
    EXPECT_EQ(PictureShortSide(100, 3, 2), 67);     // 66.67 rounds up
    EXPECT_EQ(PictureShortSide(100, 5000, 10), 1);  // never below one pixel
    // A picture with an empty side gives 0; the minimum of one pixel does not apply.
    EXPECT_EQ(PictureShortSide(100, 0, 10), 0);
}

TEST(Framing, PlacedWindowsAtTheTopLeftAndTheCentre)
{
    // The arguments are the picture's size, then the window's; the result is left, top, width and
    // height. Centred, the 480 spare columns of 1920 - 1440 are halved, giving a left of 240.
    EXPECT_EQ(PlacedWindow(Cut::TopLeft, 1920, 1080, 1440, 1080), (CutRect{0, 0, 1440, 1080}));
    EXPECT_EQ(PlacedWindow(Cut::Centre, 1920, 1080, 1440, 1080), (CutRect{240, 0, 1440, 1080}));
    EXPECT_EQ(PlacedWindow(Cut::Centre, 1080, 1920, 1080, 1440), (CutRect{0, 240, 1080, 1440}));
    // The odd pixel left over is cut on the right.
    EXPECT_EQ(PlacedWindow(Cut::Centre, 11, 4, 8, 4), (CutRect{1, 0, 8, 4}));
    // A window as large as the picture stays whole.
    EXPECT_EQ(PlacedWindow(Cut::Centre, 640, 480, 640, 480), (CutRect{0, 0, 640, 480}));
}

TEST(Framing, CopyWindowTakesExactlyTheWindowsPixels)
{
    // Larger than the window on all four sides, so a window shifted in either direction would pick
    // up wrong pixels.
    Bitmap picture(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            uint8_t* p = picture.ScanLine(y) + 3 * x;
            // The bytes hold the pixel's own position, so a wrong pixel tells where it came from.
            // The largest value is 10 * 6 + 4 = 64, which fits in a byte.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(10 * x + y);
        }
    const Bitmap copy = CopyWindow(picture, {2, 1, 4, 3});
    // These stop the test on a wrong size, since the loops below would read outside a smaller
    // copy.
    ASSERT_EQ(copy.Width(), 4);
    ASSERT_EQ(copy.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = copy.ScanLine(y) + 3 * x;
            // The window starts at column 2, row 1, so the copy's first pixel must hold 2, 1 and
            // 21.
            EXPECT_EQ(p[0], x + 2);
            EXPECT_EQ(p[1], y + 1);
            EXPECT_EQ(p[2], 10 * (x + 2) + y + 1);
        }
}

}  // namespace
