/*
 * Checks the in-memory picture through its raw rows: padding, resizing, palette conversion and
 * painting through a `QImage` view. A 24-bit pixel takes three bytes, blue first, so channel k of
 * column x lies at 3 * x + k; an 8-bit pixel is one palette index. Rows are padded to a multiple
 * of four bytes.
 */
#include "TestSupport.h"
#include "platform/Bitmap.h"

#include <QPainter>
#include <cstring>
#include <gtest/gtest.h>

using namespace zorvik;

TEST(Bitmap, RowsArePaddedToFourBytes)
{
    struct Case {
        int width;
        PixelFormat format;
        int rowBytes;
    };
    // Five 24-bit pixels take 15 bytes and are padded to 16, while four take 12 and need no
    // padding.
    for (const Case c : {Case{1, PixelFormat::pf24bit, 4}, Case{5, PixelFormat::pf24bit, 16},
                         Case{4, PixelFormat::pf24bit, 12}, Case{1, PixelFormat::pf8bit, 4},
                         Case{5, PixelFormat::pf8bit, 8}}) {
        // Two rows are the least from which the distance between rows can be measured.
        Bitmap b(c.width, 2, c.format);
        EXPECT_EQ(b.RowBytes(), c.rowBytes) << c.width;
        EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), b.RowDistance());
    }
}

// One rounding serves every reader's size checks, each in its own integer
// type: a 64-bit row must not be cut to 32 bits on the way.
TEST(Bitmap, PaddedRowBytesRoundsUpToFourInTheCallersType)
{
    for (const auto& [bytes, padded] : {std::pair{0, 0}, {1, 4}, {3, 4}, {4, 4}, {5, 8}, {13, 16}})
        EXPECT_EQ(PaddedRowBytes(bytes), padded) << bytes;
    // A sum cut to 32 bits would lose the high bit and give 4.
    EXPECT_EQ(PaddedRowBytes(uint64_t{1} << 33 | 1), (uint64_t{1} << 33) + 4);
    // 3 * 2147483647 is 6442450941, and the next multiple of four is 6442450944.
    EXPECT_EQ(PaddedRowBytes(int64_t{3} * 0x7FFFFFFF), int64_t{6442450944});
}

TEST(Bitmap, ResizeKeepsTopLeftAndFillsWhite)
{
    Bitmap b = test::Gradient(7, 5);
    const Bitmap original = b;
    // The width shrinks while the height grows, and the row length changes from 24 to 12 bytes, so
    // kept pixels have to move to new offsets.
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
    // Columns 4 and 5 held picture data before the width was cut to 4. They must come back white,
    // not with the old pixels.
    b.SetWidth(6);
    for (int y = 0; y < 9; ++y)
        for (int x = 4; x < 6; ++x)
            EXPECT_EQ(b.ScanLine(y)[3 * x], 255);
}

TEST(Bitmap, SizeForOverwriteKeepsFormatAndPaletteAndZeroesPadding)
{
    struct Case {
        int width, height;
        PixelFormat format;
    };
    for (const Case c : {Case{5, 3, PixelFormat::pf24bit}, Case{4, 2, PixelFormat::pf24bit},
                         Case{7, 4, PixelFormat::pf8bit}, Case{8, 1, PixelFormat::pf8bit}}) {
        // Larger first, every byte (padding too) set, so that a reused buffer
        // holds non-zero bytes where the new rows are padded.
        Bitmap b(16, 8, c.format);
        b.Palette() = {{1, 2, 3}, {4, 5, 6}};
        for (int y = 0; y < 8; ++y)
            std::memset(b.ScanLine(y), 0xAB, static_cast<std::size_t>(b.RowBytes()));
        // Kept to compare addresses after resizing, which shows whether the buffer was reused.
        const uint8_t* memory = b.ScanLine(0);
        b.SetSizeForOverwrite(c.width, c.height);
        ASSERT_EQ(b.Width(), c.width);
        ASSERT_EQ(b.Height(), c.height);
        EXPECT_EQ(b.GetPixelFormat(), c.format);
        EXPECT_EQ(b.Palette().size(), 2u);
        EXPECT_EQ(b.ScanLine(0), memory) << "a smaller picture reuses the memory held";
        // Five 24-bit pixels use 15 of 16 bytes, so byte 15 must be 0. The widths 4 and 8 fill
        // their rows exactly and leave the inner loop nothing to check.
        const int used = c.width * b.BytesPerPixel();
        for (int y = 0; y < c.height; ++y)
            for (int i = used; i < b.RowBytes(); ++i)
                EXPECT_EQ(b.ScanLine(y)[i], 0) << c.width << " row " << y << " byte " << i;
    }
}

TEST(Bitmap, SizeForOverwriteGrowsAndEmpties)
{
    Bitmap b(2, 2);
    b.SetSizeForOverwrite(300, 200);
    ASSERT_EQ(b.Width(), 300);
    ASSERT_EQ(b.Height(), 200);
    // The whole picture is writable: a full overwrite reads back unchanged.
    const Bitmap gradient = test::Gradient(300, 200);
    // 300 pixels of 3 bytes make 900, already a multiple of four, so the copy covers whole rows.
    for (int y = 0; y < 200; ++y)
        std::memcpy(b.ScanLine(y), gradient.ScanLine(y), 900);
    EXPECT_EQ(b, gradient);
    b.SetSizeForOverwrite(0, 5);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Height(), 5);
}

TEST(Bitmap, EightBitConvertsThroughItsPalette)
{
    Bitmap b(3, 2, PixelFormat::pf8bit);
    b.Palette() = {{10, 20, 30}, {40, 50, 60}};
    // Index 1 at the top left must become the bytes 40, 50, 60. Index 0 in the third column of row
    // 1 must land at bytes 6 to 8 as 10, 20, 30.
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
        // The block ends the painter and the view before the bytes are read directly.
        QImage view = b.View();
        QPainter painter(&view);
        painter.fillRect(0, 0, 2, 1, QColor(1, 2, 3));
    }
    EXPECT_EQ(b.ScanLine(0)[0], 3);  // blue
    EXPECT_EQ(b.ScanLine(0)[1], 2);
    EXPECT_EQ(b.ScanLine(0)[2], 1);  // red
    // Byte 6 starts the third pixel, just right of the two painted ones, and still holds the white
    // of a new bitmap.
    EXPECT_EQ(b.ScanLine(0)[6], 255);
}

TEST(Bitmap, ZeroSideIsEmpty)
{
    Bitmap b = test::Gradient(3, 3);
    // Only the width drops to zero; the height is kept, yet the picture counts as empty and its
    // view is null.
    b.SetWidth(0);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Height(), 3);
    EXPECT_TRUE(b.View().isNull());
}
