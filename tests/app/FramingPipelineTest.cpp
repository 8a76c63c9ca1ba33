// Shapes and cuts through the per-file job: the part of the picture each
// format keeps and the size of its copy, the original cut's bytes kept when
// another format cuts differently, turned photos, and the attention cut.
#include "FormatFixture.h"
#include "TestSupport.h"
#include "app/Pipeline.h"
#include "app/SourceLoading.h"
#include "codecs/MyJpeg.h"
#include "imaging/Orientation.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace zorvik;

namespace {

// A picture whose red grows from left to right and whose green grows from
// top to bottom: any pixel of a copy says where in the picture it came from.
std::string WritePositionPicture(const test::TempDir& dir, const std::string& name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 255 / (width - 1), y * 255 / (height - 1), 128));
    const std::string path = dir.Path(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path), "bmp"));
    return path;
}

OutputFormat Format(const char* name, int32_t longSide, Shape shape, Cut cut)
{
    OutputFormat format = test::EnabledFormat(name, longSide, shape);
    format.quality = 100;
    format.cut = cut;
    return format;
}

// The picture's coordinate (0 .. side - 1) that a copy's row or column `at`
// of `copySide` shows, for a window from `first` of `windowSide` pixels.
double Expected(int at, int copySide, int first, int windowSide, int side)
{
    const double source = first + (at + 0.5) * windowSide / copySide - 0.5;
    return 255.0 * source / (side - 1);
}

TEST(FramingPipeline, EveryShapeOrientationAndCutKeepsTheRightPart)
{
    struct Case {
        int width, height;
        Shape shape;
        int copyWidth, copyHeight;
    };
    const Case cases[] = {
        {480, 270, Shape::Ratio4x3, 160, 120}, {270, 480, Shape::Ratio4x3, 120, 160},
        {480, 270, Shape::Ratio3x2, 160, 106}, {270, 480, Shape::Ratio3x2, 106, 160},
        {480, 270, Shape::Ratio16x9, 160, 90}, {270, 480, Shape::Ratio16x9, 90, 160},
        {480, 270, Shape::Square, 160, 160},   {270, 480, Shape::Square, 160, 160},
        {480, 270, Shape::Picture, 160, 90},   {270, 480, Shape::Picture, 90, 160},
        {400, 300, Shape::Ratio16x9, 160, 90}, {300, 400, Shape::Ratio3x2, 106, 160},
        {90, 60, Shape::Square, 160, 160},  // smaller than the copy: enlarged
    };
    test::TempDir dir;
    for (const Case& c : cases)
        for (const Cut cut : {Cut::TopLeft, Cut::Centre}) {
            const std::string what = std::string(ShapeName(c.shape)) + " " + std::to_string(c.width) + "x" +
                                     std::to_string(c.height) + " " + std::string(CutName(cut));
            SCOPED_TRACE(what);
            const std::string path = WritePositionPicture(dir, "pic.bmp", c.width, c.height);
            const std::vector<OutputFormat> formats = {Format("N", 160, c.shape, cut)};
            const DroppedFileResult result = ProcessDroppedFile(formats, path);
            ASSERT_EQ(result.outputs, 1);
            const QImage copy(QString::fromStdString(dir.Path("Zorvik/pic-N.jpg")));
            ASSERT_EQ(copy.width(), c.copyWidth);
            ASSERT_EQ(copy.height(), c.copyHeight);

            const auto [windowWidth, windowHeight] = ShapeCutSize(c.shape, c.width, c.height);
            const CutRect window = PlacedWindow(cut, c.width, c.height, windowWidth, windowHeight);
            const int w = copy.width(), h = copy.height();
            for (const int x : {2, w / 2, w - 3})
                EXPECT_NEAR(copy.pixelColor(x, h / 2).red(), Expected(x, w, window.x, window.width, c.width),
                            6)
                    << "column " << x;
            for (const int y : {2, h / 2, h - 3})
                EXPECT_NEAR(copy.pixelColor(w / 2, y).green(),
                            Expected(y, h, window.y, window.height, c.height), 6)
                    << "row " << y;
        }
}

TEST(FramingPipeline, TheOriginalCutKeepsItsBytesBesideAnotherShape)
{
    test::TempDir dir;
    const std::string path = WritePositionPicture(dir, "pic.bmp", 500, 300);
    const OutputFormat original = Format("S", 160, Shape::Ratio4x3, Cut::TopLeft);
    ASSERT_EQ(ProcessDroppedFile({original}, path).outputs, 1);
    const std::string alone = test::ReadFile(dir.Path("Zorvik/pic-S.jpg"));
    for (const OutputFormat& other :
         {Format("N", 200, Shape::Square, Cut::Centre), Format("N", 200, Shape::Ratio4x3, Cut::Attention),
          Format("N", 200, Shape::Picture, Cut::TopLeft)}) {
        ASSERT_EQ(ProcessDroppedFile({original, other}, path).outputs, 2);
        EXPECT_EQ(test::ReadFile(dir.Path("Zorvik/pic-S.jpg")), alone) << ShapeName(other.shape);
    }
}

std::string Segment(uint8_t marker, const std::string& payload)
{
    const std::size_t length = payload.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           payload;
}

// A big-endian EXIF block holding the orientation alone.
std::string ExifOrientation(int orientation)
{
    const std::string tiff = std::string("MM\0*\0\0\0\x08\0\x01", 10) +
                             std::string("\x01\x12\0\x03\0\0\0\x01\0", 9) + static_cast<char>(orientation) +
                             std::string("\0\0\0\0\0\0", 6);
    return Segment(0xE1, std::string("Exif\0\0", 6) + tiff);
}

TEST(FramingPipeline, TurnedPhotosComeWholeAndUpright)
{
    test::TempDir dir;
    const std::string path = dir.Path("turned.jpg");
    {
        TJpegImage jpeg;
        jpeg.Assign(test::Gradient(90, 40));
        jpeg.SaveToFile(path);
    }
    const std::string original = test::ReadFile(path);
    const std::vector<OutputFormat> formats = {Format("N", 20, Shape::Ratio16x9, Cut::Centre)};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        test::WriteFile(path, original.substr(0, 2) + ExifOrientation(orientation) + original.substr(2));
        // Turned a band at a time as it is decoded, against turning the
        // whole decoded picture; the scale serves the 16:9 window.
        const SourcePlan plan(formats);
        ASSERT_TRUE(plan.Whole());
        const std::unique_ptr<Bitmap> whole = LoadSource(path, plan);
        ASSERT_TRUE(whole);
        TJpegImage jpeg;
        jpeg.LoadFromJpegFile(path);
        jpeg.SetScaleLevel(static_cast<uint8_t>(plan.ScaleLevel(90, 40)));
        Bitmap decoded;
        jpeg.AssignTo(decoded);
        const Bitmap expected = Oriented(decoded, orientation);
        EXPECT_TRUE(*whole == expected) << whole->Width() << " x " << whole->Height();
    }
}

TEST(FramingPipeline, AttentionKeepsTheSubjectThatTheOtherCutsLose)
{
    // A red ball at the right of a plain wide picture: the top-left square
    // misses it, the attention square keeps it.
    test::TempDir dir;
    QImage image(600, 300, QImage::Format_RGB888);
    image.fill(QColor(200, 200, 190));
    for (int y = 120; y < 180; ++y)
        for (int x = 500; x < 560; ++x)
            if ((x - 530) * (x - 530) + (y - 150) * (y - 150) < 900)
                image.setPixelColor(x, y, QColor(220, 30, 30));
    const std::string path = dir.Path("ball.bmp");
    ASSERT_TRUE(image.save(QString::fromStdString(path), "bmp"));

    const auto redInCopy = [&](Cut cut) {
        EXPECT_EQ(ProcessDroppedFile({Format("S", 100, Shape::Square, cut)}, path).outputs, 1);
        const QImage copy(QString::fromStdString(dir.Path("Zorvik/ball-S.jpg")));
        EXPECT_EQ(copy.size(), QSize(100, 100));
        int red = 0;
        for (int y = 0; y < copy.height(); ++y)
            for (int x = 0; x < copy.width(); ++x)
                if (copy.pixelColor(x, y).red() > 180 && copy.pixelColor(x, y).green() < 90)
                    ++red;
        return red;
    };
    EXPECT_EQ(redInCopy(Cut::TopLeft), 0);
    EXPECT_EQ(redInCopy(Cut::Centre), 0);
    // The whole ball: about pi * 10^2 pixels of the 100-pixel copy.
    EXPECT_GT(redInCopy(Cut::Attention), 150);
}

}  // namespace
