#include "imaging/Extended.h"

namespace zorvik {

Extended operator/(const Extended& a, const Extended& b)
{
    using Wide = Extended::Wide;
    if (b.IsZero())
        throw std::domain_error("extended precision: division by zero");
    const bool negative = a.negative_ != b.negative_;
    if (a.IsZero())
        return {negative, 0, 0};
    // Two steps of long division, 64 quotient bits each: the first shifted
    // so that its quotient has its top bit set, the second from the
    // remainder; what is left over after them is sticky.
    const int lead = a.significand_ >= b.significand_ ? 63 : 64;
    const Wide first = (Wide{a.significand_} << lead) / b.significand_;
    const auto remainder = static_cast<uint64_t>((Wide{a.significand_} << lead) % b.significand_);
    const Wide second = (Wide{remainder} << 64) / b.significand_;
    const bool sticky = (Wide{remainder} << 64) % b.significand_ != 0;
    return Extended::Rounded(negative, (first << 64) | second, a.exponent_ - b.exponent_ - lead - 64, sticky);
}

}  // namespace zorvik
