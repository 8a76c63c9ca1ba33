/*
 * Parses integers, trims and compares text, and checks UTF-8 sequences, byte by byte and without
 * regard to the locale. TryStrToInt holds the whole integer syntax; StrToIntDef and StrToInt
 * differ only in what they do when it fails. The functions keep no state between calls.
 */
#include "platform/SysUtils.h"

#include "platform/Errors.h"

namespace zorvik {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Length of a hexadecimal prefix at the start of `text`, 0 when there is none.
std::size_t HexPrefixLength(std::string_view text)
{
    if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X'))
        return 1;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return 2;
    return 0;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// `value` is written only on success, so a caller's earlier content survives a failure.
bool TryStrToInt(std::string_view text, int32_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The prefix length also picks the base below: 0 means decimal, 1 or 2 hexadecimal.
    const std::size_t prefix = HexPrefixLength(text.substr(i));
    i += prefix;
    if (i == text.size())
        return false;

    // Accumulated in 64 bits: one more digit can never overflow them once the
    // running value is known to fit the 32-bit limit.
    uint64_t magnitude = 0;
    // Hexadecimal and decimal alike: a value outside the signed 32-bit range
    // is not a number.
    const uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    for (; i < text.size(); ++i) {
        const int digit =
            prefix ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0)
            return false;
        magnitude = magnitude * (prefix ? 16 : 10) + static_cast<uint64_t>(digit);
        // Checked after each digit: "2147483648" reaches 214748364, then 2147483648, which is over
        // the limit without a sign and exactly on it with '-'.
        if (magnitude > limit)
            return false;
    }
    // Negated in 64 bits, since the magnitude 2147483648 of the lowest value has no positive
    // int32_t.
    value =
        static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude));
    return true;
}

int32_t StrToIntDef(std::string_view text, int32_t def)
{
    int32_t value = 0;
    return TryStrToInt(text, value) ? value : def;
}

int32_t StrToInt(std::string_view text)
{
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

std::string Trim(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Bytes from 0x80 up are negative where char is signed; the cast keeps the bytes of UTF-8
    // letters from being trimmed as blanks.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return std::string(text.substr(begin, end - begin));
}

bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

std::size_t Utf8SequenceLength(std::string_view s)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Three bytes must encode at least U+0800, which is E0 A0 80; a smaller second byte would
        // be overlong.
        if (lead == 0xE0)
            low = 0xA0;
        // ED 9F BF is U+D7FF, the last value before the surrogates.
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The size is tested first, so a cut-off sequence returns 0 before byte(1) is read.
    if (s.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

}  // namespace zorvik
