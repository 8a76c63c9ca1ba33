// The decoding scale of a file whose copies are fine: a JPEG's own
// reduction leaves at least FineDecodeSize of every copy when all of them are
// fine, and stays the design's beside a copy of the design's, so that the
// design's copies keep their bytes whatever another format chooses.
#include "app/SourcePlan.h"
#include "imaging/FineResample.h"

#include "FormatFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zorvik;

namespace {

OutputFormat Format(int32_t longSide, Resampling resample, Shape shape = Shape::Ratio4x3)
{
    OutputFormat format = test::EnabledFormat("N", longSide, shape);
    format.resample = resample;
    return format;
}

constexpr Resampling Designed = Resampling::AsDesigned;
constexpr Resampling Fine = Resampling::Fine;

TEST(FineSourcePlan, DecodesLargerOnlyWhenEveryCopyIsFine)
{
    struct Case {
        std::vector<OutputFormat> formats;
        int32_t width, height;
        int32_t requested;
        int level;
    };
    const Case cases[] = {
        // 2133 x 1600 to 1024: the design's half-size decode leaves 1.04
        // times the copy; fine copies take the whole picture.
        {{Format(1024, Designed)}, 2133, 1600, 1024, 1},
        {{Format(1024, Fine)}, 2133, 1600, 1280, 0},
        {{Format(160, Fine), Format(640, Fine), Format(1024, Fine)}, 2133, 1600, 1280, 0},
        // 2560 x 1920: half size is 1.25 times 1024, enough for both.
        {{Format(1024, Fine)}, 2560, 1920, 1280, 1},
        // Beside a copy of the design's, the design's scale, whatever order.
        {{Format(160, Fine), Format(1024, Designed)}, 2133, 1600, 1024, 1},
        {{Format(1024, Fine), Format(160, Designed)}, 2133, 1600, 1024, 1},
        {{Format(1024, Designed), Format(640, Fine)}, 5640, 4230, 1024, 2},
        // A format that writes nothing does not count.
        {{Format(1024, Fine),
          [] {
              OutputFormat off = Format(160, Designed);
              off.enabled = false;
              return off;
          }()},
         2133,
         1600,
         1280,
         0},
        // Shapes other than the original cut keep the whole picture: each
        // format's own window decides (a square's is the short side; the
        // requested size is that of the 4:3 window that holds it).
        {{Format(800, Fine, Shape::Square)}, 2200, 1650, 1334, 0},
        {{Format(800, Designed, Shape::Square)}, 2200, 1650, 1067, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(n++));
        const SourcePlan plan(c.formats);
        EXPECT_EQ(plan.RequestedSize(), c.requested);
        EXPECT_EQ(plan.ScaleLevel(c.width, c.height), c.level);
        EXPECT_EQ(plan.ScaleLevel(c.height, c.width), c.level);
    }
}

TEST(FineSourcePlan, TheMarginIsAtLeastTheCopysSize)
{
    for (const int32_t size : {1, 2, 3, 7, 160, 640, 1023, 1024, 16384})
        EXPECT_EQ(FineDecodeSize(size), (int64_t{size} * FineDecodeMarginPercent + 99) / 100) << size;
    EXPECT_EQ(FineDecodeSize(1024), 1280);
    EXPECT_EQ(FineDecodeSize(1), 2);
}

}  // namespace
