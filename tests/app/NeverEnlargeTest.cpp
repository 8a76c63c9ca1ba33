// Never enlarge through the per-file job: a picture whose window is shorter
// than the format is copied at the window's own size, its pixels as they
// are; an equal or larger one gives the format's copy byte for byte, the
// JPEG decoded at a reduced scale included; pictures too small for one pixel
// of the shape. (Corners and captions: tests/formats/NeverEnlargeRenderTest.)
#include "FormatFixture.h"
#include "TestSupport.h"
#include "app/Pipeline.h"
#include "codecs/MyJpeg.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zorvik;

namespace {

QColor PositionColour(int x, int y, int width, int height)
{
    return {x * 255 / std::max(width - 1, 1), y * 255 / std::max(height - 1, 1), 128};
}

// Red grows from left to right and green from top to bottom: a pixel of a
// copy says where in the picture it came from.
QImage PositionPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, PositionColour(x, y, width, height));
    return image;
}

std::string SavePicture(const test::TempDir& dir, const std::string& name, const QImage& image,
                        const char* kind)
{
    const std::string path = dir.Path(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path), kind));
    return path;
}

OutputFormat Format(const char* name, int32_t longSide, Shape shape, Cut cut, Enlarge enlarge)
{
    OutputFormat format = test::EnabledFormat(name, longSide, shape);
    format.quality = 100;
    format.cut = cut;
    format.enlarge = enlarge;
    return format;
}

QImage Copy(const test::TempDir& dir, const std::string& name)
{
    return QImage(QString::fromStdString(dir.Path("Zorvik/" + name)));
}

// The largest difference of red or green between the copy and the picture's
// window at the same size.
int WindowDifference(const QImage& copy, const CutRect& window, int width, int height)
{
    int most = 0;
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x) {
            const QColor got = copy.pixelColor(x, y);
            const QColor want = PositionColour(window.x + x, window.y + y, width, height);
            most = std::max({most, std::abs(got.red() - want.red()), std::abs(got.green() - want.green())});
        }
    return most;
}

enum class Size { Smaller, Equal, Larger };

const char* SizeName(Size size)
{
    return size == Size::Smaller ? "smaller" : size == Size::Equal ? "equal" : "larger";
}

}  // namespace

TEST(NeverEnlarge, EveryShapeOrientationAndSize)
{
    struct Picture {
        int width, height;
    };
    const Picture pictures[] = {{120, 80}, {80, 120}, {90, 90}, {101, 50}};
    const Shape shapes[] = {Shape::Ratio4x3, Shape::Ratio3x2, Shape::Ratio16x9, Shape::Square,
                            Shape::Picture};
    test::TempDir dir;
    for (const Picture& p : pictures) {
        const std::string path = SavePicture(dir, "pic.bmp", PositionPicture(p.width, p.height), "bmp");
        for (const Shape shape : shapes)
            for (const Cut cut : {Cut::TopLeft, Cut::Centre})
                for (const Size size : {Size::Smaller, Size::Equal, Size::Larger})
                    // Alone, and beside a format of another cut, which makes
                    // the loader keep the whole picture for the first.
                    for (const bool beside : {false, true}) {
                        const auto [windowWidth, windowHeight] = ShapeCutSize(shape, p.width, p.height);
                        const int32_t windowLong = std::max(windowWidth, windowHeight);
                        const int32_t longSide = size == Size::Smaller ? windowLong + 37
                                                 : size == Size::Equal ? windowLong
                                                                       : windowLong - 20;
                        SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height) + " " +
                                     std::string(ShapeName(shape)) + " " + std::string(CutName(cut)) + " " +
                                     SizeName(size) + (beside ? " beside 1:1" : ""));
                        std::vector<OutputFormat> formats = {Format("N", longSide, shape, cut, Enlarge::No)};
                        if (beside)
                            formats.push_back(Format("B", 50, Shape::Square, Cut::Attention, Enlarge::Yes));
                        ASSERT_EQ(ProcessDroppedFile(formats, path).outputs,
                                  static_cast<int>(formats.size()));
                        const std::string never = test::ReadFile(dir.Path("Zorvik/pic-N.jpg"));
                        const QImage copy = Copy(dir, "pic-N.jpg");

                        formats[0].enlarge = Enlarge::Yes;
                        ASSERT_EQ(ProcessDroppedFile(formats, path).outputs,
                                  static_cast<int>(formats.size()));
                        const QImage enlarged = Copy(dir, "pic-N.jpg");
                        if (size != Size::Smaller) {
                            EXPECT_EQ(never, test::ReadFile(dir.Path("Zorvik/pic-N.jpg")));
                            continue;
                        }
                        // The window itself: its size, its pixels, not the
                        // format's larger copy.
                        EXPECT_EQ(enlarged.width() > enlarged.height() ? enlarged.width() : enlarged.height(),
                                  longSide);
                        ASSERT_EQ(copy.width(), windowWidth);
                        ASSERT_EQ(copy.height(), windowHeight);
                        const CutRect window =
                            PlacedWindow(cut, p.width, p.height, windowWidth, windowHeight);
                        EXPECT_LE(WindowDifference(copy, window, p.width, p.height), 10);
                    }
    }
}

TEST(NeverEnlarge, AJpegDecodedAtAReducedScaleIsNotTakenForASmallerOne)
{
    test::TempDir dir;
    struct Case {
        int width, height;
        int32_t longSide;
        Shape shape;
    };
    // 1280 / 8 is the format's side exactly; 1283 x 963 decodes at an eighth
    // to 161 x 121; 1300 x 400 is cut to 16:9 from a quarter.
    const Case cases[] = {{1280, 960, 160, Shape::Ratio4x3},
                          {1283, 963, 160, Shape::Ratio4x3},
                          {960, 1280, 160, Shape::Ratio4x3},
                          {1300, 400, 160, Shape::Ratio16x9},
                          {1280, 960, 320, Shape::Square}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                     std::string(ShapeName(c.shape)));
        const std::string path = SavePicture(dir, "pic.jpg", PositionPicture(c.width, c.height), "jpg");
        OutputFormat format = Format("N", c.longSide, c.shape, Cut::Centre, Enlarge::No);
        ASSERT_EQ(ProcessDroppedFile({format}, path).outputs, 1);
        const std::string never = test::ReadFile(dir.Path("Zorvik/pic-N.jpg"));
        format.enlarge = Enlarge::Yes;
        ASSERT_EQ(ProcessDroppedFile({format}, path).outputs, 1);
        EXPECT_EQ(never, test::ReadFile(dir.Path("Zorvik/pic-N.jpg")));
    }
    // A JPEG smaller than the format, at its own size.
    const std::string small = SavePicture(dir, "small.jpg", PositionPicture(100, 75), "jpg");
    ASSERT_EQ(
        ProcessDroppedFile({Format("B", 1024, Shape::Ratio4x3, Cut::TopLeft, Enlarge::No)}, small).outputs,
        1);
    EXPECT_EQ(Copy(dir, "small-B.jpg").size(), QSize(100, 75));
}

TEST(NeverEnlarge, APictureTooSmallForOnePixelOfTheShapeHasNoCopy)
{
    test::TempDir dir;
    const std::string path = SavePicture(dir, "dot.png", PositionPicture(1, 1), "png");
    // Cut to 3:4, a 1 x 1 picture keeps no column; kept as the picture, its one pixel.
    const DroppedFileResult cut =
        ProcessDroppedFile({Format("S", 160, Shape::Ratio4x3, Cut::TopLeft, Enlarge::No)}, path);
    EXPECT_EQ(cut.outputs, 0);
    EXPECT_FALSE(cut.error.Failed());
    EXPECT_TRUE(Copy(dir, "dot-S.jpg").isNull());
    ASSERT_EQ(ProcessDroppedFile({Format("S", 160, Shape::Picture, Cut::TopLeft, Enlarge::No)}, path).outputs,
              1);
    EXPECT_EQ(Copy(dir, "dot-S.jpg").size(), QSize(1, 1));
}
