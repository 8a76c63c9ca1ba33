// A JPEG loaded as only the part round every format's window (the smallest
// rectangle holding them all): each format's window of it has the same
// pixels as that window of the whole decoded picture, for every shape and
// cut beside another, sampling, decoding scale, orientation and odd sides;
// the part is smaller than the picture where the windows leave some of it.
#include "FormatFixture.h"
#include "TestSupport.h"
#include "app/SourceLoading.h"
#include "codecs/JpegTestSupport.h"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace zorvik;

namespace {

// The name given to the fixture is the same for each format, so a set of two differs only in long
// side, shape and cut.
OutputFormat Format(int32_t longSide, Shape shape, Cut cut)
{
    OutputFormat format = test::EnabledFormat("N", longSide, shape);
    format.cut = cut;
    return format;
}

// The traces below print these as numbers, from 0 for S420 to 3 for Gray.
enum class Sampling { S420, S422, S444, Gray };

// A JPEG whose every pixel differs from its neighbours in each component, so
// that a chroma sample taken from the wrong neighbour shows.
std::string Encode(Sampling sampling, int width, int height)
{
    const int components = sampling == Sampling::Gray ? 1 : 3;
    // The sides are widened before they are multiplied, so the product is not worked out in int.
    std::vector<uint8_t> samples(std::size_t(width) * std::size_t(height) * std::size_t(components));
    std::size_t i = 0;
    // Samples go row by row with a pixel's components side by side. Each component has its own
    // steps: one to the right adds 7, 12 or 17 and one down 3, 14 or 25, before the xor term and
    // the wrap at 256. Component 0 is 0 at (0, 0) and 7 + 9 = 16 at (1, 0); component 1 goes from
    // 40 to 61.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                samples[i++] =
                    uint8_t((x * (7 + 5 * c) + y * (3 + 11 * c) + ((x ^ y) & 15) * 9 + c * 40) & 0xFF);
    // The luma sampling factors: 2 x 2 for S420, 2 x 1 for S422 and 1 x 1 for S444, which make
    // iMCUs of 16 x 16, 16 x 8 and 8 x 8 pixels. Gray has no chroma to subsample, so the call
    // below passes 0 for both.
    const int h = sampling == Sampling::S444 ? 1 : 2;
    const int v = sampling == Sampling::S420 ? 2 : 1;
    return test::EncodeRaw(samples, width, height, components,
                           sampling == Sampling::Gray ? JCS_GRAYSCALE : JCS_RGB, false, false, 90,
                           components == 3 ? h : 0, components == 3 ? v : 0);
}

std::string Segment(uint8_t marker, const std::string& payload)
{
    // A JPEG segment's length counts its own two bytes but not the marker's, and is written high
    // byte first. The EXIF payload below is 6 + 26 = 32 bytes, so its length is 34, written 00 22.
    // A payload may be at most 65533 bytes, or the two bytes cannot hold the length.
    const std::size_t length = payload.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           payload;
}

// The JPEG with a big-endian EXIF block saying `orientation` first.
std::string Turned(const std::string& jpeg, int orientation)
{
    // The lengths are given because the literals hold zero bytes, at which a plain C string would
    // end. The first ten bytes are the TIFF header, with its directory at offset 8, and an entry
    // count of 1. The entry is tag 0x0112, type SHORT, count 1, and its value ends in the
    // orientation byte. Of the six zeros after it, two fill the four-byte value field and four say
    // that no other directory follows.
    const std::string tiff = std::string("MM\0*\0\0\0\x08\0\x01", 10) +
                             std::string("\x01\x12\0\x03\0\0\0\x01\0", 9) + static_cast<char>(orientation) +
                             std::string("\0\0\0\0\0\0", 6);
    // The first two bytes are the SOI marker, which must stay in front, so the APP1 segment goes
    // between it and the rest.
    return jpeg.substr(0, 2) + Segment(0xE1, std::string("Exif\0\0", 6) + tiff) + jpeg.substr(2);
}

// Each file is loaded twice with the same plan, once without a frame for the whole picture and
// once with one for the part. The windows are then cut out of both and compared.
TEST(SharedWindow, EachWindowOfThePartIsThatOfTheWholePicture)
{
    // Each inner list is a set of formats loaded together, with one window round them all. The
    // long sides are 0 here and filled in by the loop. A set must make a plan that is Whole(), so
    // a 4:3 top-left format appears only beside another one.
    const std::vector<std::vector<OutputFormat>> sets = {
        {Format(0, Shape::Ratio16x9, Cut::Centre)},
        {Format(0, Shape::Square, Cut::Centre)},
        {Format(0, Shape::Ratio4x3, Cut::Centre)},
        {Format(0, Shape::Ratio3x2, Cut::Centre), Format(0, Shape::Ratio4x3, Cut::TopLeft)},
        {Format(0, Shape::Ratio16x9, Cut::TopLeft), Format(0, Shape::Square, Cut::Centre)},
        {Format(0, Shape::Square, Cut::TopLeft), Format(0, Shape::Ratio16x9, Cut::TopLeft)},
        {Format(0, Shape::Square, Cut::Attention), Format(0, Shape::Ratio16x9, Cut::Centre)},
        {Format(0, Shape::Picture, Cut::Centre)},
    };
    struct Sides {
        int width;
        int height;
    };
    // 16:9 and tall photos, odd sides and sides of whole iMCUs.
    const Sides sides[] = {{400, 225}, {333, 187}, {187, 333}, {257, 97}};
    test::TempDir dir;
    const std::string path = dir.Path("photo.jpg");
    for (const Sampling sampling : {Sampling::S420, Sampling::S422, Sampling::S444, Sampling::Gray})
        for (const Sides side : sides) {
            // Encoded once for all orientations: the compressed data stay the same and only the
            // EXIF block differs.
            const std::string jpeg = Encode(sampling, side.width, side.height);
            for (const int orientation : {1, 2, 3, 5, 6, 8}) {
                // Orientation 1 is written without any EXIF block. Of the others, 5, 6 and 8 swap
                // width and height.
                test::WriteFile(path, orientation == 1 ? jpeg : Turned(jpeg, orientation));
                // Long sides that decode at 1/1, 1/2, 1/4 and 1/8.
                for (const int32_t longSide : {400, 120, 60, 25})
                    for (std::vector<OutputFormat> formats : sets) {
                        // The set was copied by the loop, so setting its sides leaves the list as
                        // it was for the next long side.
                        for (OutputFormat& format : formats) {
                            format.longSide = longSide;
                            // The short side follows from the shape and the long side, so it has
                            // to be set again whenever the long side changes.
                            format.shortSide = ShapeShortSide(format.shape, longSide);
                        }
                        SCOPED_TRACE("sampling " + std::to_string(static_cast<int>(sampling)) + " " +
                                     std::to_string(side.width) + "x" + std::to_string(side.height) +
                                     " orientation " + std::to_string(orientation) + " long side " +
                                     std::to_string(longSide) + " " +
                                     std::string(ShapeName(formats[0].shape)) + " " +
                                     std::string(CutName(formats[0].cut)) + " and " +
                                     std::to_string(formats.size() - 1) + " more");
                        const SourcePlan plan(formats);
                        // Without this the first load could itself be only a window, as in the
                        // test below, and would be no measure for the part.
                        ASSERT_TRUE(plan.Whole());
                        const std::unique_ptr<Bitmap> whole = LoadSource(path, plan);
                        // Passing a frame is what lets the loader leave pixels out. It comes back
                        // with the size of the whole decoded picture and, in kept, the rectangle
                        // of it that the part covers.
                        SourceFrame frame;
                        const std::unique_ptr<Bitmap> part = LoadSource(path, plan, {}, nullptr, &frame);
                        ASSERT_TRUE(whole && part);
                        ASSERT_EQ(frame.width, whole->Width());
                        ASSERT_EQ(frame.height, whole->Height());
                        ASSERT_EQ(frame.kept.width, part->Width());
                        ASSERT_EQ(frame.kept.height, part->Height());
                        // Both rectangles are in the coordinates of the whole decoded picture. The
                        // part may be larger than the shared window, but must hold all of it and
                        // stay inside the picture.
                        const CutRect shared = plan.SharedWindow(frame.width, frame.height);
                        EXPECT_LE(frame.kept.x, shared.x);
                        EXPECT_LE(frame.kept.y, shared.y);
                        EXPECT_GE(frame.kept.x + frame.kept.width, shared.x + shared.width);
                        EXPECT_LE(frame.kept.x + frame.kept.width, frame.width);
                        EXPECT_GE(frame.kept.y + frame.kept.height, shared.y + shared.height);
                        EXPECT_LE(frame.kept.y + frame.kept.height, frame.height);
                        // The framed plan gives windows in the part's own coordinates. Their x and
                        // y may therefore differ from those in the whole picture, and only the
                        // sizes and the pixels are compared.
                        const SourcePlan framed = plan.Framed(frame);
                        for (const OutputFormat& format : formats) {
                            const CutRect inWhole = plan.FormatWindow(format, *whole);
                            const CutRect inPart = framed.FormatWindow(format, *part);
                            EXPECT_EQ(inPart.width, inWhole.width);
                            EXPECT_EQ(inPart.height, inWhole.height);
                            EXPECT_TRUE(CopyWindow(*part, inPart) == CopyWindow(*whole, inWhole));
                        }
                        // An upright colour photo's centre windows start
                        // past the columns and rows left out.
                        if (orientation == 1 && sampling != Sampling::Gray) {
                            // Columns must be left out only from an offset of 64 on. The centred
                            // square of a 400 x 225 picture starts near column 87 and is held to
                            // it; the centred 4:3 window, 300 wide, starts at 50 and is not.
                            if (shared.x >= 64) {
                                EXPECT_GT(frame.kept.x, 0);
                            }
                            // Rows are held to more than columns: the part has to start at the
                            // very row of the shared window, while kept.x may lie left of
                            // shared.x.
                            EXPECT_EQ(frame.kept.y, shared.y);
                        }
                    }
            }
        }
}

// Formats of the original cut take the loaded picture as their window
// itself: asked for its frame or not, the loader gives the same 4:3 part.
TEST(SharedWindow, TheOriginalCutIsLoadedAsItsWindowAlone)
{
    test::TempDir dir;
    const std::string path = dir.Path("photo.jpg");
    for (const Sampling sampling : {Sampling::S420, Sampling::S422, Sampling::S444, Sampling::Gray})
        for (const auto& [width, height] : {std::pair{400, 225}, std::pair{333, 187}, std::pair{187, 333}}) {
            test::WriteFile(path, Encode(sampling, width, height));
            for (const int32_t longSide : {400, 120, 60, 25}) {
                SCOPED_TRACE("sampling " + std::to_string(static_cast<int>(sampling)) + " " +
                             std::to_string(width) + "x" + std::to_string(height) + " long side " +
                             std::to_string(longSide));
                const SourcePlan plan({Format(longSide, Shape::Ratio4x3, Cut::TopLeft)});
                // A lone 4:3 top-left format makes a plan that is not Whole(), so even the load
                // without a frame gives the window and not the picture.
                ASSERT_FALSE(plan.Whole());
                SourceFrame frame;
                const std::unique_ptr<Bitmap> framed = LoadSource(path, plan, {}, nullptr, &frame);
                const std::unique_ptr<Bitmap> alone = LoadSource(path, plan);
                ASSERT_TRUE(framed && alone);
                EXPECT_TRUE(*framed == *alone) << framed->Width() << " x " << framed->Height() << " against "
                                               << alone->Width() << " x " << alone->Height();
                // The frame here describes the window and not the picture round it, so kept starts
                // at 0, 0 and covers the bitmap.
                EXPECT_EQ(frame.kept, (CutRect{0, 0, alone->Width(), alone->Height()}));
            }
        }
}

}  // namespace
