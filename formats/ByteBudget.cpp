#include "formats/ByteBudget.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zorvik {

namespace {

// How fast a file grows with the quality before two encodes tell: about 2%
// a quality step, as JPEG, WebP and AVIF files of photos grow in their
// middle range.
constexpr double TypicalGrowthPerQuality = 0.02;

struct Tried {
    int32_t quality;
    double logSize;
};

// Where the file would be `maxBytes` long, from the sizes tried so far: on
// the line of log size through the tried qualities either side of the
// budget, or from the one tried quality at the typical growth.
double PredictedQuality(const std::vector<Tried>& tried, double logBudget, int32_t low, int32_t high)
{
    const Tried* below = nullptr;  // the highest quality that fits
    const Tried* above = nullptr;  // the lowest that does not
    for (const Tried& t : tried) {
        if (t.logSize <= logBudget && (!below || t.quality > below->quality))
            below = &t;
        if (t.logSize > logBudget && (!above || t.quality < above->quality))
            above = &t;
    }
    if (below && above && above->logSize > below->logSize)
        return below->quality + (logBudget - below->logSize) / (above->logSize - below->logSize) *
                                    (above->quality - below->quality);
    if (below && !above)
        return below->quality + (logBudget - below->logSize) / TypicalGrowthPerQuality;
    if (above && !below)
        return above->quality - (above->logSize - logBudget) / TypicalGrowthPerQuality;
    return (low + high + 1) / 2.0;
}

}  // namespace

BudgetChoice EncodeWithinBudget(int32_t maxQuality, int64_t maxBytes,
                                const std::function<std::string(int32_t quality)>& encode)
{
    BudgetChoice choice;
    std::string lowest;  // quality 1's bytes, once tried
    std::vector<Tried> tried;
    const double logBudget = std::log(static_cast<double>(std::max<int64_t>(maxBytes, 1)));
    int32_t low = 1;
    int32_t high = std::clamp(maxQuality, 1, 100);
    int left = MaxBudgetEncodes;
    // A bisection whose cut is moved towards where the sizes so far say the
    // answer is: the qualities not yet decided, [low, high], always stay few
    // enough for the encodes left (2^left - 1), so the bound holds whatever
    // the guesses, and a good guess ends the search in two or three encodes.
    while (low <= high && left > 0) {
        const int32_t decidable = (1 << (left - 1)) - 1;  // by the encodes after this one
        const int32_t guess = static_cast<int32_t>(
            std::floor(std::clamp(PredictedQuality(tried, logBudget, low, high), double(low), double(high))));
        const int32_t middle =
            std::clamp(guess, std::max(low, high - decidable), std::min(high, low + decidable));
        std::string bytes = encode(middle);
        ++choice.encodes;
        --left;
        tried.push_back({middle, std::log(static_cast<double>(std::max<std::size_t>(bytes.size(), 1)))});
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
