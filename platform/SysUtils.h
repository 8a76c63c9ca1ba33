// Text helpers that stand where the platform's string routines stood: integer
// parsing with its exact syntax, trimming and ASCII case-insensitive matching.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvik {

// Parses a signed 32-bit integer. Accepted: leading spaces (only ' ': a tab is
// an ordinary, rejected character), one optional '+' or '-', then either
// decimal digits, or hexadecimal digits (either case) after "$", "x", "X",
// "0x" or "0X". A sign applies to a hexadecimal value too ("-$10" is -16).
// Values, decimal or hexadecimal, must lie in -2147483648..2147483647
// ("$80000000" is out of range, "-$80000000" the lowest value). Anything else
// (empty text, nothing after the sign or prefix, any other character, a
// trailing blank included, or an out-of-range value) fails.
bool TryStrToInt(std::string_view text, int32_t& value);

// The parsed value, or `def` when the text does not parse.
int32_t StrToIntDef(std::string_view text, int32_t def);

// The parsed value; raises EConvertError "'<text>' is not a valid integer
// value" when the text does not parse.
int32_t StrToInt(std::string_view text);

// The text without the characters up to and including ' ' (control
// characters) at either end.
std::string Trim(std::string_view text);

// Equality with the ASCII letters compared without regard to case.
bool SameText(std::string_view a, std::string_view b);

// The length of the well-formed UTF-8 sequence at the start of `s` (not
// empty), 0 when it is not one (overlong forms, surrogates and values above
// U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view s);

}  // namespace zorvik
