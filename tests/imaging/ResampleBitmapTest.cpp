#include "imaging/ResamplePasses.h"
#include "imaging/ResampleReference.h"
#include "imaging/SimdTargets.h"
#include "imaging/ZorvikProcs.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
        EXPECT_EQ(row[3 * x], row[3 * x + 1]) << "pixel " << x;
        EXPECT_EQ(row[3 * x], row[3 * x + 2]) << "pixel " << x;
        levels.push_back(row[3 * x]);
    }
    return levels;
}

std::vector<int> Resampled(const std::vector<int>& levels, int width, int height = 1)
{
    Bitmap source = GrayRow(levels, height);
    Bitmap dest(width, height);
    ResampleBitmap(source, dest);
    for (int y = 1; y < height; ++y)
        EXPECT_EQ(GrayLevels(dest, y), GrayLevels(dest, 0)) << "row " << y;
    return GrayLevels(dest, 0);
}

Bitmap Noise(int width, int height, uint32_t seed)
{
    std::mt19937 random(seed);
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 3 * width; ++x) {
            // Mostly extremes, so that both clamps are reached often.
            const uint32_t r = random();
            bitmap.ScanLine(y)[x] = static_cast<uint8_t>(r % 3 == 0 ? 0 : r % 3 == 1 ? 255 : (r >> 8) & 0xFF);
        }
    return bitmap;
}

// Bitmap equality that also holds for pictures with a side of 0, whose rows
// have no memory to compare.
bool Same(const Bitmap& a, const Bitmap& b)
{
    if (a.Empty() || b.Empty())
        return a.Width() == b.Width() && a.Height() == b.Height() && a.GetPixelFormat() == b.GetPixelFormat();
    return a == b;
}

// A destination pre-filled with a pattern, so that unwritten pixels show.
Bitmap Canvas(int width, int height) { return Noise(width, height, 0xC0FFEEu); }

TEST(ResampleBitmap, SameSizeSoftensAnEdge)
{
    EXPECT_EQ(Resampled({0, 0, 0, 255, 255, 255}, 6, 4), (std::vector<int>{0, 0, 14, 240, 255, 255}));
}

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
    EXPECT_EQ(out[52], 199);
}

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

INSTANTIATE_TEST_SUITE_P(Resampler, ZeroSizes,
                         ::testing::Values(ZeroCase{0, 5, 4, 4}, ZeroCase{5, 5, 0, 4}, ZeroCase{5, 0, 4, 4},
                                           ZeroCase{5, 5, 4, 0}, ZeroCase{0, 0, 0, 0}));

TEST(ResampleBitmap, EightBitSourceIsSwitchedFirst)
{
    Bitmap source(13, 9, PixelFormat::pf8bit);
    source.Palette().resize(256);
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
    const Bitmap source = Noise(57, 43, 9);
    const std::pair<int, int> sizes[] = {{20, 15}, {114, 86}, {57, 43}, {7, 31}};
    std::vector<Bitmap> expected;
    for (const auto& [width, height] : sizes) {
        Bitmap copy = source;
        expected.emplace_back(width, height);
        ResampleBitmap(copy, expected.back());
    }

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

// Every vector target of the two passes that this processor runs, each
// forced in turn, and the plain loops (0), against the column-by-column
// reference, byte for byte.
class ResamplePath : public ::testing::TestWithParam<int64_t> {
protected:
    void SetUp() override
    {
        if (GetParam() != 0)
            ForceSimdTarget(GetParam());
    }
    void TearDown() override { ForceSimdTarget(0); }

    // ResampleBitmap on the forced target (or the plain loops), and the
    // passes called directly, against the reference.
    void ExpectSameAsReference(int sourceWidth, int sourceHeight, int destWidth, int destHeight,
                               uint32_t seed)
    {
        Bitmap source = Noise(sourceWidth, sourceHeight, seed);
        Bitmap fast = Canvas(destWidth, destHeight), direct = fast, reference = fast;
        const WeightTable& horizontal = GetWeightTable(sourceWidth, destWidth);
        const WeightTable& vertical = GetWeightTable(sourceHeight, destHeight);
        if (GetParam() == 0) {
            ResampleTwoPassPlain(source, fast, horizontal, vertical);
            direct = fast;
        } else {
            ResampleBitmap(source, fast);
            ResampleTwoPass(source, direct, horizontal, vertical);
        }
        ResampleBitmapReference(source, reference);
        ASSERT_TRUE(fast == reference)
            << Name(GetParam()) << ", " << sourceWidth << "x" << sourceHeight << " -> " << destWidth << "x"
            << destHeight << " (seed " << seed << ")";
        ASSERT_TRUE(direct == reference)
            << Name(GetParam()) << " called directly, " << sourceWidth << "x" << sourceHeight << " -> "
            << destWidth << "x" << destHeight << " (seed " << seed << ")";
    }

public:
    static std::string Name(int64_t target) { return target == 0 ? "plain" : SimdTargetName(target); }
};

std::vector<int64_t> PathsToTest()
{
    std::vector<int64_t> paths = SimdTargetsRun();
    paths.push_back(0);
    return paths;
}

TEST_P(ResamplePath, IsTheOneChosen)
{
    if (GetParam() != 0) {
        EXPECT_EQ(ChosenSimdTarget(), GetParam());
    }
}

TEST_P(ResamplePath, MatchesTheColumnByColumnReference)
{
    const int sizes[] = {1, 2, 3, 5, 6, 7, 16, 17, 31, 40};
    uint32_t seed = 1;
    for (int sw : sizes)
        for (int dw : sizes)
            ExpectSameAsReference(sw, sizes[seed % 10], dw, sizes[(seed * 7) % 10], seed), ++seed;
    for (int sh : sizes)
        for (int dh : sizes)
            ExpectSameAsReference(sizes[seed % 10], sh, sizes[(seed * 3) % 10], dh, seed), ++seed;
}

TEST_P(ResamplePath, MatchesTheReferenceOnLargerPictures)
{
    struct Case {
        int sw, sh, dw, dh;
    };
    const Case cases[] = {{640, 480, 160, 120}, {160, 120, 640, 480}, {333, 250, 100, 75},
                          {100, 75, 333, 250},  {41, 41, 2, 2},       {7, 7, 1, 1},
                          {1, 1, 7, 7},         {1, 1, 1, 1},         {257, 193, 256, 192},
                          {256, 192, 257, 193}, {300, 225, 300, 225}, {97, 300, 301, 11}};
    uint32_t seed = 100;
    for (const Case& c : cases)
        ExpectSameAsReference(c.sw, c.sh, c.dw, c.dh, seed++);
}

TEST_P(ResamplePath, MatchesTheReferenceOnStrongShrinks)
{
    // 1130 -> 160 is a photo's row going to the small format (28 taps a
    // pixel); 9000 -> 50 needs 720 taps, more than the vector paths keep on
    // the stack for a column they gather.
    ExpectSameAsReference(1130, 40, 160, 6, 11);
    ExpectSameAsReference(2001, 9, 101, 3, 12);
    ExpectSameAsReference(9000, 3, 50, 2, 13);
    ExpectSameAsReference(5, 9000, 3, 40, 14);
}

TEST_P(ResamplePath, MatchesTheReferenceOnRandomSizes)
{
    // Reductions of every strength (narrow weights below a factor of about
    // 0.56, wide ones above), enlargements (wide), sides of 1 and widths that
    // are no multiple of any vector's width.
    std::mt19937 random(2024);
    auto side = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int i = 0; i < 60; ++i) {
        const int sw = i % 10 == 0 ? 1 : side(1, 700);
        const int sh = i % 10 == 1 ? 1 : side(1, 60);
        int dw, dh;
        switch (i % 3) {
        case 0: dw = std::max(1, sw / side(2, 30)), dh = std::max(1, sh / side(1, 8)); break;
        case 1: dw = side(sw, 3 * sw + 5), dh = side(sh, 2 * sh + 3); break;
        default: dw = side(1, 400), dh = side(1, 50); break;
        }
        if (i % 10 == 2)
            dw = 1;
        if (i % 10 == 3)
            dh = 1;
        ExpectSameAsReference(sw, sh, dw, dh, 1000 + i);
        if (HasFatalFailure())
            return;
    }
}

TEST_P(ResamplePath, MatchesTheReferenceWhenAStrongShrinkWorksInStrips)
{
    // Tens of thousands of source rows for one destination row do not all
    // fit the row cache at full width.
    ExpectSameAsReference(150, 30000, 150, 1, 5);
    ExpectSameAsReference(90, 20000, 70, 3, 6);
}

INSTANTIATE_TEST_SUITE_P(Resampler, ResamplePath, ::testing::ValuesIn(PathsToTest()),
                         [](const ::testing::TestParamInfo<int64_t>& info) {
                             return ResamplePath::Name(info.param);
                         });

TEST(ResampleBitmap, TheTargetsAreNamedByWhatTheProcessorRuns)
{
    const std::vector<int64_t> targets = SimdTargetsRun();
    ASSERT_FALSE(targets.empty());
    const int64_t chosen = ChosenSimdTarget();
    // Unless ZORVIK_SIMD forces one, the kernels run on the best.
    if (std::getenv("ZORVIK_SIMD") == nullptr) {
        EXPECT_EQ(chosen, targets.front());
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        EXPECT_FALSE(SimdTargetName(targets[i]).empty());
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(SimdTargetName(targets[i]), SimdTargetName(targets[j]));
    }
    // A target the processor does not run, or no single target, is refused.
    int64_t missing = 1;
    while (std::find(targets.begin(), targets.end(), missing) != targets.end())
        missing <<= 1;
    EXPECT_THROW(ForceSimdTarget(missing), std::invalid_argument);
    EXPECT_THROW(ForceSimdTarget(targets.front() | missing), std::invalid_argument);
    EXPECT_EQ(ChosenSimdTarget(), chosen);
}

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
