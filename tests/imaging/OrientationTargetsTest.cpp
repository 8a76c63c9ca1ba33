// The turn and the reversal of rows on every vector target this processor
// runs (or qemu emulates), each forced in turn, against the definitions of
// the eight orientations, pixel by pixel. Needs nothing but the imaging
// code, so that it is also built for arm64 alone (tests/arm64).
#include "imaging/Orientation.h"
#include "imaging/OrientationDefinition.h"
#include "imaging/SimdTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zorvik {
namespace {

Bitmap Random(int width, int height, PixelFormat format, uint32_t seed)
{
    Bitmap picture(width, height, format);
    const int bytes = picture.BytesPerPixel();
    uint32_t state = seed;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * bytes; ++x) {
            state = state * 1664525u + 1013904223u;
            picture.ScanLine(y)[x] = static_cast<uint8_t>(state >> 24);
        }
    return picture;
}

class OrientationPath : public ::testing::TestWithParam<int64_t> {
protected:
    void SetUp() override { ForceSimdTarget(GetParam()); }
    void TearDown() override { ForceSimdTarget(0); }

    // Every orientation of a w x h picture, whole and cut, at once and in
    // bands, against the definition.
    void ExpectEveryOrientationPlaced(int w, int h, PixelFormat format, uint32_t seed)
    {
        const Bitmap source = Random(w, h, format, seed);
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const bool swap = OrientationSwapsSides(orientation);
            const int fullWidth = swap ? h : w, fullHeight = swap ? w : h;
            for (const auto& [cw, ch] :
                 {std::pair{fullWidth, fullHeight}, std::pair{fullWidth - 1, fullHeight},
                  std::pair{fullWidth, fullHeight - 9},
                  std::pair{(fullWidth + 1) / 2, (fullHeight + 2) / 3}}) {
                if (cw < 0 || ch < 0)
                    continue;
                const std::string what =
                    Name(GetParam()) + ", " + std::to_string(w) + " x " + std::to_string(h) + " bytes " +
                    std::to_string(source.BytesPerPixel()) + " orientation " + std::to_string(orientation) +
                    " cut " + std::to_string(cw) + " x " + std::to_string(ch);
                const Bitmap turned = Oriented(source, orientation, cw, ch);
                ASSERT_EQ(turned.Width(), cw) << what;
                ASSERT_EQ(turned.Height(), ch) << what;
                ASSERT_EQ(Misplaced(source, turned, orientation), 0) << what;
                for (const int band : {1, 8, 13, 32})
                    ASSERT_TRUE(InBands(source, orientation, cw, ch, band) == turned)
                        << what << " in bands of " << band;
            }
        }
    }

public:
    static std::string Name(int64_t target) { return SimdTargetName(target); }
};

TEST_P(OrientationPath, IsTheOneChosen) { EXPECT_EQ(ChosenSimdTarget(), GetParam()); }

// Sides that do and do not fill the groups of eight rows the turn works in,
// and rows shorter and longer than one step of the reversal.
TEST_P(OrientationPath, PlacesEveryPixelOfSmallPictures)
{
    const std::pair<int, int> sizes[] = {{1, 1},  {5, 1},   {1, 11},  {12, 1},  {6, 6},   {8, 8},   {9, 17},
                                         {16, 8}, {17, 16}, {21, 37}, {37, 21}, {24, 24}, {11, 64}, {64, 11}};
    uint32_t seed = 1;
    for (const PixelFormat format : {PixelFormat::pf24bit, PixelFormat::pf8bit})
        for (const auto& [w, h] : sizes) {
            ExpectEveryOrientationPlaced(w, h, format, seed++);
            if (HasFatalFailure())
                return;
        }
}

TEST_P(OrientationPath, PlacesEveryPixelOfLargerPictures)
{
    const std::pair<int, int> sizes[] = {{203, 67}, {67, 203}, {160, 120}, {333, 250}};
    uint32_t seed = 100;
    for (const auto& [w, h] : sizes) {
        ExpectEveryOrientationPlaced(w, h, PixelFormat::pf24bit, seed++);
        if (HasFatalFailure())
            return;
    }
}

// Source rows in a buffer of their exact size, with no padding after the
// last: the vector loads stay inside the rows (a memory checker shows it)
// and every pixel still lands where it belongs.
TEST_P(OrientationPath, ReadsAndWritesOnlyTheRows)
{
    for (const int orientation : {2, 3, 5, 6, 7, 8}) {
        const int w = 20, h = 16;  // 60-byte rows: no padding to 4 bytes
        const Bitmap source = Random(w, h, PixelFormat::pf24bit, 7);
        const bool swap = OrientationSwapsSides(orientation);
        OrientedBuilder builder(w, h, PixelFormat::pf24bit, {}, orientation, swap ? h : w, swap ? w : h);
        std::vector<uint8_t> rows;
        for (int y = 0; y < h; ++y)
            rows.insert(rows.end(), source.ScanLine(y), source.ScanLine(y) + 3 * w);
        builder.Add(rows.data(), 3 * w, 0, h);
        EXPECT_EQ(Misplaced(source, builder.Take(), orientation), 0)
            << Name(GetParam()) << " " << orientation;
    }
}

INSTANTIATE_TEST_SUITE_P(Orientation, OrientationPath, ::testing::ValuesIn(SimdTargetsRun()),
                         [](const ::testing::TestParamInfo<int64_t>& info) {
                             return OrientationPath::Name(info.param);
                         });

}  // namespace
}  // namespace zorvik
