/*
 * Checks the conversions between colour values, their names and the RGB value that is drawn.
 * ColourTable builds the expected list of names, and two tests walk it: one turns each entry into
 * text and back, the other looks at what it draws as. The remaining tests feed fixed cases for
 * unnamed values, number syntax, rejected texts and plain colours. A colour holds red in the low
 * byte, then green, then blue, while a high byte of 0xFF marks the rest as an index into the
 * system colours.
 */
#include "platform/Colors.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

using namespace zorvik;

namespace {

// One expected pair. The value is unsigned so that system colours can be written as 0xFF000000
// plus an index; C() turns it into a TColor.
struct Named {
    std::string name;
    uint32_t value;
};

// The colour-name table, in its order.
std::vector<Named> ColourTable()
{
    std::vector<Named> table = {
        {"clBlack", 0x00000000}, {"clMaroon", 0x00000080},     {"clGreen", 0x00008000},
        {"clOlive", 0x00008080}, {"clNavy", 0x00800000},       {"clPurple", 0x00800080},
        {"clTeal", 0x00808000},  {"clGray", 0x00808080},       {"clSilver", 0x00C0C0C0},
        {"clRed", 0x000000FF},   {"clLime", 0x0000FF00},       {"clYellow", 0x0000FFFF},
        {"clBlue", 0x00FF0000},  {"clFuchsia", 0x00FF00FF},    {"clAqua", 0x00FFFF00},
        {"clWhite", 0x00FFFFFF}, {"clMoneyGreen", 0x00C0DCC0}, {"clSkyBlue", 0x00F0CAA6},
        {"clCream", 0x00F0FBFF}, {"clMedGray", 0x00A4A0A0},
    };
    // A name's position here is its system colour index, so the order matters: clWindow stands at
    // 5 and becomes 0xFF000005. The nullptr holds place 25, which has no name; without it
    // clHotLight and the names after it would each move down by one.
    const char* system[] = {"clScrollBar",
                            "clBackground",
                            "clActiveCaption",
                            "clInactiveCaption",
                            "clMenu",
                            "clWindow",
                            "clWindowFrame",
                            "clMenuText",
                            "clWindowText",
                            "clCaptionText",
                            "clActiveBorder",
                            "clInactiveBorder",
                            "clAppWorkSpace",
                            "clHighlight",
                            "clHighlightText",
                            "clBtnFace",
                            "clBtnShadow",
                            "clGrayText",
                            "clBtnText",
                            "clInactiveCaptionText",
                            "clBtnHighlight",
                            "cl3DDkShadow",
                            "cl3DLight",
                            "clInfoText",
                            "clInfoBk",
                            nullptr,
                            "clHotLight",
                            "clGradientActiveCaption",
                            "clGradientInactiveCaption",
                            "clMenuHighlight",
                            "clMenuBar"};
    for (uint32_t index = 0; index < std::size(system); ++index)
        if (system[index])
            table.push_back({system[index], 0xFF000000u + index});
    table.push_back({"clNone", 0x1FFFFFFF});
    table.push_back({"clDefault", 0x20000000});
    return table;
}

std::string Upper(std::string s)
{
    // The lambda takes an unsigned char because std::toupper is undefined for negative values
    // other than EOF, which a plain char could give.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

TColor C(uint32_t bits) { return static_cast<TColor>(bits); }

}  // namespace

TEST(Colors, EveryTableNameRoundTrips)
{
    for (const Named& entry : ColourTable()) {
        // This needs each value to occur once in the table, since ColorToString can give back one
        // name per value.
        EXPECT_EQ(ColorToString(C(entry.value)), entry.name);
        for (const std::string& spelling : {entry.name, Upper(entry.name), Lower(entry.name)})
            EXPECT_EQ(StringToColor(spelling), C(entry.value)) << spelling;
        // Zero is also the value of clBlack, so for that entry the returned true is what shows
        // that the name was found.
        TColor looked = 0;
        EXPECT_TRUE(IdentToColor(entry.name, looked));
        EXPECT_EQ(looked, C(entry.value));
    }
}

TEST(Colors, ValuesWithoutANameAreWrittenAsEightHexDigits)
{
    struct Case {
        uint32_t value;
        const char* text;
    };
    // Several values sit right beside named ones: 0x1FFFFFFE is one below clNone, 0x20000001 one
    // above clDefault, and 0xFF00001F is index 31, one past clMenuBar.
    const Case cases[] = {
        {0x00C08040, "$00C08040"}, {0x00000001, "$00000001"}, {0x00ABCDEF, "$00ABCDEF"},
        {0x7FFFFFFF, "$7FFFFFFF"}, {0xFF000019, "$FF000019"},  // index 25 has no name
        {0xFF00001F, "$FF00001F"}, {0x80000005, "$80000005"}, {0xFFFFFFFF, "$FFFFFFFF"},
        {0x1FFFFFFE, "$1FFFFFFE"}, {0x20000001, "$20000001"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorToString(C(c.value)), c.text);
        // Texts of negative values are outside the integer syntax's range:
        // they never come from the colour dialog, and do not read back.
        if (c.value <= 0x7FFFFFFF)
            EXPECT_EQ(StringToColor(c.text), C(c.value)) << c.text;
        else
            EXPECT_THROW(StringToColor(c.text), EConvertError) << c.text;
        std::string name;
        EXPECT_FALSE(ColorToIdent(C(c.value), name)) << name;
    }
}

TEST(Colors, StringToColorReadsNumbersWithTheIntegerSyntax)
{
    struct Case {
        const char* text;
        uint32_t value;
    };
    // As a signed 32-bit number 0xFF00000F is 15 - 16777216 = -16777201, so a system colour can be
    // read from negative decimal although its "$" form is rejected in the next test.
    const Case cases[] = {
        {"clNavy", 0x00800000},
        {"CLNAVY", 0x00800000},
        {"$00C08040", 0x00C08040},
        {"12345", 12345},
        {" 12", 12},
        {"0x10", 16},
        {"-1", 0xFFFFFFFF},
        {"-16777201", 0xFF00000F},
        {"X80", 0x80},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringToColor(c.text), C(c.value)) << c.text;
}

TEST(Colors, StringToColorRejectsOtherTextsNamingThem)
{
    // Names must match whole, with the "cl" and without blanks around them. The numbers fail for a
    // blank at the end, an unknown prefix, or a value above 0x7FFFFFFF.
    for (const std::string text : {"navy", "Navy", "clNavy ", " clNavy", "cl Navy", "", "12 ", "#FF0000",
                                   "$100000000", "$FF00000F", "clNavyBlue"}) {
        try {
            StringToColor(text);
            ADD_FAILURE() << "no error for \"" << text << '"';
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
        }
    }
}

TEST(Colors, PlainColoursDrawAsTheyAre)
{
    for (const uint32_t value : {0x00000000u, 0x00C08040u, 0x00800000u, 0x00FFFFFFu, 0x000000FFu})
        EXPECT_EQ(ColorToRGB(C(value)), value);
    // Other high bytes carry no meaning here: the low three bytes are drawn.
    EXPECT_EQ(ColorToRGB(C(0x12345678)), 0x345678u);
}

TEST(Colors, SystemColoursAndMarkersDrawAsALightDesktop)
{
    for (const Named& entry : ColourTable())
        EXPECT_EQ(ColorToRGB(C(entry.value)) >> 24, 0u) << entry.name;

    // Gives red, green and blue in that order. Blue is not masked, so this relies on the top byte
    // being 0, which the loop above checks for the table's colours.
    const auto channels = [](uint32_t rgb) {
        return std::vector<uint32_t>{rgb & 0xFF, (rgb >> 8) & 0xFF, rgb >> 16};
    };
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFFu);
    EXPECT_EQ(ColorToRGB(clWindowText), 0x000000u);
    EXPECT_EQ(ColorToRGB(StringToColor("clBtnText")), 0x000000u);
    EXPECT_EQ(ColorToRGB(StringToColor("clHighlightText")), 0xFFFFFFu);
    const std::vector<uint32_t> face = channels(ColorToRGB(clBtnFace));
    // Accepts a range of light greys: the three channels must be equal, at least 0xE0, and short
    // of pure white.
    EXPECT_TRUE(face[0] == face[1] && face[1] == face[2] && face[0] >= 0xE0 && face[0] < 0xFF)
        << std::hex << ColorToRGB(clBtnFace);
    const std::vector<uint32_t> highlight = channels(ColorToRGB(clHighlight));
    EXPECT_GT(highlight[2], highlight[0] + 0x60) << "highlight is blue";
    EXPECT_GT(highlight[2], highlight[1]);
    const std::vector<uint32_t> info = channels(ColorToRGB(StringToColor("clInfoBk")));
    EXPECT_TRUE(info[0] == 0xFF && info[1] == 0xFF && info[2] < 0xFF) << "tooltips are pale yellow";

    // The old form of a system colour ($80000000 plus the index) reads the same.
    EXPECT_EQ(ColorToRGB(C(0x80000005)), ColorToRGB(clWindow));
    EXPECT_EQ(ColorToRGB(C(0x8000000F)), ColorToRGB(clBtnFace));
    // Indexes without a colour, such as the gap at 25 or 255 beyond the end, draw black, while the
    // two markers below draw white.
    EXPECT_EQ(ColorToRGB(C(0xFF000019)), 0u);
    EXPECT_EQ(ColorToRGB(C(0xFF0000FF)), 0u);
    EXPECT_EQ(ColorToRGB(C(0xFFFFFFFF)), 0u);
    EXPECT_EQ(ColorToRGB(clNone), 0xFFFFFFu);
    EXPECT_EQ(ColorToRGB(clDefault), 0xFFFFFFu);
}
