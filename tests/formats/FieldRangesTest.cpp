// Which fields of a format cannot work as they are typed.
#include "formats/FieldRanges.h"
#include "formats/ZorvikFrame.h"

#include <gtest/gtest.h>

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
            EXPECT_FALSE(frame.Format().Produces());
        }
    }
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
