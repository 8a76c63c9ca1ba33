#include "formats/ByteBudget.h"

#include "platform/SysUtils.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

namespace zorvik {

namespace {

// How fast a file grows with the quality before two encodes tell: about 2%
// a quality step, as JPEG, WebP and AVIF files of photos grow in their
// middle range.
constexpr double TypicalGrowthPerQuality = 0.02;
// How fast the score grows with the quality before two scores tell: about
// half a point a step, as JPEG, WebP and AVIF copies of photos score between
// 70 and 85.
constexpr double TypicalScorePerQuality = 0.5;

struct LookWords {
    LookAim aim;
    std::string_view name;
    double score;
};
constexpr std::array<LookWords, 3> Looks = {{
    {LookAim::Low, "auto:low", 70},
    {LookAim::Normal, "auto", 78},
    {LookAim::High, "auto:high", 85},
}};

struct Tried {
    int32_t quality;
    double logSize;
    std::optional<double> score;  // none when over the budget, which no score saves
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

// Where the copy would score `aim`, as PredictedQuality does for the size:
// on the line through the scored qualities either side of `minScore`, from
// the one scored at the typical growth, or at the first guess.
double PredictedLookQuality(const std::vector<Tried>& tried, double minScore, double aim, int32_t firstGuess,
                            int32_t low, int32_t high)
{
    const Tried* below = nullptr;  // the highest quality short of the score
    const Tried* above = nullptr;  // the lowest that reaches it
    for (const Tried& t : tried) {
        if (!t.score)
            continue;
        if (*t.score < minScore && (!below || t.quality > below->quality))
            below = &t;
        if (*t.score >= minScore && (!above || t.quality < above->quality))
            above = &t;
    }
    if (below && above && *above->score > *below->score)
        return below->quality +
               (aim - *below->score) / (*above->score - *below->score) * (above->quality - below->quality);
    if (below && !above)
        return below->quality + (aim - *below->score) / TypicalScorePerQuality;
    if (above && !below)
        return above->quality - (*above->score - aim) / TypicalScorePerQuality;
    return firstGuess > 0 ? firstGuess : (low + high + 1) / 2.0;
}

double LogOf(std::size_t size) { return std::log(static_cast<double>(std::max<std::size_t>(size, 1))); }

}  // namespace

std::optional<LookAim> LookAimFromText(std::string_view text)
{
    std::string word = Trim(std::string(text));
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const LookWords& look : Looks)
        if (word == look.name)
            return look.aim;
    return std::nullopt;
}

std::string_view LookAimName(LookAim aim)
{
    for (const LookWords& look : Looks)
        if (look.aim == aim)
            return look.name;
    return {};
}

double LookAimScore(LookAim aim)
{
    for (const LookWords& look : Looks)
        if (look.aim == aim)
            return look.score;
    return 0;
}

int32_t LowQualityWarningBelow(OutputKind kind) { return kind == OutputKind::Avif ? 20 : 30; }

BudgetChoice SearchQuality(const QualitySearch& search,
                           const std::function<std::string(int32_t quality)>& encode,
                           const std::function<double(const std::string& bytes)>& score)
{
    const bool budget = search.maxBytes.has_value();
    const bool look = search.minScore > 0;
    BudgetChoice choice;     // the highest quality tried that fits and falls short of the look
    BudgetChoice looksWell;  // the lowest tried that fits and reaches the look
    std::string lowest;      // the floor's bytes, once tried and over the budget
    bool overSeen = false;
    std::vector<Tried> tried;
    const double logBudget = std::log(static_cast<double>(std::max<int64_t>(search.maxBytes.value_or(1), 1)));
    const int32_t floor = std::clamp(search.minQuality, 1, 100);
    int32_t low = floor;
    int32_t high = std::max(std::clamp(search.maxQuality, 1, 100), floor);
    const double tolerance = std::max(search.scoreTolerance, 0.0);
    // Aimed at the middle of the tolerated band, a guess lands in it most often.
    const double aim = search.minScore + tolerance / 2;
    int left = MaxBudgetEncodes;
    int encodes = 0;
    // A bisection for the lowest quality that is over the budget or looks
    // well enough, its cut moved towards where the sizes and scores so far
    // say it is: the qualities not yet decided, [low, high], always stay few
    // enough for the encodes left (2^left - 1), so the bound holds whatever
    // the guesses, and a good guess ends the search in two or three encodes.
    while (low <= high && left > 0) {
        const int32_t decidable = (1 << (left - 1)) - 1;  // by the encodes after this one
        double predicted = budget ? std::floor(PredictedQuality(tried, logBudget, low, high)) : 101.0;
        if (look)
            predicted = std::min(predicted, std::ceil(PredictedLookQuality(tried, search.minScore, aim,
                                                                           search.firstGuess, low, high)));
        const int32_t guess = static_cast<int32_t>(std::clamp(predicted, double(low), double(high)));
        const int32_t middle =
            std::clamp(guess, std::max(low, high - decidable), std::min(high, low + decidable));
        std::string bytes = encode(middle);
        ++encodes;
        --left;
        const bool over = budget && static_cast<int64_t>(bytes.size()) > *search.maxBytes;
        std::optional<double> scored;
        if (look && !over)
            scored = score(bytes);
        tried.push_back({middle, LogOf(bytes.size()), scored});
        if (over) {
            overSeen = true;
            if (middle == floor)
                lowest = std::move(bytes);
            high = middle - 1;
        } else if (scored && *scored >= search.minScore) {
            looksWell = {std::move(bytes), middle, true, false, *scored, 0};
            high = middle - 1;
            if (*scored < search.minScore + tolerance)
                break;
        } else {
            choice = {std::move(bytes), middle, true, false, scored.value_or(0), 0};
            low = middle + 1;
        }
    }
    if (looksWell.fits) {
        choice = std::move(looksWell);
    } else if (choice.fits) {
        choice.lookShort = look && overSeen;
    } else {
        // Over the budget every time walks `high` down below the floor,
        // through the floor.
        choice.bytes = std::move(lowest);
        choice.quality = floor;
    }
    choice.encodes = encodes;
    return choice;
}

BudgetChoice EncodeWithinBudget(int32_t maxQuality, int64_t maxBytes,
                                const std::function<std::string(int32_t quality)>& encode)
{
    return SearchQuality({.maxQuality = maxQuality, .maxBytes = maxBytes}, encode, {});
}

}  // namespace zorvik
