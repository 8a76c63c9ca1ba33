// The words of the budget's new warnings and of the quality a search chose;
// a budget not met without a floor reads as it always did.
#include "app/OutcomeText.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

TEST(QualityWarnings, EachSaysWhatTheBudgetDid)
{
    struct Case {
        FileWarning warning;
        const char* text;
    };
    const Case cases[] = {
        {{FileWarning::Kind::OverBudget, "Z/a-S.jpg", 4087, 2048},
         "Z/a-S.jpg: 4087 bytes (4.0 KB) at the lowest quality, over its budget of 2 KB"},
        {{FileWarning::Kind::OverBudget, "Z/a-S.jpg", 4087, 2048, 50},
         "Z/a-S.jpg: 4087 bytes (4.0 KB) at its lowest quality, 50, over its budget of 2 KB"},
        {{FileWarning::Kind::LowQuality, "Z/a-B.jpg", 20000, 20480, 4},
         "Z/a-B.jpg: quality 4 chosen to fit 20 KB"},
        {{FileWarning::Kind::LookShort, "Z/a-N.avif", 3000, 3072, 30, 78},
         "Z/a-N.avif: quality 30 chosen to fit 3 KB, below the look of score 78 aimed at"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WarningText(c.warning), c.text);
}

TEST(QualityWarnings, TheChosenQualityAndItsScore)
{
    EXPECT_EQ(QualityText({"Z/a-S.jpg", 62, 78.414}), "Z/a-S.jpg: quality 62, score 78.41");
    EXPECT_EQ(QualityText({"Z/a-S.jpg", 11, 0}), "Z/a-S.jpg: quality 11");
    EXPECT_EQ(QualityText({"Z/a-S.jpg", 62, 78.414, 3}), "Z/a-S.jpg: quality 62, score 78.41, 3 encodes");
    EXPECT_EQ(QualityText({"Z/a-S.jpg", 62, 78.414, 1}), "Z/a-S.jpg: quality 62, score 78.41, 1 encode");
    EXPECT_EQ(QualityText({"Z/a-S.jpg", 40, 0, 5}), "Z/a-S.jpg: quality 40");  // a budget's alone
}

}  // namespace
