/*
 * Pins ResampleBitmap to exact gray levels on tiny pictures, then checks its contract around the
 * pixels: format switching, sides of 0, the read-only overload and the reuse of weight tables.
 * GrayRow builds an input, Resampled runs the call and GrayLevels reads a row back, so a simple
 * case is one list of levels in and one out. The weight tables outlive a call, so a test that
 * counts them either frees them first or compares with a count taken beforehand.
 */
#include "imaging/ResamplePasses.h"
#include "imaging/ResampleReference.h"
#include "imaging/ZorvikProcs.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zorvik {
namespace {

// A bitmap of one row whose pixels are gray levels (all three bytes equal).
Bitmap GrayRow(const std::vector<int>& levels, int height = 1)
{
    Bitmap bitmap(static_cast<int>(levels.size()), height);
    for (int y = 0; y < height; ++y)
        for (std::size_t x = 0; x < levels.size(); ++x)
            for (int k = 0; k < 3; ++k)
                bitmap.ScanLine(y)[3 * x + k] = static_cast<uint8_t>(levels[x]);
    return bitmap;
}

// Row y of a bitmap whose three bytes agree in every pixel, as gray levels.
std::vector<int> GrayLevels(const Bitmap& bitmap, int y)
{
    std::vector<int> levels;
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
        // These checks do not stop the loop: a coloured pixel is reported, and its first byte
        // still goes into the list.
        EXPECT_EQ(row[3 * x], row[3 * x + 1]) << "pixel " << x;
        EXPECT_EQ(row[3 * x], row[3 * x + 2]) << "pixel " << x;
        levels.push_back(row[3 * x]);
    }
    return levels;
}

// Source and destination share one height and the rows are identical, so the vertical pass sees
// flat columns. Every output row must then equal row 0, which is returned for all of them.
std::vector<int> Resampled(const std::vector<int>& levels, int width, int height = 1)
{
    Bitmap source = GrayRow(levels, height);
    Bitmap dest(width, height);
    ResampleBitmap(source, dest);
    for (int y = 1; y < height; ++y)
        EXPECT_EQ(GrayLevels(dest, y), GrayLevels(dest, 0)) << "row " << y;
    return GrayLevels(dest, 0);
}

// Bitmap equality that also holds for pictures with a side of 0, whose rows
// have no memory to compare.
bool Same(const Bitmap& a, const Bitmap& b)
{
    if (a.Empty() || b.Empty())
        return a.Width() == b.Width() && a.Height() == b.Height() && a.GetPixelFormat() == b.GetPixelFormat();
    return a == b;
}

// Equal sizes are no shortcut to a copy: the filter still runs and mixes the two pixels beside the
// edge. 14 and 240 add up to 254, not 255, because each result is cut to a whole level instead of
// rounded.
TEST(ResampleBitmap, SameSizeSoftensAnEdge)
{
    EXPECT_EQ(Resampled({0, 0, 0, 255, 255, 255}, 6, 4), (std::vector<int>{0, 0, 14, 240, 255, 255}));
}

// A weight sum of 65535 gives 200 * 65535 >> 16 = 199, one level down, while 65536 keeps 200.
TEST(ResampleBitmap, TripleEnlargementOfAFlatRowDropsTheFraction)
{
    const std::vector<int> out = Resampled(std::vector<int>(20, 200), 60, 3);
    ASSERT_EQ(out.size(), 60u);
    // Two of every three pixels have weights summing to 65535.
    for (int x = 0; x < 50; ++x)
        EXPECT_EQ(out[x], x % 3 == 0 ? 200 : 199) << "pixel " << x;
    // Further on, the single-precision centre drifts enough to lift one weight
    // of those pixels by 1.
    EXPECT_EQ(out[50], 200);
    // 52 % 3 is 1, so this pixel still follows the pattern above; pixel 50, with remainder 2, is
    // the one that leaves it.
    EXPECT_EQ(out[52], 199);
}

// The weights of a pixel need not add up to one, so flat 200 comes out as 201 or 199. At 255 the
// first pixel would overshoot too, but the clamp holds it at 255, while the other two drop to 253.
TEST(ResampleBitmap, FiveToThreeOfFlatRows)
{
    EXPECT_EQ(Resampled(std::vector<int>(5, 200), 3, 2), (std::vector<int>{201, 199, 199}));
    EXPECT_EQ(Resampled(std::vector<int>(5, 255), 3, 2), (std::vector<int>{255, 253, 253}));
}

TEST(ResampleBitmap, ColumnsAreFilteredLikeRows)
{
    // The same edge, standing: a 1 x 6 column.
    Bitmap source(1, 6);
    const int levels[] = {0, 0, 0, 255, 255, 255};
    for (int y = 0; y < 6; ++y)
        for (int k = 0; k < 3; ++k)
            source.ScanLine(y)[k] = static_cast<uint8_t>(levels[y]);
    Bitmap dest(1, 6);
    ResampleBitmap(source, dest);
    const int expected[] = {0, 0, 14, 240, 255, 255};
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(dest.ScanLine(y)[0], expected[y]) << "row " << y;
}

// The levels 10, 120 and 250 lie far apart, so swapped bytes cannot hide within the tolerance of
// 1, which only allows for fractions lost in the two passes. The pixel read, (4, 3), is the middle
// of the 9 x 7 result.
TEST(ResampleBitmap, BytesOfAPixelKeepTheirPlaces)
{
    Bitmap source(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            source.ScanLine(y)[3 * x] = 10;
            source.ScanLine(y)[3 * x + 1] = 120;
            source.ScanLine(y)[3 * x + 2] = 250;
        }
    Bitmap dest(9, 7);
    ResampleBitmap(source, dest);
    // Flat areas keep their level wherever the weights of both axes add up to 1.0.
    const uint8_t* pixel = dest.ScanLine(3) + 3 * 4;
    EXPECT_NEAR(pixel[0], 10, 1);
    EXPECT_NEAR(pixel[1], 120, 1);
    EXPECT_NEAR(pixel[2], 250, 1);
}

struct ZeroCase {
    int sourceWidth, sourceHeight, destWidth, destHeight;
};

class ZeroSizes : public ::testing::TestWithParam<ZeroCase> {};

// With any side at 0 both bitmaps still become 24-bit, but no pixel is resampled: a destination
// that has pixels keeps its own picture, merely converted. The unchanged table count shows that
// the call returns before asking for weights.
TEST_P(ZeroSizes, OnlySwitchThePixelFormat)
{
    const ZeroCase& z = GetParam();
    Bitmap source = Noise(z.sourceWidth, z.sourceHeight, 7);
    source.SetPixelFormat(PixelFormat::pf8bit);
    Bitmap dest = Noise(z.destWidth, z.destHeight, 8);
    dest.SetPixelFormat(PixelFormat::pf8bit);
    Bitmap expectedSource = source, expectedDest = dest;
    expectedSource.SetPixelFormat(PixelFormat::pf24bit);
    expectedDest.SetPixelFormat(PixelFormat::pf24bit);
    const std::size_t tables = CachedWeightTableCount();

    ResampleBitmap(source, dest);
    EXPECT_TRUE(Same(source, expectedSource));
    EXPECT_TRUE(Same(dest, expectedDest));
    EXPECT_EQ(CachedWeightTableCount(), tables);
}

// The first four cases zero one side each: source width, destination width, source height,
// destination height. The last zeroes all four.
INSTANTIATE_TEST_SUITE_P(Resampler, ZeroSizes,
                         ::testing::Values(ZeroCase{0, 5, 4, 4}, ZeroCase{5, 5, 0, 4}, ZeroCase{5, 0, 4, 4},
                                           ZeroCase{5, 5, 4, 0}, ZeroCase{0, 0, 0, 0}));

TEST(ResampleBitmap, EightBitSourceIsSwitchedFirst)
{
    Bitmap source(13, 9, PixelFormat::pf8bit);
    source.Palette().resize(256);
    // The three bytes of an entry mostly differ, so treating an index as a gray level would show.
    // Pixel (12, 8) has index 532 & 0xFF = 20 and must become {20, 235, 10}.
    for (int i = 0; i < 256; ++i)
        source.Palette()[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x)
            source.ScanLine(y)[x] = static_cast<uint8_t>((x * 37 + y * 11) & 0xFF);
    Bitmap converted = source;
    converted.SetPixelFormat(PixelFormat::pf24bit);

    Bitmap dest(20, 15), expected(20, 15);
    ResampleBitmap(source, dest);
    ResampleBitmap(converted, expected);
    EXPECT_EQ(source.GetPixelFormat(), PixelFormat::pf24bit);
    EXPECT_TRUE(source == converted);
    EXPECT_TRUE(dest == expected);
}

// The form the pipeline uses: a 24-bit source that is only read, the same
// bytes as the form that may switch it, from several threads at once.
TEST(ResampleBitmap, ReadOnlySourceGivesTheSameBytesOnEveryThread)
{
    // Being const, this picks the read-only overload inside the threads; the non-const copies
    // below pick the one that may switch the format.
    const Bitmap source = Noise(57, 43, 9);
    const std::pair<int, int> sizes[] = {{20, 15}, {114, 86}, {57, 43}, {7, 31}};
    std::vector<Bitmap> expected;
    for (const auto& [width, height] : sizes) {
        Bitmap copy = source;
        expected.emplace_back(width, height);
        ResampleBitmap(copy, expected.back());
    }

    // Sized before any thread starts, so the elements never move and each thread writes only its
    // own. Threads i and i + 4 use the same size, so two of them need the same weight tables.
    std::vector<Bitmap> results(2 * std::size(sizes));
    {
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < results.size(); ++i)
            threads.emplace_back([&, i] {
                const auto [width, height] = sizes[i % std::size(sizes)];
                results[i] = Bitmap(width, height);
                ResampleBitmap(source, results[i]);
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_TRUE(Same(results[i], expected[i % std::size(sizes)])) << "thread " << i;
    EXPECT_TRUE(Same(source, Noise(57, 43, 9)));
}

TEST(ResampleBitmap, ReadOnlySourceMustHave24Bits)
{
    Bitmap eightBits(13, 9, PixelFormat::pf8bit);
    const Bitmap& source = eightBits;
    Bitmap dest(20, 15);
    EXPECT_THROW(ResampleBitmap(source, dest), std::invalid_argument);
    EXPECT_EQ(source.GetPixelFormat(), PixelFormat::pf8bit);
}

// Tables are keyed by the pair of lengths, not by axis: 13 -> 29 serves both axes of the first
// call and the height of the second. The address must also survive the adding of another table,
// since callers hold references to two at once.
TEST(ResampleBitmap, WidthPairTableServesAnEqualHeightPair)
{
    FreeWeightTables();
    Bitmap source = Noise(13, 13, 1);
    Bitmap dest(29, 29);
    ResampleBitmap(source, dest);
    EXPECT_EQ(CachedWeightTableCount(), 1u);
    const WeightTable* table = &GetWeightTable(13, 29);

    Bitmap tall = Noise(29, 13, 2), wide(31, 29);
    ResampleBitmap(tall, wide);
    EXPECT_EQ(CachedWeightTableCount(), 2u);  // 29 -> 31 is new; 13 -> 29 is reused
    EXPECT_EQ(&GetWeightTable(13, 29), table);
}

// 33 is the 11 pixels of a row times 3 bytes. 0x55 and 0xAA differ in every bit, so a byte left
// unwritten in both would break the equality.
TEST(ResampleBitmap, WritesEveryDestinationPixel)
{
    // Two canvases that differ everywhere end up equal.
    Bitmap source = Noise(23, 17, 3);
    Bitmap first(11, 29), second(11, 29);
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 33; ++x) {
            first.ScanLine(y)[x] = 0x55;
            second.ScanLine(y)[x] = 0xAA;
        }
    ResampleBitmap(source, first);
    ResampleBitmap(source, second);
    EXPECT_TRUE(first == second);
}

// Uses the overload that is allowed to change its source, and expects not a byte of it to differ
// afterwards.
TEST(ResampleBitmap, LeavesTheSourceAsItWas)
{
    Bitmap source = test::Gradient(45, 31);
    const Bitmap before = source;
    Bitmap dest(20, 15);
    ResampleBitmap(source, dest);
    EXPECT_TRUE(source == before);
}

}  // namespace
}  // namespace zorvik
