// Which fields of a format cannot work as they are typed.
#include "formats/FieldRanges.h"
#include "formats/FormatSettings.h"
#include "formats/Framing.h"
#include "formats/ZorvikFrame.h"
#include "platform/Bitmap.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace zorvik;

TEST(FieldRanges, AnEnabledFormatFlagsAWidthOrAQualityThatCannotWork)
{
    struct Case {
        bool enabled;
        const char* width;
        const char* quality;
        bool widthFlagged;
        bool qualityFlagged;
    };
    // 1 and 16384 are the accepted ends of the width, 0 and 100 those of the quality. A leading
    // blank or a $ passes, a trailing blank does not. An empty quality is fine but an empty width
    // is not, and a disabled format is never flagged, however bad its texts.
    const Case cases[] = {
        {true, "640", "", false, false},      {true, "1", "0", false, false},
        {true, "16384", "100", false, false}, {true, "$280", " 85", false, false},
        {true, "", "", true, false},          {true, "0", "", true, false},
        {true, "16385", "", true, false},     {true, "-5", "", true, false},
        {true, "640 ", "", true, false},      {true, "abc", "", true, false},
        {true, "640", "101", false, true},    {true, "640", "-1", false, true},
        {true, "640", "150", false, true},    {true, "640", "high", false, true},
        {true, "640", "80 ", false, true},    {false, "", "150", false, false},
        {false, "abc", "x", false, false},    {false, "0", "-5", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.enabled ? "enabled" : "disabled") + ", width '" + c.width +
                     "', quality '" + c.quality + "'");
        TZKFormatFrame frame("N");
        frame.SetTitleChecked(c.enabled);
        frame.SetWidthText(c.width);
        frame.SetJpegQualityText(c.quality);
        EXPECT_EQ(WidthOutOfRange(frame), c.widthFlagged);
        EXPECT_EQ(QualityOutOfRange(frame), c.qualityFlagged);
        // A flagged width is one whose format writes nothing.
        if (WidthOutOfRange(frame)) {
            // This holds in one direction only: width 1 is not flagged, although a 4:3 format of
            // that width writes nothing either, its short side coming to 0.
            EXPECT_FALSE(frame.Format().Produces());
        }
    }
}

// Corners are drawn at twice the size: the widest copy with corners is the
// one whose doubled picture a bitmap can still hold, for each shape.
TEST(FieldRanges, WithCornersTheWidthStopsWhereTheDoubledPictureCanBeHeld)
{
    for (const Shape shape :
         {Shape::Ratio4x3, Shape::Ratio3x2, Shape::Ratio16x9, Shape::Square, Shape::Picture}) {
        SCOPED_TRACE(std::string(ShapeName(shape)));
        const int32_t most = MaxLongSideWithCorners(shape);
        // Asks the bitmap memory check itself, at three bytes a pixel, so the expected limit is
        // not worked out a second time here. Only EInvalidGraphic counts as "too large"; another
        // exception would fail the test.
        const auto holds = [shape](int32_t longSide) {
            try {
                ReservePictureMemory("", 2 * int64_t{longSide}, 2 * int64_t{ShapeShortSide(shape, longSide)},
                                     3);
                return true;
            } catch (const EInvalidGraphic&) {
                return false;
            }
        };
        EXPECT_TRUE(holds(most));
        // Below MaxLongSide the limit has to be exact, so one pixel more must be refused. At
        // MaxLongSide it is the general bound on widths that stops it, and the memory check need
        // not refuse the next size.
        if (most < MaxLongSide) {
            EXPECT_FALSE(holds(most + 1));
        }
        TZKFormatFrame frame("N");
        frame.SetTitleChecked(true);
        frame.SetShape(shape);
        frame.SetCornersChecked(true);
        frame.SetWidthText(std::to_string(most));
        EXPECT_FALSE(WidthOutOfRange(frame));
        frame.SetWidthText(std::to_string(most + 1));
        EXPECT_EQ(WidthOutOfRange(frame), most < MaxLongSide);
        // The text still reads most + 1. With the corners off nothing is doubled, so the same
        // width has to pass again.
        frame.SetCornersChecked(false);
        EXPECT_FALSE(WidthOutOfRange(frame));
    }
    // The design's 4:3 at 13000 with corners (26000 x 19500 doubled) is past it.
    EXPECT_LT(MaxLongSideWithCorners(Shape::Ratio4x3), 13000);
    // Both shapes meet the same memory limit, so the smaller long side means that Picture has to
    // allow for a longer short side than 4:3 does at the same width.
    EXPECT_LT(MaxLongSideWithCorners(Shape::Picture), MaxLongSideWithCorners(Shape::Ratio4x3));
}

TEST(FieldRanges, ACaptionWiderThanTheCopiesIsFlagged)
{
    struct Case {
        bool enabled;
        const char* width;
        const char* caption;
        bool corners;
        CaptionCut cut;
    };
    // A copy has two possible widths, its long side when lying and its short side when upright.
    // None fits both, Upright fits the long side alone, and Always fits neither. The long caption
    // that is cut at 160 is reported as None when the format is disabled or its width is no
    // number, since no copy is made then.
    const Case cases[] = {
        {true, "640", "Jane Doe 2024", false, CaptionCut::None},
        {true, "160", "Test", true, CaptionCut::None},
        {true, "160", "", false, CaptionCut::None},
        {true, "160", "Photo Club of Lodz, all rights reserved", false, CaptionCut::Always},
        {true, "160", "Photo Club of Lodz, all rights reserved", true, CaptionCut::Always},
        // 400 wide and 300 high, or 300 wide when upright.
        {true, "400", "Jane Doe, Lodz 2024", false, CaptionCut::Upright},
        {false, "160", "Photo Club of Lodz, all rights reserved", false, CaptionCut::None},
        {true, "abc", "Photo Club of Lodz, all rights reserved", false, CaptionCut::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + ", '" + c.caption + "'" + (c.corners ? ", corners" : ""));
        TZKFormatFrame frame("N");
        frame.SetTitleChecked(c.enabled);
        frame.SetWidthText(c.width);
        frame.SetCopyrightText(c.caption);
        frame.SetCornersChecked(c.corners);
        EXPECT_EQ(CaptionCutOff(frame), c.cut);
    }
}
