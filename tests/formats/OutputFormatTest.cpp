/*
 * Checks the rule that decides whether a format yields a picture, the 4:3 short side derived from
 * a long side, and the fixed order of the format names. Produces() is tried on sides set by hand,
 * including pairs ShortSideFor would not give, so it must test both sides itself.
 */
#include "formats/OutputFormat.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

TEST(OutputFormat, ProducesOnlyWhenOnWithBothSidesPositive)
{
    struct Case {
        bool enabled;
        int32_t longSide;
        int32_t shortSide;
        bool produces;
    };
    const Case cases[] = {
        {true, 640, 480, true},
        {true, 2, 1, true},
        {false, 640, 480, false},
        // Width 1: the short side is 0, a picture with nothing to encode.
        {true, 1, 0, false},
        {true, 0, 0, false},
        // Width not a number after 640: the short side shown stays 480.
        {true, -1, 480, false},
        {true, -8, 480, false},
        {true, 640, 0, false},
        {false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.enabled ? "on" : "off") << " " << c.longSide << " x " << c.shortSide);
        // A new format for each case, with the other fields left at their defaults, so the result
        // depends on these three alone.
        OutputFormat format;
        format.enabled = c.enabled;
        format.longSide = c.longSide;
        format.shortSide = c.shortSide;
        EXPECT_EQ(format.Produces(), c.produces);
    }
}

TEST(OutputFormat, ShortSideIsThreeQuartersRoundedDown)
{
    // 1001 gives 750.75 and 3 gives 2.25, both rounded down. A long side of 1 gives 0, which is
    // why Produces() has to look at the short side too.
    const std::pair<int32_t, int32_t> cases[] = {{640, 480}, {1001, 750}, {3, 2},
                                                 {1, 0},     {0, 0},      {16384, 12288}};
    for (const auto& [longSide, shortSide] : cases)
        EXPECT_EQ(ShortSideFor(longSide), shortSide) << longSide;
}

TEST(OutputFormat, NamesAreTheWindowsInOrder)
{
    EXPECT_EQ(FormatNames.size(), 3u);
    EXPECT_EQ(FormatNames[0], "S");
    EXPECT_EQ(FormatNames[1], "N");
    EXPECT_EQ(FormatNames[2], "B");
}

}  // namespace
