/*
 * Turns colour values into names or hexadecimal text and back, and gives the colour to draw for a
 * value. Both text directions search one table of names in order, so a value with a name becomes
 * that name, and any other value becomes "$" and eight digits. Drawing does not use the names:
 * ColorToRGB takes system colours from a second table by index and the rest from the value itself.
 * Both tables are constant, so the calls share no changing state.
 */
#include "platform/Colors.h"

#include "platform/SysUtils.h"

#include <array>
#include <cstdio>

namespace zorvik {

namespace {

struct ColorName {
    TColor value;
    const char* name;
};

// The marker's low byte is 0, so OR puts the index there: System(15) is 0xFF00000F, the same value
// as clBtnFace.
constexpr TColor System(int index) { return clSystemColor | index; }

// Order matters: ColorToString gives the first name of a value.
constexpr std::array<ColorName, 52> kColorNames{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {System(0), "clScrollBar"},
    {System(1), "clBackground"},
    {System(2), "clActiveCaption"},
    {System(3), "clInactiveCaption"},
    {System(4), "clMenu"},
    {System(5), "clWindow"},
    {System(6), "clWindowFrame"},
    {System(7), "clMenuText"},
    {System(8), "clWindowText"},
    {System(9), "clCaptionText"},
    {System(10), "clActiveBorder"},
    {System(11), "clInactiveBorder"},
    {System(12), "clAppWorkSpace"},
    {System(13), "clHighlight"},
    {System(14), "clHighlightText"},
    {System(15), "clBtnFace"},
    {System(16), "clBtnShadow"},
    {System(17), "clGrayText"},
    {System(18), "clBtnText"},
    {System(19), "clInactiveCaptionText"},
    {System(20), "clBtnHighlight"},
    {System(21), "cl3DDkShadow"},
    {System(22), "cl3DLight"},
    {System(23), "clInfoText"},
    {System(24), "clInfoBk"},
    {System(26), "clHotLight"},
    {System(27), "clGradientActiveCaption"},
    {System(28), "clGradientInactiveCaption"},
    {System(29), "clMenuHighlight"},
    {System(30), "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
}};

// Drawing colours of the system colours by index ($00BBGGRR); index 25 has
// no system colour and draws black.
constexpr std::array<uint32_t, 31> kSystemRGB{{
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
}};

}  // namespace

// Leaves `color` untouched when the name is unknown, so a caller must test the result first.
bool IdentToColor(std::string_view name, TColor& color)
{
    for (const ColorName& entry : kColorNames)
        if (SameText(name, entry.name)) {
            color = entry.value;
            return true;
        }
    return false;
}

// Compares the whole value, unlike ColorToRGB: 0xFF000019 (index 25) has no entry and gives false,
// though it can still be drawn.
bool ColorToIdent(TColor color, std::string& name)
{
    for (const ColorName& entry : kColorNames)
        if (entry.value == color) {
            name = entry.name;
            return true;
        }
    return false;
}

std::string ColorToString(TColor color)
{
    std::string name;
    if (ColorToIdent(color, name))
        return name;
    // "$", eight digits and the closing null take 10 of the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(static_cast<uint32_t>(color)));
    return text;
}

// Names are tried before numbers; text that is neither ends in StrToInt's error.
TColor StringToColor(std::string_view text)
{
    TColor color = 0;
    if (IdentToColor(text, color))
        return color;
    return StrToInt(text);
}

uint32_t ColorToRGB(TColor color)
{
    // The system marker sets the top bit, so each system colour is negative as a TColor.
    if (color < 0) {
        // clBtnFace gives index 15 and draws 0xF0F0F0; -1 gives index 255, past the table, and
        // draws black.
        const std::size_t index = static_cast<uint32_t>(color) & 0xFF;
        return index < kSystemRGB.size() ? kSystemRGB[index] : 0;
    }
    // Must come before the mask below, which would turn clDefault (0x20000000) into 0, black.
    if (color == clNone || color == clDefault)
        return 0xFFFFFF;
    return static_cast<uint32_t>(color) & 0xFFFFFF;
}

}  // namespace zorvik
