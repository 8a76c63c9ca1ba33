// A format's copy with the fine resampler, through the shapes, the
// sharpenings and the corners (both of their passes fine): a flat picture
// gives a flat copy at its own level, where the design's resampler leaves a
// faint grid a level or so lower.
#include "formats/FormatRendering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

using namespace zorvik;

namespace {

constexpr uint8_t Blue = 30, Green = 200, Red = 254;

Bitmap Flat(int width, int height)
{
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = picture.ScanLine(y) + 3 * x;
            pixel[0] = Blue, pixel[1] = Green, pixel[2] = Red;
        }
    return picture;
}

OutputFormat Fine(int32_t longSide, Shape shape, Sharpening sharpening, bool corners)
{
    OutputFormat format;
    format.name = "N";
    format.enabled = true;
    format.longSide = longSide;
    format.shortSide = ShapeShortSide(shape, longSide);
    format.shape = shape;
    format.sharpening = sharpening;
    format.corners = corners;
    format.cornerColor = clWhite;
    format.resample = Resampling::Fine;
    return format;
}

// The pixels of `copy` off its corners (a quarter of the short side in from
// each edge when it has corners), all at the picture's level.
int OffLevel(const Bitmap& copy, bool corners)
{
    const int margin = corners ? std::min(copy.Width(), copy.Height()) / 4 : 0;
    int off = 0;
    for (int y = margin; y < copy.Height() - margin; ++y)
        for (int x = 0; x < copy.Width(); ++x) {
            const uint8_t* pixel = copy.ScanLine(y) + 3 * x;
            off += pixel[0] != Blue || pixel[1] != Green || pixel[2] != Red;
        }
    return off;
}

TEST(FineRendering, AFlatPictureGivesAFlatCopyThroughShapesSharpeningAndCorners)
{
    const Shape shapes[] = {Shape::Ratio4x3, Shape::Ratio3x2, Shape::Ratio16x9, Shape::Square,
                            Shape::Picture};
    const Sharpening sharpenings[] = {Sharpening::Off, Sharpening::Light, Sharpening::Strong};
    for (const auto& [width, height] : {std::pair{1003, 751}, std::pair{751, 1003}, std::pair{97, 61}})
        for (const Shape shape : shapes)
            for (const Sharpening sharpening : sharpenings)
                for (const bool corners : {false, true})
                    for (const int32_t longSide : {160, 333, 1024}) {
                        const Bitmap copy = RenderFormatPicture(Fine(longSide, shape, sharpening, corners),
                                                                Flat(width, height));
                        ASSERT_EQ(OffLevel(copy, corners), 0)
                            << width << "x" << height << " to " << longSide << " " << ShapeName(shape) << " "
                            << SharpeningName(sharpening) << (corners ? " with corners" : "");
                        if (corners) {
                            const uint8_t* corner = copy.ScanLine(0);
                            EXPECT_EQ(corner[0], 255);
                        }
                    }
}

TEST(FineRendering, TheDesignsCopyOfTheSamePictureIsNotFlat)
{
    // Each format's choice is its own: without it the same picture goes
    // through the design's resampler, whose copy is not flat.
    OutputFormat designed = Fine(333, Shape::Ratio4x3, Sharpening::Off, false);
    designed.resample = Resampling::AsDesigned;
    EXPECT_GT(OffLevel(RenderFormatPicture(designed, Flat(1003, 751)), false), 0);
}

}  // namespace
