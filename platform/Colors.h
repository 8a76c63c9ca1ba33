// Colour values and their text forms, as the settings file stores them.
//
// A colour value is 32 bits: for a plain colour the low byte is red, then
// green, then blue, and the high byte 0. The value $FF000000 plus an index
// names a desktop system colour; clNone and clDefault are markers.
//
// ColorToRGB gives the colour to draw with. There is no desktop theme to ask,
// so system colours are fixed, modelled on the classic light desktop theme:
//   clScrollBar              $00C8C8C8    clBtnFace                 $00F0F0F0
//   clBackground             $00000000    clBtnShadow               $00A0A0A0
//   clActiveCaption          $00D1B499    clGrayText                $006D6D6D
//   clInactiveCaption        $00DBCDBF    clBtnText                 $00000000
//   clMenu                   $00F0F0F0    clInactiveCaptionText     $00000000
//   clWindow                 $00FFFFFF    clBtnHighlight            $00FFFFFF
//   clWindowFrame            $00646464    cl3DDkShadow              $00696969
//   clMenuText               $00000000    cl3DLight                 $00E3E3E3
//   clWindowText             $00000000    clInfoText                $00000000
//   clCaptionText            $00000000    clInfoBk                  $00E1FFFF
//   clActiveBorder           $00B4B4B4    clHotLight                $00CC6600
//   clInactiveBorder         $00FCF7F4    clGradientActiveCaption   $00EAD1B9
//   clAppWorkSpace           $00ABABAB    clGradientInactiveCaption $00F2E4D7
//   clHighlight              $00D77800    clMenuHighlight           $00FF9933
//   clHighlightText          $00FFFFFF    clMenuBar                 $00F0F0F0
// (values in the same blue-green-red layout as the colour values). Any
// negative value is read as a system colour of its low byte, as the platform
// did; an index without a colour (25, above 30) draws black. clNone and
// clDefault draw white, the background an output picture is most often shown
// on and the colour of a default window. Any other value draws its low three
// bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvik {

using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;

// System colours: this marker plus the system colour's index.
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clBtnFace = clSystemColor | 15;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The name of the first table entry whose value is `color`, else "$" and the
// value as eight upper-case hexadecimal digits.
std::string ColorToString(TColor color);

// The value of a table name (any letter case), else the text parsed as by
// StrToInt; raises EConvertError "'<text>' is not a valid integer value".
TColor StringToColor(std::string_view text);

// Table look-ups alone: false when the name or value is not in the table.
bool IdentToColor(std::string_view name, TColor& color);
bool ColorToIdent(TColor color, std::string& name);

// The colour to draw with, as $00BBGGRR (red in the low byte).
uint32_t ColorToRGB(TColor color);

}  // namespace zorvik
