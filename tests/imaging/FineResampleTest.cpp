// The fine resampler: its weights (every list sums to one, centred, widened
// when shrinking), its pixels (flat stays flat at the same level, a ramp
// stays monotonic, sums rounded) over a table of pairs of sizes, and the same
// bytes on every vector target as a literal two-pass oracle.
#include "imaging/FineResample.h"
#include "imaging/ResamplePasses.h"
#include "imaging/ResampleReference.h"
#include "imaging/SimdTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace zorvik {
namespace {

const FineFilter Filters[] = {FineFilter::Lanczos3, FineFilter::Lanczos2, FineFilter::Mitchell,
                              FineFilter::CatmullRom};

// Pairs of sizes along one axis: enlarging and shrinking, odd ratios, one
// pixel, the same size, very strong reductions.
struct Pair {
    int32_t src, dst;
};
const Pair Pairs[] = {{1, 1},      {1, 7},    {7, 1},     {2, 1},    {2, 3},     {3, 2},     {10, 10},
                      {13, 7},     {7, 13},   {2, 9},     {9, 2},    {640, 160}, {160, 640}, {1000, 333},
                      {333, 1000}, {1024, 3}, {101, 3},   {3, 101},  {256, 255}, {255, 256}, {2133, 1024},
                      {1600, 768}, {6000, 7}, {5640, 13}, {17, 1000}};

std::string Named(const Pair& pair, FineFilter filter)
{
    return std::to_string(pair.src) + " -> " + std::to_string(pair.dst) + ", filter " +
           std::to_string(static_cast<int>(filter));
}

Bitmap Flat(int width, int height, uint8_t blue, uint8_t green, uint8_t red)
{
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = picture.ScanLine(y) + 3 * x;
            pixel[0] = blue, pixel[1] = green, pixel[2] = red;
        }
    return picture;
}

TEST(FineWeights, EveryListSumsToOneWithItsSourcesInside)
{
    for (const FineFilter filter : Filters)
        for (const Pair& pair : Pairs) {
            const WeightTable table = BuildFineWeightTable(pair.src, pair.dst, filter);
            ASSERT_EQ(table.size(), static_cast<std::size_t>(pair.dst)) << Named(pair, filter);
            for (const ContributorList& list : table) {
                const auto items = list.Contributors();
                ASSERT_FALSE(items.empty()) << Named(pair, filter);
                int64_t sum = 0;
                for (std::size_t t = 0; t < items.size(); ++t) {
                    sum += items[t].Weight;
                    ASSERT_GE(items[t].SourceIndex, 0) << Named(pair, filter);
                    ASSERT_LT(items[t].SourceIndex, pair.src) << Named(pair, filter);
                    // Each source pixel once, neighbours in order.
                    if (t > 0) {
                        ASSERT_EQ(items[t].SourceIndex, items[t - 1].SourceIndex + 1) << Named(pair, filter);
                    }
                }
                ASSERT_EQ(sum, WeightOne) << Named(pair, filter);
                ASSERT_NE(items.front().Weight, 0) << Named(pair, filter);
                ASSERT_NE(items.back().Weight, 0) << Named(pair, filter);
            }
        }
}

TEST(FineWeights, AreCentredOnPixelCentresAndWidenedWhenShrinking)
{
    // Two pixels to one: the centre falls between them, half each.
    const WeightTable half = BuildFineWeightTable(2, 1, FineFilter::Lanczos3);
    ASSERT_EQ(half[0].Contributors().size(), 2u);
    EXPECT_EQ(half[0].Contributors()[0].Weight, WeightOne / 2);
    EXPECT_EQ(half[0].Contributors()[1].Weight, WeightOne / 2);
    // Shrinking by 4 reaches 3 x 4 source pixels each side of the centre.
    const WeightTable quarter = BuildFineWeightTable(400, 100, FineFilter::Lanczos3);
    const auto middle = quarter[50].Contributors();
    EXPECT_EQ(middle.front().SourceIndex, 190);
    EXPECT_EQ(middle.back().SourceIndex, 213);
    // The same size is the identity.
    const WeightTable same = BuildFineWeightTable(9, 9, FineFilter::Lanczos3);
    for (int32_t i = 0; i < 9; ++i) {
        ASSERT_EQ(same[static_cast<std::size_t>(i)].Contributors().size(), 1u);
        EXPECT_EQ(same[static_cast<std::size_t>(i)].Contributors()[0].SourceIndex, i);
    }
}

// Sizes of pictures from pairs of axis pairs, kept small on the other axis
// where one side is long.
struct Sizes {
    int sw, sh, dw, dh;
};
std::vector<Sizes> PictureSizes()
{
    std::vector<Sizes> sizes;
    const std::size_t count = std::size(Pairs);
    for (std::size_t i = 0; i < count; ++i) {
        const Pair& across = Pairs[i];
        const Pair& down = Pairs[(i * 7 + 3) % count];
        const bool long1 = std::max(across.src, across.dst) > 400;
        const bool long2 = std::max(down.src, down.dst) > 400;
        sizes.push_back(
            {across.src, long1 && long2 ? 5 : down.src, across.dst, long1 && long2 ? 3 : down.dst});
        sizes.push_back(
            {long1 && long2 ? 4 : down.src, across.src, long1 && long2 ? 9 : down.dst, across.dst});
    }
    return sizes;
}

TEST(FineResample, FlatStaysFlatAtTheSameLevel)
{
    const uint8_t levels[][3] = {{0, 0, 0}, {255, 255, 255}, {1, 128, 254}, {252, 255, 17}, {90, 91, 92}};
    for (const Sizes& s : PictureSizes())
        for (const auto& level : levels) {
            const Bitmap source = Flat(s.sw, s.sh, level[0], level[1], level[2]);
            Bitmap copy(s.dw, s.dh);
            ResampleBitmapFine(source, copy);
            ASSERT_TRUE(copy == Flat(s.dw, s.dh, level[0], level[1], level[2]))
                << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh << " at " << int{level[1]};
        }
}

// A ramp of one level a pixel, across or down: smooth enough that a filter
// with negative lobes cannot ring on it.
Bitmap Ramp(int width, int height, bool across)
{
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int value = std::min(255, across ? x : y);
            uint8_t* pixel = picture.ScanLine(y) + 3 * x;
            pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>(value);
        }
    return picture;
}

TEST(FineResample, ARampStaysMonotonic)
{
    const int copies[] = {1, 2, 3, 7, 64, 100, 255, 256, 257, 400, 1000};
    for (const FineFilter filter : Filters)
        for (const bool across : {true, false})
            for (const int side : copies) {
                const Bitmap source = across ? Ramp(256, 3, true) : Ramp(3, 256, false);
                Bitmap copy(across ? side : 2, across ? 2 : side);
                ResampleBitmapFine(source, copy, filter);
                int last = -1;
                for (int i = 0; i < side; ++i) {
                    const int value = across ? copy.ScanLine(1)[3 * i] : copy.ScanLine(i)[3];
                    ASSERT_GE(value, last) << "256 -> " << side << (across ? " across" : " down")
                                           << ", filter " << static_cast<int>(filter) << ", at " << i;
                    last = value;
                }
                // Shrunk or enlarged, it still spans (nearly) the whole ramp.
                if (side >= 7) {
                    EXPECT_LE(across ? copy.ScanLine(0)[0] : copy.ScanLine(0)[0], 20);
                    EXPECT_GE(across ? copy.ScanLine(0)[3 * (side - 1)] : copy.ScanLine(side - 1)[0], 235);
                }
            }
}

TEST(FineResample, RoundsToNearest)
{
    // Two pixels to one: (10 + 11) / 2 is 10.5, which the design's passes
    // would cut to 10; (10 + 10) / 2 stays 10 exactly.
    Bitmap source(2, 1);
    const uint8_t bytes[] = {10, 10, 10, 11, 10, 11};
    std::copy(std::begin(bytes), std::end(bytes), source.ScanLine(0));
    Bitmap copy(1, 1);
    ResampleBitmapFine(source, copy);
    EXPECT_EQ(copy.ScanLine(0)[0], 11);
    EXPECT_EQ(copy.ScanLine(0)[1], 10);
    EXPECT_EQ(copy.ScanLine(0)[2], 11);
}

TEST(FineResample, IsCentred)
{
    // Black and white to twice, four or five times as wide: centred, the
    // copy is the same from either end, turned over.
    for (const int width : {3, 4, 5, 8, 10, 33}) {
        Bitmap source(2, 1);
        const uint8_t bytes[] = {0, 0, 0, 255, 255, 255};
        std::copy(std::begin(bytes), std::end(bytes), source.ScanLine(0));
        Bitmap copy(width, 1);
        ResampleBitmapFine(source, copy);
        for (int i = 0; i < width; ++i)
            EXPECT_NEAR(copy.ScanLine(0)[3 * i] + copy.ScanLine(0)[3 * (width - 1 - i)], 255, 1)
                << "2 -> " << width << " at " << i;
    }
}

TEST(FineRatios, ARoundedSideTakesThePicturesScale)
{
    struct Case {
        int32_t sw, sh, dw, dh;
        double across, down;
    };
    const Case cases[] = {
        {1028, 1370, 480, 640, 1028.0 / 480, 1028.0 / 480},   // a 3:4 cut of a halved decode
        {2133, 1600, 1024, 768, 1600.0 / 768, 1600.0 / 768},  // a 4:3 cut, its width rounded
        {640, 480, 160, 120, 4.0, 4.0},                       // exact already
        {160, 120, 641, 481, 160.0 / 641, 160.0 / 641},       // enlarged, the height a pixel over
        {640, 480, 100, 100, 6.4, 4.8},                       // stretched on purpose: each its own
        {1, 1, 1, 1, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        const FineRatios ratios = FineAxisRatios(c.sw, c.sh, c.dw, c.dh);
        EXPECT_DOUBLE_EQ(ratios.across, c.across) << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh;
        EXPECT_DOUBLE_EQ(ratios.down, c.down) << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh;
    }
}

// The copy of a 4:3 cut whose height was rounded down (130 wide, 173 rows for
// 173.33) is the top of the copy of a taller window at the same scale: the
// rounding does not stretch the copy, whose rows would otherwise drift by a
// third of a row towards the bottom.
TEST(FineResample, ARoundedCutKeepsThePicturesScale)
{
    const Bitmap tall = Noise(130, 260, 5);
    Bitmap cut(130, 173);
    for (int y = 0; y < 173; ++y)
        std::copy(tall.ScanLine(y), tall.ScanLine(y) + 3 * 130, cut.ScanLine(y));
    Bitmap tallCopy(30, 60), cutCopy(30, 40);
    ResampleBitmapFine(tall, tallCopy);
    ResampleBitmapFine(cut, cutCopy);
    // Rows whose filter (3 x 4.33 rows each side) stays above the cut's edge.
    for (int y = 0; y <= 36; ++y)
        ASSERT_TRUE(std::equal(cutCopy.ScanLine(y), cutCopy.ScanLine(y) + 3 * 30, tallCopy.ScanLine(y)))
            << "row " << y;
}

// Both passes done literally from the tables' lists: each source row to a
// row of bytes, rounded and clamped, then each destination pixel down the
// columns of those rows.
Bitmap Oracle(const Bitmap& source, int width, int height, FineFilter filter)
{
    const FineRatios ratios = FineAxisRatios(source.Width(), source.Height(), width, height);
    const WeightTable across = BuildFineWeightTable(source.Width(), width, filter, ratios.across);
    const WeightTable down = BuildFineWeightTable(source.Height(), height, filter, ratios.down);
    const auto toByte = [](int64_t sum) {
        return static_cast<uint8_t>(std::clamp<int64_t>((sum + WeightOne / 2) >> 16, 0, 255));
    };
    std::vector<std::vector<uint8_t>> rows(static_cast<std::size_t>(source.Height()));
    for (int y = 0; y < source.Height(); ++y) {
        rows[static_cast<std::size_t>(y)].resize(static_cast<std::size_t>(3 * width));
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                int64_t sum = 0;
                for (const Contributor& item : across[static_cast<std::size_t>(x)].Contributors())
                    sum += int64_t{item.Weight} * source.ScanLine(y)[3 * item.SourceIndex + c];
                rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(3 * x + c)] = toByte(sum);
            }
    }
    Bitmap result(width, height);
    for (int y = 0; y < height; ++y)
        for (int b = 0; b < 3 * width; ++b) {
            int64_t sum = 0;
            for (const Contributor& item : down[static_cast<std::size_t>(y)].Contributors())
                sum += int64_t{item.Weight} *
                       rows[static_cast<std::size_t>(item.SourceIndex)][static_cast<std::size_t>(b)];
            result.ScanLine(y)[b] = toByte(sum);
        }
    return result;
}

class FinePath : public ::testing::TestWithParam<int64_t> {
protected:
    void SetUp() override
    {
        if (GetParam() != 0)
            ForceSimdTarget(GetParam());
    }
    void TearDown() override { ForceSimdTarget(0); }
};

TEST_P(FinePath, GivesTheOraclesBytes)
{
    uint32_t seed = 7;
    std::vector<Sizes> sizes = PictureSizes();
    sizes.push_back({640, 480, 160, 120});
    sizes.push_back({160, 120, 641, 481});
    sizes.push_back({2133, 20, 1024, 9});
    for (const FineFilter filter : Filters)
        for (const Sizes& s : sizes) {
            const Bitmap source = Noise(s.sw, s.sh, seed++);
            Bitmap copy(s.dw, s.dh);
            const FineRatios ratios = FineAxisRatios(s.sw, s.sh, s.dw, s.dh);
            if (GetParam() == 0)
                ResampleTwoPassPlain(source, copy, BuildFineWeightTable(s.sw, s.dw, filter, ratios.across),
                                     BuildFineWeightTable(s.sh, s.dh, filter, ratios.down),
                                     PassRounding::ToNearest);
            else
                ResampleBitmapFine(source, copy, filter);
            ASSERT_TRUE(copy == Oracle(source, s.dw, s.dh, filter))
                << (GetParam() == 0 ? std::string("plain") : SimdTargetName(GetParam())) << ", " << s.sw
                << "x" << s.sh << " -> " << s.dw << "x" << s.dh << ", filter " << static_cast<int>(filter);
        }
}

TEST_P(FinePath, TheCachedTablesAreTheDefaultFilters)
{
    const Bitmap source = Noise(300, 200, 99);
    Bitmap cached(97, 61), built(97, 61);
    ResampleBitmapFine(source, cached);
    ResampleBitmapFine(source, built, FineDefaultFilter);
    EXPECT_TRUE(cached == built);
}

std::vector<int64_t> FinePaths()
{
    std::vector<int64_t> paths = SimdTargetsRun();
    paths.push_back(0);
    return paths;
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, FinePath, ::testing::ValuesIn(FinePaths()),
                         [](const ::testing::TestParamInfo<int64_t>& info) {
                             return info.param == 0 ? std::string("plain") : SimdTargetName(info.param);
                         });

}  // namespace
}  // namespace zorvik
