// Binary floating point with a 64-bit significand, rounded to nearest (ties
// to even) after every operation: the arithmetic of the x87 extended format,
// in which the resampler's weights are defined. Computed in integers, so the
// weights are the same on every processor, whatever its long double is.
//
// Only what the weight tables need: the four operations, the absolute value,
// conversions from integers and floats (exact) and to float and to the
// nearest integer. Values are zero or normal; the exponent is kept in an int,
// far wider than any weight computation reaches, so neither overflow nor
// gradual underflow is modelled.
//
// What a table does for every contributor is defined here, inline, as it
// runs millions of times for a large picture.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace zorvik {

class Extended {
public:
    constexpr Extended() = default;
    explicit Extended(int64_t value);
    explicit Extended(float value);  // a finite float

    friend Extended operator+(const Extended& a, const Extended& b);
    friend Extended operator-(const Extended& a, const Extended& b);
    friend Extended operator*(const Extended& a, const Extended& b);
    friend Extended operator/(const Extended& a, const Extended& b);  // b not zero
    Extended operator-() const;
    friend Extended Abs(const Extended& a);

    // The nearest float, ties to even.
    float ToFloat() const;
    // The nearest integer, ties to even (as rint in the default rounding
    // mode), within the range of int32_t.
    int32_t RoundToInt32() const;

    bool IsZero() const { return significand_ == 0; }
    bool IsNegative() const { return negative_; }
    // The value is Significand() * 2^Exponent(); the significand's top bit
    // is set unless the value is zero.
    uint64_t Significand() const { return significand_; }
    int32_t Exponent() const { return exponent_; }

private:
    Extended(bool negative, uint64_t significand, int32_t exponent)
        : negative_(negative), significand_(significand), exponent_(exponent)
    {
    }
    using Wide = unsigned __int128;
    static int TopBit(Wide value);
    // (value + a bit below it when `sticky`) / 2^shift, rounded to nearest,
    // ties to even; shift from 1 to 127.
    static Wide RoundRight(Wide value, bool sticky, int shift);
    // The value (wide + a bit below it when `sticky`) * 2^exponent, rounded
    // to 64 bits.
    static Extended Rounded(bool negative, Wide wide, int32_t exponent, bool sticky);

    bool negative_ = false;
    uint64_t significand_ = 0;
    int32_t exponent_ = 0;
};

inline int Extended::TopBit(Wide value)
{
    const auto high = static_cast<uint64_t>(value >> 64);
    return high != 0 ? 127 - __builtin_clzll(high) : 63 - __builtin_clzll(static_cast<uint64_t>(value));
}

inline Extended::Wide Extended::RoundRight(Wide value, bool sticky, int shift)
{
    Wide kept = value >> shift;
    const Wide rest = value & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (sticky || (kept & 1) != 0)))
        ++kept;
    return kept;
}

inline Extended Extended::Rounded(bool negative, Wide wide, int32_t exponent, bool sticky)
{
    if (wide == 0)
        return {};
    const int top = TopBit(wide);
    // Every caller that passes `sticky` keeps at least two bits below the
    // 64 it rounds to, so the bit below is never the one that decides.
    if (top <= 63)
        return {negative, static_cast<uint64_t>(wide) << (63 - top), exponent - (63 - top)};
    const int shift = top - 63;
    Wide kept = RoundRight(wide, sticky, shift);
    exponent += shift;
    if ((kept >> 64) != 0) {  // rounded up to the next power of two
        kept >>= 1;
        ++exponent;
    }
    return {negative, static_cast<uint64_t>(kept), exponent};
}

inline Extended::Extended(int64_t value)
{
    if (value == 0)
        return;
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const int zeros = __builtin_clzll(magnitude);
    negative_ = value < 0;
    significand_ = magnitude << zeros;
    exponent_ = -zeros;
}

inline Extended::Extended(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const uint32_t field = (bits >> 23) & 0xffu;
    const uint32_t fraction = bits & 0x7fffffu;
    if (field == 0xff)
        throw std::domain_error("extended precision: the float is not finite");
    const uint64_t magnitude = field == 0 ? fraction : fraction | 0x800000u;
    if (magnitude == 0)
        return;
    const int zeros = __builtin_clzll(magnitude);
    negative_ = (bits >> 31) != 0;
    significand_ = magnitude << zeros;
    exponent_ = (field == 0 ? -149 : static_cast<int32_t>(field) - 150) - zeros;
}

inline Extended operator+(const Extended& a, const Extended& b)
{
    using Wide = Extended::Wide;
    if (a.IsZero())
        return b.IsZero() ? Extended(a.negative_ && b.negative_, 0, 0) : b;
    if (b.IsZero())
        return a;
    // The larger exponent's operand, 62 bits up so that the sum has room to
    // carry; the other shifted to line up, what falls off kept as sticky.
    const bool aLarger = a.exponent_ >= b.exponent_;
    const Extended& large = aLarger ? a : b;
    const Extended& small = aLarger ? b : a;
    const int64_t distance = int64_t{large.exponent_} - small.exponent_;
    const Wide big = Wide{large.significand_} << 62;
    Wide other = 0;
    bool sticky = false;
    if (distance < 126) {
        const Wide shiftedUp = Wide{small.significand_} << 62;
        other = shiftedUp >> distance;
        sticky = (other << distance) != shiftedUp;
    } else {
        sticky = true;
    }
    const int32_t exponent = large.exponent_ - 62;
    if (large.negative_ == small.negative_)
        return Extended::Rounded(large.negative_, big + other, exponent, sticky);
    // Only operands of the same exponent can leave the smaller first.
    if (other > big)
        return Extended::Rounded(small.negative_, other - big, exponent, false);
    if (other == big && !sticky)
        return {};
    // A sticky remainder is taken from one unit below: big - other - 1 plus
    // a part of a unit.
    return Extended::Rounded(large.negative_, big - other - (sticky ? 1 : 0), exponent, sticky);
}

inline Extended Extended::operator-() const { return {!negative_, significand_, exponent_}; }

inline Extended operator-(const Extended& a, const Extended& b) { return a + -b; }

inline Extended operator*(const Extended& a, const Extended& b)
{
    using Wide = Extended::Wide;
    const bool negative = a.negative_ != b.negative_;
    if (a.IsZero() || b.IsZero())
        return {negative, 0, 0};
    // Two normalised significands give a product of 127 or 128 bits: the
    // top 64 are kept, the next bit rounds, the rest is sticky.
    const Wide product = Wide{a.significand_} * b.significand_;
    auto high = static_cast<uint64_t>(product >> 64);
    auto low = static_cast<uint64_t>(product);
    int32_t exponent = a.exponent_ + b.exponent_ + 64;
    if ((high >> 63) == 0) {
        high = (high << 1) | (low >> 63);
        low <<= 1;
        --exponent;
    }
    const bool above = (low >> 63) != 0;
    const bool sticky = (low << 1) != 0;
    if (above && (sticky || (high & 1) != 0) && ++high == 0) {
        high = uint64_t{1} << 63;
        ++exponent;
    }
    return {negative, high, exponent};
}

inline Extended Abs(const Extended& a) { return {false, a.significand_, a.exponent_}; }

inline float Extended::ToFloat() const
{
    if (IsZero())
        return negative_ ? -0.0f : 0.0f;
    const int32_t top = exponent_ + 63;
    if (top >= -126 && top < 127) {
        // A normal float: 24 bits kept, put together as float's own bits (a
        // carry out of the significand moves into the exponent).
        const uint64_t rest = significand_ & ((uint64_t{1} << 40) - 1);
        const uint64_t half = uint64_t{1} << 39;
        uint64_t kept = significand_ >> 40;
        if (rest > half || (rest == half && (kept & 1) != 0))
            ++kept;
        const uint32_t bits = (negative_ ? 0x80000000u : 0u) + (static_cast<uint32_t>(top + 126) << 23) +
                              static_cast<uint32_t>(kept);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Below float's normal range fewer bits are kept; above it, infinity.
    int64_t shift = 40;
    if (top < -126)
        shift += -126 - top;
    float magnitude = 0.0f;
    if (shift <= 65) {
        const Wide kept = RoundRight(significand_, false, static_cast<int>(shift));
        magnitude =
            std::ldexp(static_cast<float>(static_cast<uint64_t>(kept)), static_cast<int>(exponent_ + shift));
    }
    return negative_ ? -magnitude : magnitude;
}

inline int32_t Extended::RoundToInt32() const
{
    if (IsZero())
        return 0;
    if (exponent_ >= 0)
        throw std::range_error("extended precision: the value is beyond the 32-bit integers");
    const int64_t shift = -int64_t{exponent_};
    const Wide kept = shift > 65 ? 0 : RoundRight(significand_, false, static_cast<int>(shift));
    const Wide limit = negative_ ? Wide{1} << 31 : (Wide{1} << 31) - 1;
    if (kept > limit)
        throw std::range_error("extended precision: the value is beyond the 32-bit integers");
    const auto magnitude = static_cast<int64_t>(kept);
    return static_cast<int32_t>(negative_ ? -magnitude : magnitude);
}

}  // namespace zorvik
