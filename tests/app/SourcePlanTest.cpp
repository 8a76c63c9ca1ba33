// The plan of a file's job: which part of the picture the loader keeps, the
// JPEG decoding scale, the long side a reader's own reduction keeps, and each
// format's window, for formats of every shape and cut, either way up.
#include "app/SourcePlan.h"

#include "FormatFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace zorvik;

namespace {

OutputFormat Format(int32_t longSide, Shape shape = Shape::Ratio4x3, Cut cut = Cut::TopLeft,
                    bool enabled = true)
{
    OutputFormat format = test::EnabledFormat("N", longSide, shape);
    format.enabled = enabled;
    format.cut = cut;
    return format;
}

std::string Describe(const std::vector<OutputFormat>& formats)
{
    std::string text;
    for (const OutputFormat& f : formats)
        text += std::to_string(f.longSide) + " " + std::string(ShapeName(f.shape)) + " " +
                std::string(CutName(f.cut)) + (f.enabled ? "" : " (off)") + "; ";
    return text;
}

TEST(SourcePlan, SizesFromTheFormatsAndTheHeader)
{
    struct Case {
        std::vector<OutputFormat> formats;
        int32_t width, height;  // landscape; each case runs turned too
        bool whole;
        int32_t requested;
        int level;
        int32_t keptWidth, keptHeight;  // of the landscape picture
    };
    const Case cases[] = {
        // The original cut alone: the 4:3 window's long side decides.
        {{Format(160), Format(640)}, 4000, 3000, false, 640, 2, 4000, 3000},
        {{Format(1024)}, 6000, 4000, false, 1024, 2, 5333, 4000},
        {{Format(1024)}, 800, 600, false, 1024, 0, 800, 600},
        {{Format(640)}, 1920, 1080, false, 640, 1, 1440, 1080},
        {{Format(640)}, 1280, 1024, false, 640, 1, 1280, 960},
        {{Format(100)}, 1000, 1000, false, 100, 3, 750, 1000},
        {{Format(640)}, 5120, 3840, false, 640, 3, 5120, 3840},
        {{}, 1920, 1080, false, 0, 0, 1440, 1080},
        {{Format(0)}, 4000, 3000, false, 0, 0, 4000, 3000},
        // Off, or too short to write: no format of another cut makes it whole.
        {{Format(640), Format(2000, Shape::Square, Cut::Centre, false)},
         4000,
         3000,
         false,
         640,
         2,
         4000,
         3000},
        {{Format(1, Shape::Ratio16x9, Cut::Centre)}, 4000, 3000, false, 1, 3, 4000, 3000},
        // Another shape or cut: the whole picture, a scale for each window.
        {{Format(1000, Shape::Ratio4x3, Cut::Centre)}, 4000, 3000, true, 1000, 2, 4000, 3000},
        {{Format(1000, Shape::Square, Cut::Centre)}, 4000, 3000, true, 1334, 1, 4000, 3000},
        {{Format(160, Shape::Square, Cut::Centre), Format(1000, Shape::Picture)},
         4000,
         3000,
         true,
         1000,
         2,
         4000,
         3000},
        {{Format(600, Shape::Square, Cut::Centre), Format(640, Shape::Ratio16x9)},
         4000,
         3000,
         true,
         800,
         2,
         4000,
         3000},
        {{Format(640), Format(500, Shape::Ratio16x9)}, 8000, 3000, true, 640, 2, 8000, 3000},
        {{Format(2000, Shape::Ratio3x2, Cut::Attention)}, 6000, 4000, true, 2000, 1, 6000, 4000},
        {{Format(1000, Shape::Picture)}, 900, 700, true, 1000, 0, 900, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.formats) + std::to_string(c.width) + " x " + std::to_string(c.height));
        const SourcePlan plan(c.formats);
        EXPECT_EQ(plan.Whole(), c.whole);
        EXPECT_EQ(plan.RequestedSize(), c.requested);
        EXPECT_EQ(plan.ScaleLevel(c.width, c.height), c.level);
        EXPECT_EQ(plan.ScaleLevel(c.height, c.width), c.level) << "turned";
        EXPECT_EQ(plan.KeptWindow(c.width, c.height), (CutRect{0, 0, c.keptWidth, c.keptHeight}));
        if (c.width != c.height) {
            EXPECT_EQ(plan.KeptWindow(c.height, c.width), (CutRect{0, 0, c.keptHeight, c.keptWidth}))
                << "turned";
        }
    }
}

TEST(SourcePlan, OriginalMatchesItsFormats)
{
    for (const int32_t requested : {0, 1, 160, 640, 1024, 4000})
        for (const auto& [w, h] : {std::pair{4000, 3000}, {6000, 4000}, {1000, 1000}, {641, 479}, {1, 1}}) {
            const SourcePlan original = SourcePlan::Original(requested);
            const SourcePlan formats({Format(requested), Format(requested / 2)});
            EXPECT_FALSE(original.Whole());
            EXPECT_EQ(original.RequestedSize(), formats.RequestedSize());
            EXPECT_EQ(original.ScaleLevel(w, h), formats.ScaleLevel(w, h))
                << requested << " " << w << "x" << h;
            EXPECT_EQ(original.KeptWindow(w, h), formats.KeptWindow(w, h));
        }
}

TEST(SourcePlan, EachFormatsWindowOfWhatWasKept)
{
    struct Case {
        OutputFormat format;
        bool besideAnotherCut;  // beside a square centre format, which keeps the picture whole
        int32_t width, height;
        CutRect window;
    };
    const Case cases[] = {
        // Alone, the original cut was made by the loader: its window is all of it.
        {Format(160), false, 481, 270, {0, 0, 481, 270}},
        {Format(160), true, 481, 270, {0, 0, 360, 270}},
        {Format(160), true, 270, 481, {0, 0, 270, 360}},
        {Format(160, Shape::Square, Cut::Centre), false, 480, 270, {105, 0, 270, 270}},
        {Format(160, Shape::Square, Cut::Centre), false, 270, 480, {0, 105, 270, 270}},
        {Format(160, Shape::Square, Cut::TopLeft), false, 481, 270, {0, 0, 270, 270}},
        {Format(160, Shape::Ratio16x9, Cut::Centre), false, 400, 300, {0, 37, 400, 225}},
        {Format(160, Shape::Ratio3x2, Cut::Centre), true, 300, 400, {17, 0, 266, 400}},
        {Format(160, Shape::Ratio4x3, Cut::Centre), false, 481, 270, {60, 0, 360, 270}},
        {Format(160, Shape::Picture, Cut::Centre), false, 481, 270, {0, 0, 481, 270}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe({c.format}) + std::to_string(c.width) + " x " + std::to_string(c.height));
        std::vector<OutputFormat> formats = {c.format};
        if (c.besideAnotherCut)
            formats.push_back(Format(100, Shape::Square, Cut::Centre));
        const Bitmap kept(c.width, c.height, PixelFormat::pf24bit);
        EXPECT_EQ(SourcePlan(formats).FormatWindow(c.format, kept), c.window);
    }
}

TEST(SourcePlan, SharedWindowHoldsEveryFormatsWindowAndNoMore)
{
    struct Case {
        std::vector<OutputFormat> formats;
        int32_t width, height;
        CutRect shared;
    };
    const Case cases[] = {
        // The original cut alone: its own 4:3 window at the top left.
        {{Format(160)}, 480, 270, {0, 0, 360, 270}},
        // One centre window; a square beside a 16:9 of a 4:3 picture: the
        // square's columns and the 16:9's rows, each from its own format.
        {{Format(160, Shape::Square, Cut::Centre)}, 481, 270, {105, 0, 270, 270}},
        {{Format(160, Shape::Ratio16x9, Cut::Centre)}, 400, 300, {0, 37, 400, 225}},
        {{Format(160, Shape::Square, Cut::Centre), Format(90, Shape::Ratio16x9, Cut::Centre)},
         400,
         300,
         {0, 0, 400, 300}},
        {{Format(160, Shape::Square, Cut::Centre), Format(90, Shape::Ratio3x2, Cut::Centre)},
         480,
         270,
         {37, 0, 405, 270}},
        // Top left beside the centre: from the left edge to the centre's right.
        {{Format(160, Shape::Square, Cut::TopLeft), Format(90, Shape::Square, Cut::Centre)},
         480,
         270,
         {0, 0, 375, 270}},
        {{Format(160, Shape::Ratio4x3), Format(90, Shape::Square, Cut::Centre)}, 270, 480, {0, 0, 270, 375}},
        // A format that is off takes no part; the attention cut and the
        // picture as it is need all of it.
        {{Format(160, Shape::Square, Cut::Centre), Format(90, Shape::Picture, Cut::Centre, false)},
         481,
         270,
         {105, 0, 270, 270}},
        {{Format(160, Shape::Square, Cut::Centre), Format(90, Shape::Square, Cut::Attention)},
         481,
         270,
         {0, 0, 481, 270}},
        {{Format(160, Shape::Picture, Cut::Centre)}, 481, 270, {0, 0, 481, 270}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.formats) + std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(SourcePlan(c.formats).SharedWindow(c.width, c.height), c.shared);
    }
}

TEST(SourcePlan, FramedWindowsAreTheWholePicturesMovedIntoThePartKept)
{
    const std::vector<OutputFormat> formats = {Format(160, Shape::Square, Cut::Centre),
                                               Format(90, Shape::Ratio3x2, Cut::TopLeft),
                                               Format(60, Shape::Ratio16x9, Cut::Centre)};
    const SourcePlan plan(formats);
    for (const auto& [width, height] : {std::pair{481, 270}, std::pair{270, 481}, std::pair{333, 187}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const Bitmap whole(width, height, PixelFormat::pf24bit);
        // The part the decoder kept may start before the shared window.
        CutRect kept = plan.SharedWindow(width, height);
        kept.width += kept.x / 2;
        kept.x -= kept.x / 2;
        const SourcePlan framed = plan.Framed({width, height, kept});
        const Bitmap part(kept.width, kept.height, PixelFormat::pf24bit);
        for (const OutputFormat& format : formats) {
            CutRect expected = plan.FormatWindow(format, whole);
            expected.x -= kept.x;
            expected.y -= kept.y;
            EXPECT_EQ(framed.FormatWindow(format, part), expected);
        }
        // Kept whole, the windows are found in it as before.
        const SourcePlan wholeFrame = plan.Framed({width, height, {0, 0, width, height}});
        for (const OutputFormat& format : formats)
            EXPECT_EQ(wholeFrame.FormatWindow(format, whole), plan.FormatWindow(format, whole));
    }
}

}  // namespace
