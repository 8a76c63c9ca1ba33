// The quality of a copy found by a few encodes of the one resized picture:
// "at most N bytes", the highest quality whose file fits; "auto", the lowest
// quality whose copy looks as good as a target; both, the smaller file. A
// bisection over the quality, its cuts guided by the sizes and scores
// already seen.
#pragma once

#include "formats/OutputKind.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorvik {

// The search over [1, 100] needs at most this many encodes (2^7 > 100).
inline constexpr int MaxBudgetEncodes = 7;

// A quality chosen by the look (beyond the original design): the copy's
// SSIMULACRA 2 score against the same copy before encoding reaches 70
// ("auto:low", the metric's "high"), 78 ("auto") or 85 ("auto:high",
// "excellent").
enum class LookAim { Off, Low, Normal, High };

// "auto", "auto:low", "auto:high" in any letter case, blanks around allowed;
// nothing for another text.
std::optional<LookAim> LookAimFromText(std::string_view text);
// The word of LookAimFromText; empty for Off.
std::string_view LookAimName(LookAim aim);
// The score aimed at; 0 for Off.
double LookAimScore(LookAim aim);

// A quality lower than this, chosen by a budget without a floor, is warned:
// 30 for JPEG and WebP, 20 for AVIF, whose scale gives more for its number.
int32_t LowQualityWarningBelow(OutputKind kind);

struct BudgetChoice {
    std::string bytes;    // the file to write
    int32_t quality = 0;  // the quality it was encoded at
    bool fits = false;    // false: not even the lowest quality fits, and `bytes` are its
    // With a look aimed at as well: the budget kept the copy below its
    // score (its file at the aim's quality would not fit).
    bool lookShort = false;
    double score = 0;  // with a look aimed at: the copy's score
    int encodes = 0;   // how many times `encode` was called
};

// What SearchQuality looks for, within [minQuality, maxQuality].
struct QualitySearch {
    int32_t minQuality = 1;  // the floor (at least 1)
    int32_t maxQuality = 100;
    std::optional<int64_t> maxBytes = std::nullopt;  // none: no budget
    double minScore = 0;                             // 0: no look aimed at
    int32_t firstGuess = 0;                          // where a look's search starts; 0: the middle
    // A try that fits and reaches `minScore` by less than this ends the
    // search; 0: only the lowest quality that reaches it does.
    double scoreTolerance = 0;
};

// The lowest quality whose copy scores at least `minScore` (by `score`, of
// the encoded bytes) and whose file is at most `maxBytes`; when the budget
// stops the look short of its score, the highest quality that fits
// (lookShort); when no quality reaches the score, maxQuality. With a
// tolerance, the first quality tried whose score lies in [minScore, minScore
// + scoreTolerance) is taken as that lowest quality: the one below it would
// score less by about the step between neighbouring qualities, which is
// about as much as the scores of neighbours wobble. Without a look,
// the highest quality that fits. When none fits, minQuality's bytes. Taking
// size and score to grow with the quality, `encode` is called at most
// MaxBudgetEncodes times.
BudgetChoice SearchQuality(const QualitySearch& search,
                           const std::function<std::string(int32_t quality)>& encode,
                           const std::function<double(const std::string& bytes)>& score);

// The highest quality in [1, maxQuality] whose encoding is at most
// `maxBytes` long, taking the size to grow with the quality. When none fits,
// quality 1's bytes. `encode` gives the file at a quality; it is called at
// most MaxBudgetEncodes times (maxQuality is taken as at most 100).
BudgetChoice EncodeWithinBudget(int32_t maxQuality, int64_t maxBytes,
                                const std::function<std::string(int32_t quality)>& encode);

}  // namespace zorvik
