/*
 * Checks the software arithmetic of Extended, a sign, a 64-bit significand and a power of two,
 * against x87 results bit for bit. One test draws random operands, does each operation both in
 * Extended and in long double, and compares; it is skipped where long double has another format.
 * The others compare with values worked out by hand, so they hold on every platform: ties,
 * narrowing to float and int32_t, exact inputs, and the exceptions for what cannot be represented.
 */
#include "imaging/Extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace zorvik {
namespace {

// Where long double is the x87 extended format, the processor itself is the
// oracle: every result must be the hardware's to the last bit.
constexpr bool HardwareExtended = std::numeric_limits<long double>::digits == 64;

long double ToLongDouble(const Extended& value)
{
    // Exact where long double has 64 digits: the significand fits whole and ldexp changes only the
    // exponent, so the oracle starts from the very same operand.
    const long double magnitude = std::ldexp(static_cast<long double>(value.Significand()), value.Exponent());
    return value.IsNegative() ? -magnitude : magnitude;
}

// Floats are compared by their bits, since == would take -0 and +0 as equal.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FloatFromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string Describe(const Extended& value)
{
    // Prints the exact value, which a decimal fraction could round: 1 shows as
    // +9223372036854775808*2^-63.
    return (value.IsNegative() ? "-" : "+") + std::to_string(value.Significand()) + "*2^" +
           std::to_string(value.Exponent());
}

// Operands a weight computation meets and some it does not: integers small
// and huge, floats of every exponent (subnormal ones included), and
// quotients, which fill all 64 bits.
Extended RandomOperand(std::mt19937_64& random)
{
    switch (random() % 5) {
    case 0: return Extended(static_cast<int64_t>(random() % 2001) - 1000);
    case 1: return Extended(static_cast<int64_t>(random()));
    case 2: {
        uint32_t bits = static_cast<uint32_t>(random());
        // An exponent field of all ones would make the constructor throw. Clearing its top bit
        // leaves an ordinary number: 0x7f800000, infinity, becomes 0x3f800000, 1.0.
        if (((bits >> 23) & 0xffu) == 0xffu)
            bits &= ~(1u << 30);  // not infinite nor NaN
        return Extended(FloatFromBits(bits));
    }
    case 3: {
        // From 1 to 100000, never zero, because dividing by zero throws.
        const auto denominator = static_cast<int64_t>(random() % 100000) + 1;
        return Extended(static_cast<int64_t>(random() % 2000001) - 1000000) / Extended(denominator);
    }
    // Powers of two from 2^-30 to 2^29: a single significant bit, which makes exact ties likelier.
    default: return Extended(static_cast<float>(std::ldexp(1.0, static_cast<int>(random() % 60) - 30)));
    }
}

TEST(Extended, EveryOperationGivesTheX87Result)
{
    if (!HardwareExtended)
        GTEST_SKIP() << "long double is not the x87 extended format here";
    // A fixed seed, so a failure comes back with the same operands on the next run.
    std::mt19937_64 random(20270101);
    for (int n = 0; n < 400000; ++n) {
        const Extended a = RandomOperand(random);
        // Half the time a close neighbour of a, so that differences cancel
        // most of their bits.
        const Extended b =
            random() % 2 ? RandomOperand(random)
                         : a * (Extended(int64_t{1}) + Extended(1.0f / (1 << 20)) * RandomOperand(random));
        const long double la = ToLongDouble(a);
        const long double lb = ToLongDouble(b);
        ASSERT_EQ(ToLongDouble(a + b), la + lb) << Describe(a) << " + " << Describe(b);
        ASSERT_EQ(ToLongDouble(a - b), la - lb) << Describe(a) << " - " << Describe(b);
        ASSERT_EQ(ToLongDouble(a * b), la * lb) << Describe(a) << " * " << Describe(b);
        // b can be zero, for one whenever a is zero and b is derived from it; Extended throws on
        // that division.
        if (!b.IsZero()) {
            ASSERT_EQ(ToLongDouble(a / b), la / lb) << Describe(a) << " / " << Describe(b);
        }
        ASSERT_EQ(FloatBits(a.ToFloat()), FloatBits(static_cast<float>(la))) << Describe(a);
        // Beyond int32_t RoundToInt32 throws. Staying below 2^31 - 1 keeps the rounded value in
        // range for the cast as well.
        if (std::fabs(la) < 2147483647.0L) {
            ASSERT_EQ(a.RoundToInt32(), static_cast<int32_t>(std::rint(la))) << Describe(a);
        }
    }
}

// Rounding at a tie goes to the even neighbour, and a bit below the tie
// decides it otherwise: cases the random ones rarely hit exactly.
TEST(Extended, TiesRoundToEven)
{
    const Extended one(int64_t{1});
    const Extended unit(std::ldexp(1.0f, -63));  // the last place of 1
    const Extended half(std::ldexp(1.0f, -64));
    // (2^62 + 1) * 2^-126 is 2^-64 + 2^-126: half a unit and one far lower bit, which must still
    // break the tie.
    const Extended littleOverHalf =
        Extended(int64_t{(int64_t{1} << 62) + 1}) * Extended(std::ldexp(1.0f, -126));
    // 2^64 - 1 does not fit int64_t, so it is built as (2^63 - 1) * 2 + 1, each step exact.
    const Extended allOnes = Extended(std::numeric_limits<int64_t>::max()) * Extended(int64_t{2}) + one;
    struct Case {
        const char* what;
        Extended got;
        uint64_t significand;
        int32_t exponent;
    };
    // Expected significands are normalised, top bit set. The last case: 2^64 + 2^33 + 1 halved is
    // 2^63 + 2^32 + 0.5, and the tie drops to the even 2^63 + 2^32 with exponent 1.
    const Case cases[] = {
        {"1 + half a unit: to even, down", one + half, uint64_t{1} << 63, -63},
        {"1 + a little over half a unit: up", one + littleOverHalf, (uint64_t{1} << 63) + 1, -63},
        {"(1 + a unit) + half a unit: to even, up", (one + unit) + half, (uint64_t{1} << 63) + 2, -63},
        {"1 - a little over half a unit: the rest is sticky", one - littleOverHalf, ~uint64_t{0}, -64},
        {"2^64 - 1 + a half: up to the next power of two", allOnes + Extended(0.5f), uint64_t{1} << 63, 1},
        {"(2^32 + 1)^2 has 65 bits, a tie: to even",
         Extended(int64_t{(int64_t{1} << 32) + 1}) * Extended(int64_t{(int64_t{1} << 32) + 1}),
         (uint64_t{1} << 63) + (uint64_t{1} << 32), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.Significand(), c.significand) << c.what;
        EXPECT_EQ(c.got.Exponent(), c.exponent) << c.what;
    }

    struct IntCase {
        float value;
        int32_t rounded;
    };
    // 0.49999997 is the float just below a half; adding 0.5 in float and truncating would give 1.
    for (const IntCase& c : {IntCase{0.5f, 0},
                             {1.5f, 2},
                             {2.5f, 2},
                             {-2.5f, -2},
                             {-3.5f, -4},
                             {0.49999997f, 0},
                             {65535.5f, 65536},
                             {-0.5f, 0}})
        EXPECT_EQ(Extended(c.value).RoundToInt32(), c.rounded) << c.value;

    // 1 + 2^-24 is halfway between two floats: to the even one, 1.
    EXPECT_EQ(FloatBits((one + Extended(std::ldexp(1.0f, -24))).ToFloat()), FloatBits(1.0f));
    // 1 + 3 * 2^-24 lies halfway between 1 + 2^-23, whose last bit is odd, and 1 + 2^-22, so this
    // tie goes up.
    EXPECT_EQ(FloatBits((one + Extended(std::ldexp(3.0f, -24))).ToFloat()),
              FloatBits(1.0f + std::ldexp(1.0f, -22)));
    // Below float's normal range fewer bits are kept.
    const float smallest = std::numeric_limits<float>::denorm_min();
    // Half the smallest subnormal ties between 0 and 1 units and goes to 0; one and a half ties
    // between 1 and 2 and goes to 2.
    EXPECT_EQ(FloatBits((Extended(smallest) * Extended(0.5f)).ToFloat()), FloatBits(0.0f));
    EXPECT_EQ(FloatBits((Extended(smallest) * Extended(1.5f)).ToFloat()), FloatBits(2 * smallest));
}

TEST(Extended, ExactInputsAndRefusals)
{
    EXPECT_TRUE(Extended(int64_t{0}).IsZero());
    EXPECT_TRUE((Extended(int64_t{5}) - Extended(int64_t{5})).IsZero());
    // The magnitude 2^63 has no positive int64_t, so it can only be held in the unsigned
    // significand.
    const Extended lowest(std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(lowest.IsNegative());
    EXPECT_EQ(lowest.Significand(), uint64_t{1} << 63);
    EXPECT_EQ(lowest.Exponent(), 0);
    EXPECT_EQ(FloatBits(Extended(-0.1f).ToFloat()), FloatBits(-0.1f));
    EXPECT_EQ(FloatBits(Extended(std::numeric_limits<float>::denorm_min()).ToFloat()),
              FloatBits(std::numeric_limits<float>::denorm_min()));
    EXPECT_THROW(Extended(std::numeric_limits<float>::infinity()), std::domain_error);
    EXPECT_THROW(Extended(int64_t{1}) / Extended(), std::domain_error);
    EXPECT_THROW(Extended(int64_t{1} << 40).RoundToInt32(), std::range_error);
    // The range is lopsided: -2^31 is accepted, while 2^31, one past the maximum, is refused.
    EXPECT_EQ(Extended(int64_t{-2147483648LL}).RoundToInt32(), std::numeric_limits<int32_t>::min());
    EXPECT_THROW(Extended(int64_t{2147483648LL}).RoundToInt32(), std::range_error);
}

}  // namespace
}  // namespace zorvik
