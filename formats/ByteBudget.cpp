#include "formats/ByteBudget.h"

#include <algorithm>

namespace zorvik {

BudgetChoice EncodeWithinBudget(int32_t maxQuality, int64_t maxBytes,
                                const std::function<std::string(int32_t quality)>& encode)
{
    BudgetChoice choice;
    std::string lowest;  // quality 1's bytes, once tried
    int32_t low = 1;
    int32_t high = std::clamp(maxQuality, 1, 100);
    // The upper middle: a fit moves `low` past it, so the interval of the
    // qualities not yet decided halves at every encode (100 takes 7).
    while (low <= high) {
        const int32_t middle = low + (high - low + 1) / 2;
        std::string bytes = encode(middle);
        ++choice.encodes;
        if (static_cast<int64_t>(bytes.size()) <= maxBytes) {
            choice.bytes = std::move(bytes);
            choice.quality = middle;
            choice.fits = true;
            low = middle + 1;
        } else {
            if (middle == 1)
                lowest = std::move(bytes);
            high = middle - 1;
        }
    }
    if (!choice.fits) {
        // Failing every time walks `high` down to 0, through quality 1.
        choice.bytes = std::move(lowest);
        choice.quality = 1;
    }
    return choice;
}

}  // namespace zorvik
