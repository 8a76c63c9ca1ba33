// "At most N bytes": the highest quality whose file fits, found by a
// bisection over the quality, its cuts guided by the sizes already seen, with
// a few encodes of the one resized picture.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zorvik {

// The search over [1, 100] needs at most this many encodes (2^7 > 100).
inline constexpr int MaxBudgetEncodes = 7;

struct BudgetChoice {
    std::string bytes;    // the file to write
    int32_t quality = 0;  // the quality it was encoded at
    bool fits = false;    // false: not even quality 1 fits, and `bytes` are quality 1's
    int encodes = 0;      // how many times `encode` was called
};

// The highest quality in [1, maxQuality] whose encoding is at most
// `maxBytes` long, taking the size to grow with the quality. When none fits,
// quality 1's bytes. `encode` gives the file at a quality; it is called at
// most MaxBudgetEncodes times (maxQuality is taken as at most 100).
BudgetChoice EncodeWithinBudget(int32_t maxQuality, int64_t maxBytes,
                                const std::function<std::string(int32_t quality)>& encode);

}  // namespace zorvik
