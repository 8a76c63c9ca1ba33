#include "TestSupport.h"
#include "platform/Bitmap.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace zorvik;

TEST(Bitmap, RowsArePaddedToFourBytes)
{
    struct Case { int width; PixelFormat format; int rowBytes; };
    for (const Case c : {Case{1, PixelFormat::pf24bit, 4}, Case{5, PixelFormat::pf24bit, 16},
                         Case{4, PixelFormat::pf24bit, 12}, Case{1, PixelFormat::pf8bit, 4},
                         Case{5, PixelFormat::pf8bit, 8}}) {
        Bitmap b(c.width, 2, c.format);
        EXPECT_EQ(b.RowBytes(), c.rowBytes) << c.width;
        EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), b.RowDistance());
    }
}

TEST(Bitmap, ResizeKeepsTopLeftAndFillsWhite)
{
    Bitmap b = test::Gradient(7, 5);
    const Bitmap original = b;
    b.SetWidth(4);
    b.SetHeight(9);
    ASSERT_EQ(b.Width(), 4);
    ASSERT_EQ(b.Height(), 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 4; ++x)
            for (int k = 0; k < 3; ++k) {
                const int expected = y < 5 ? original.ScanLine(y)[3 * x + k] : 255;
                ASSERT_EQ(b.ScanLine(y)[3 * x + k], expected) << x << "," << y;
            }
    b.SetWidth(6);
    for (int y = 0; y < 9; ++y)
        for (int x = 4; x < 6; ++x)
            EXPECT_EQ(b.ScanLine(y)[3 * x], 255);
}

TEST(Bitmap, EightBitConvertsThroughItsPalette)
{
    Bitmap b(3, 2, PixelFormat::pf8bit);
    b.Palette() = {{10, 20, 30}, {40, 50, 60}};
    b.ScanLine(0)[0] = 1;
    b.ScanLine(1)[2] = 0;
    b.SetPixelFormat(PixelFormat::pf24bit);
    EXPECT_EQ(b.GetPixelFormat(), PixelFormat::pf24bit);
    EXPECT_EQ(b.ScanLine(0)[0], 40);
    EXPECT_EQ(b.ScanLine(0)[2], 60);
    EXPECT_EQ(b.ScanLine(1)[6], 10);
    EXPECT_EQ(b.ScanLine(1)[8], 30);
}

TEST(Bitmap, ViewPaintsIntoTheSameMemory)
{
    Bitmap b(10, 10);
    {
        QImage view = b.View();
        QPainter painter(&view);
        painter.fillRect(0, 0, 2, 1, QColor(1, 2, 3));
    }
    EXPECT_EQ(b.ScanLine(0)[0], 3);  // blue
    EXPECT_EQ(b.ScanLine(0)[1], 2);
    EXPECT_EQ(b.ScanLine(0)[2], 1);  // red
    EXPECT_EQ(b.ScanLine(0)[6], 255);
}

TEST(Bitmap, ZeroSideIsEmpty)
{
    Bitmap b = test::Gradient(3, 3);
    b.SetWidth(0);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Height(), 3);
    EXPECT_TRUE(b.View().isNull());
}
