/*
 * Checks the integer parser behind StrToIntDef and StrToInt, and the text helpers Trim and
 * SameText. One table, kParseCases, drives both parsing functions: StrToIntDef must give the
 * default wherever StrToInt must raise an error, so a new case added there tests both.
 */
#include "platform/Errors.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

using namespace zorvik;

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct ParseCase {
    std::string text;
    std::optional<int32_t> value;  // nullopt: the text does not parse
};

// The accepted form is spaces, an optional sign, an optional prefix ($, x or 0x, in either case),
// then digits up to the very end of the text. The range is checked with the sign applied:
// "$80000000" is 2147483648 and too large, while "-$80000000" is exactly kMin.
const ParseCase kParseCases[] = {
    // decimal, blanks and signs
    {"640", 640},
    {" 640", 640},
    {"   7", 7},
    {"640 ", std::nullopt},
    {"1 2", std::nullopt},
    {"-5", -5},
    {"+7", 7},
    {" +5", 5},
    {"+ 5", std::nullopt},
    {"0", 0},
    {"-0", 0},
    {"007", 7},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"12a", std::nullopt},
    {"1.5", std::nullopt},
    {"1e3", std::nullopt},
    // only the space is a blank
    {"\t5", std::nullopt},
    {"5\t", std::nullopt},
    {"\n5", std::nullopt},
    // the signed 32-bit range
    {"2147483647", kMax},
    {"2147483648", std::nullopt},
    {"-2147483648", kMin},
    {"-2147483649", std::nullopt},
    {"+2147483648", std::nullopt},
    {"0000000000002147483647", kMax},
    {"99999999999999999999999", std::nullopt},
    // hexadecimal prefixes
    {"$280", 640},
    {"x1", 1},
    {"X1", 1},
    {"0x1", 1},
    {"0X1F", 31},
    {"$aBcD", 0xABCD},
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"0x", std::nullopt},
    {"0X", std::nullopt},
    {"$G", std::nullopt},
    {"0x1g", std::nullopt},
    {"00x1", std::nullopt},
    {"$ 1", std::nullopt},
    {"$-1", std::nullopt},
    {"x-1", std::nullopt},
    {"0x-1", std::nullopt},
    // a sign before the prefix negates the value
    {" -$10", -16},
    {"-0x10", -16},
    {"-X10", -16},
    {"+$1f", 31},
    // hexadecimal values are held to the signed 32-bit range too
    {"$7FFFFFFF", kMax},
    {"$07FFFFFFF", kMax},
    {"$80000000", std::nullopt},
    {"$FFFFFFFF", std::nullopt},
    {"$FF000005", std::nullopt},
    {"$100000000", std::nullopt},
    {"-$80000000", kMin},
    {"-$80000001", std::nullopt},
    {"-$FFFFFFFF", std::nullopt},
};

}  // namespace

TEST(StrToIntDef, ParsesOrGivesTheDefault)
{
    for (const ParseCase& c : kParseCases) {
        const int32_t expected = c.value.value_or(-1);
        EXPECT_EQ(StrToIntDef(c.text, -1), expected) << '"' << c.text << '"';
        // A second default tells a parsed -1 from a failure.
        EXPECT_EQ(StrToIntDef(c.text, 4242), c.value.value_or(4242)) << '"' << c.text << '"';
    }
}

TEST(StrToIntDef, StopsAtTheEndOfTheView)
{
    // The view ends in the middle of a longer string, with more digits right behind it. Parsing
    // has to go by the view's length: two characters give 12, and none gives the default.
    const std::string text = "12345";
    EXPECT_EQ(StrToIntDef(std::string_view(text).substr(0, 2), -1), 12);
    EXPECT_EQ(StrToIntDef(std::string_view(text).substr(0, 0), -1), -1);
}

TEST(StrToInt, RaisesAConversionErrorQuotingTheText)
{
    for (const ParseCase& c : kParseCases) {
        if (c.value) {
            EXPECT_EQ(StrToInt(c.text), *c.value) << '"' << c.text << '"';
            continue;
        }
        try {
            StrToInt(c.text);
            // Reached when no error was raised. An exception of another type is not caught here
            // and fails the test through GoogleTest.
            ADD_FAILURE() << "no error for \"" << c.text << '"';
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + c.text + "' is not a valid integer value");
        }
    }
}

TEST(Trim, RemovesBlanksAndControlCharactersAtBothEnds)
{
    struct Case {
        std::string text, trimmed;
    };
    // The length 3 is needed for the text with NUL characters, because a constructor without it
    // would stop at the first one and give an empty string.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {" a b ", "a b"},
        {"\t\r\n x\x01", "x"},
        {std::string("\0y\0", 3), "y"},
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // UTF-8 no-break spaces are text
    };
    for (const Case& c : cases)
        EXPECT_EQ(Trim(c.text), c.trimmed) << '"' << c.text << '"';
}

TEST(SameText, IgnoresTheCaseOfAsciiLettersOnly)
{
    EXPECT_TRUE(SameText("clNavy", "CLNAVY"));
    EXPECT_TRUE(SameText("", ""));
    EXPECT_TRUE(SameText("a1-[]", "A1-[]"));
    EXPECT_FALSE(SameText("clNavy", "clNav"));
    EXPECT_FALSE(SameText("[", "{"));  // differ by the case bit, but are not letters
    EXPECT_FALSE(SameText("@", "`"));
    // In UTF-8 the second bytes, 0xA9 and 0x89, differ by 0x20 just as 'a' and 'A' do, so folding
    // bytes beyond ASCII would wrongly match them.
    EXPECT_FALSE(SameText("\xC3\xA9", "\xC3\x89"));  // é and É
}
