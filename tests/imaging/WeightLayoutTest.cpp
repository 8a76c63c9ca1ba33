// The horizontal layouts of the weight tables: a wide table's second, narrow
// layout with fixes must give back every weight of every list exactly.
#include "imaging/WeightLayout.h"
#include "imaging/ZorvikProcs.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zorvik {
namespace {

struct Pair {
    int32_t src;
    int32_t dst;
};

// Tap t of column x of a layout that has fixes: its 16-bit weight (blue's,
// as the other two channels repeat it), plus 65536 for each fix block that
// picks its pixel.
int64_t FixedWeight(const VectorTaps& taps, std::size_t x, int t)
{
    const int16_t* w = taps.weights.data() + x * static_cast<std::size_t>(taps.steps) * 16;
    int64_t weight = w[16 * (t / 4) + 8 * ((t % 4) / 2) + t % 2];
    const int window = taps.fixAt[x] / taps.stride;
    for (int block = 0; block < 2; ++block)
        if (t >= 4 * window && taps.fixPicks[x * 32 + 16 * block + 2] == 3 * (t - 4 * window))
            weight += 65536;
    return weight;
}

class FixedLayout : public ::testing::TestWithParam<Pair> {};

TEST_P(FixedLayout, GivesBackEveryWeight)
{
    const auto [src, dst] = GetParam();
    const WeightTable& table = GetWeightTable(src, dst);
    const WeightLayout& layout = table.Layout();
    ASSERT_TRUE(layout.across.wide) << src << " -> " << dst;
    const VectorTaps& fixed = layout.acrossFixed;
    ASSERT_EQ(fixed.start.size(), table.size()) << src << " -> " << dst << ": no fixed layout";
    EXPECT_FALSE(fixed.wide);
    EXPECT_LT(fixed.steps, layout.across.steps);
    for (std::size_t x = 0; x < table.size(); ++x) {
        const auto items = table[x].Contributors();
        for (int t = 0; t < fixed.tapSlots; ++t) {
            const int64_t expected = t < static_cast<int>(items.size()) ? items[t].Weight : 0;
            ASSERT_EQ(FixedWeight(fixed, x, t), expected)
                << src << " -> " << dst << ", column " << x << ", tap " << t;
        }
    }
}

// The ten benchmark photos' decodes to their large and middle formats, the
// same size, a small enlargement (two weights above a half in a column) and
// a large one.
INSTANTIATE_TEST_SUITE_P(WideTables, FixedLayout,
                         ::testing::Values(Pair{1057, 1024}, Pair{1440, 1024}, Pair{1057, 640},
                                           Pair{811, 480}, Pair{300, 300}, Pair{300, 301}, Pair{100, 250},
                                           Pair{7, 33}));

TEST(FixedLayout, NarrowTablesHaveNone)
{
    for (const Pair pair : {Pair{1280, 640}, Pair{1920, 160}, Pair{2048, 1024}}) {
        const WeightLayout& layout = GetWeightTable(pair.src, pair.dst).Layout();
        EXPECT_FALSE(layout.across.wide) << pair.src << " -> " << pair.dst;
        EXPECT_TRUE(layout.acrossFixed.start.empty()) << pair.src << " -> " << pair.dst;
    }
}

}  // namespace
}  // namespace zorvik
