/*
 * Checks the tables that GetWeightTable gives: exact lists for a few worked size pairs, bounds
 * that must hold over wide ranges of sizes, and the cache behind the calls. ListOf flattens one
 * destination pixel's list into pairs that can be compared, while ExpectSound walks a whole table.
 * The cache is shared by the tests of a process, so the tests that count its tables empty it
 * first, and the sweeps empty it when they are done.
 */
#include "imaging/ZorvikProcs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace zorvik {
namespace {

using Pair = std::pair<int32_t, int32_t>;  // (SourceIndex, Weight)

// Copies the values out instead of keeping references, so a list taken before FreeWeightTables can
// still be compared afterwards.
std::vector<Pair> ListOf(int32_t src, int32_t dst, int pixel)
{
    std::vector<Pair> out;
    for (const Contributor& c : GetWeightTable(src, dst)[pixel].Contributors())
        out.emplace_back(c.SourceIndex, c.Weight);
    return out;
}

// One row of the test below. An index may appear twice in contributors, as reflected pixels are
// not merged with the real ones. The sum is written out because a list need not add up to 65536: 5
// to 3 gives 66131 for pixel 0 and 65240 for pixel 1.
struct WorkedList {
    int32_t src, dst;
    int pixel;
    std::vector<Pair> contributors;
    int32_t sum;
};

class WorkedLists : public ::testing::TestWithParam<WorkedList> {};

TEST_P(WorkedLists, HoldExactlyTheseContributorsInOrder)
{
    const WorkedList& w = GetParam();
    const std::vector<Pair> got = ListOf(w.src, w.dst, w.pixel);
    EXPECT_EQ(got, w.contributors);
    const int32_t sum =
        std::accumulate(got.begin(), got.end(), 0, [](int32_t acc, const Pair& p) { return acc + p.second; });
    EXPECT_EQ(sum, w.sum);
}

// Weights are in 65536ths. For 4 to 8, pixel 1 lies at 1 * 4 / 8 = 0.5, so sources -1, 0, 1 and 2
// are 1.5, 0.5, 0.5 and 1.5 away; the filter gives -0.0347 and 0.5347 there, hence -2276 and
// 35044. The two edges reflect differently: -1 becomes 1, skipping pixel 0, while in a source of
// 10 the position 10 becomes 9, repeating the last pixel.
INSTANTIATE_TEST_SUITE_P(
    Resampler, WorkedLists,
    ::testing::Values(
        WorkedList{10, 10, 0, {{1, 3641}, {0, 58254}, {1, 3641}}, 65536},
        WorkedList{10, 10, 1, {{0, 3641}, {1, 58254}, {2, 3641}}, 65536},
        WorkedList{10, 10, 9, {{8, 3641}, {9, 58254}, {9, 3641}}, 65536},
        WorkedList{4, 8, 1, {{1, -2276}, {0, 35044}, {1, 35044}, {2, -2276}}, 65536},
        WorkedList{4, 8, 6, {{2, 3641}, {3, 58254}, {3, 3641}}, 65536},
        WorkedList{4, 8, 7, {{2, -2276}, {3, 35044}, {3, 35044}, {2, -2276}}, 65536},
        WorkedList{3, 5, 1, {{1, -1864}, {0, 27583}, {1, 42176}, {2, -2359}}, 65536},
        WorkedList{3, 5, 2, {{0, -932}, {1, 53623}, {2, 13515}, {2, -670}}, 65536},
        WorkedList{
            5, 3, 0, {{3, -402}, {2, -559}, {1, 16550}, {0, 34953}, {1, 16550}, {2, -559}, {3, -402}}, 66131},
        WorkedList{5, 3, 1, {{1, -1118}, {0, 2185}, {1, 25306}, {2, 32174}, {3, 8109}, {4, -1416}}, 65240},
        WorkedList{640,
                   160,
                   0,
                   {{7, -242},
                    {6, -569},
                    {5, -384},
                    {4, 910},
                    {3, 4196},
                    {2, 8761},
                    {1, 12814},
                    {0, 14564},
                    {1, 12814},
                    {2, 8761},
                    {3, 4196},
                    {4, 910},
                    {5, -384},
                    {6, -569},
                    {7, -242}},
                   65536}));

TEST(WeightTable, ListsAreAllocatedAtTheirFixedCapacity)
{
    const ContributorList& fivetoThree = GetWeightTable(5, 3)[0];
    EXPECT_EQ(fivetoThree.Capacity, 7);
    EXPECT_EQ(fivetoThree.LastIndex, 6);
    // The scale is 0.25, so sources up to 7 away lie within the filter and the one 8 away falls
    // exactly on its end at 2: 7 + 1 + 7 = 15 contributors, last index 14. Reflection keeps that
    // count at the edges.
    for (const ContributorList& list : GetWeightTable(640, 160)) {
        EXPECT_EQ(list.Capacity, 17);
        EXPECT_EQ(list.LastIndex, 14);
    }
    for (const ContributorList& list : GetWeightTable(3, 5))
        EXPECT_EQ(list.Capacity, 5);
}

TEST(WeightTable, FilterPiecesMeetAtOneAndEndAtTwo)
{
    // The filter's result comes as sign, significand and binary exponent; its value is the
    // significand times two to the exponent.
    const auto value = [](float x) {
        const Extended f = MitchellFilter(x);
        return std::ldexp(static_cast<double>(f.Significand()), f.Exponent()) * (f.IsNegative() ? -1 : 1);
    };
    EXPECT_NEAR(value(0.0f), 8.0 / 9.0, 1e-15);
    // The inner cubic gives 7/6 - 2 + 8/9 = 1/18 here, and the outer one must start from the same
    // value.
    EXPECT_NEAR(value(1.0f), 1.0 / 18.0, 1e-15);
    EXPECT_LT(value(1.5f), 0.0);
    EXPECT_TRUE(MitchellFilter(2.0f).IsZero());
    EXPECT_TRUE(MitchellFilter(7.0f).IsZero());
}

// Every list of every table: not empty, within its capacity, at most 4
// contributors when enlarging, and every index inside the source.
void ExpectSound(int32_t src, int32_t dst)
{
    const WeightTable& table = GetWeightTable(src, dst);
    ASSERT_EQ(table.size(), static_cast<std::size_t>(dst));
    // Integer division comes before the added one: 5 to 3 gives 20 / 3 = 6, then 7.
    const int32_t capacity = dst >= src ? 5 : (4 * src) / dst + 1;
    for (int i = 0; i < dst; ++i) {
        const ContributorList& list = table[i];
        ASSERT_EQ(list.Capacity, capacity) << src << " -> " << dst;
        ASSERT_GE(list.LastIndex, 0) << src << " -> " << dst << " pixel " << i;
        ASSERT_LT(list.LastIndex, list.Capacity) << src << " -> " << dst << " pixel " << i;
        if (dst >= src) {
            // The filter covers less than two source pixels to each side, a span that holds three
            // or four whole positions.
            ASSERT_LE(list.LastIndex + 1, 4) << src << " -> " << dst << " pixel " << i;
        }
        for (const Contributor& c : list.Contributors()) {
            ASSERT_GE(c.SourceIndex, 0) << src << " -> " << dst << " pixel " << i;
            ASSERT_LT(c.SourceIndex, src) << src << " -> " << dst << " pixel " << i;
        }
    }
}

TEST(WeightTable, EveryListIsSoundForAllSmallPairs)
{
    for (int32_t src = 1; src <= 64; ++src)
        for (int32_t dst = 1; dst <= 64; ++dst)
            ExpectSound(src, dst);
    FreeWeightTables();
}

TEST(WeightTable, EveryListIsSoundForLargePairs)
{
    // 46000 * 46000 = 2116000000 is just below the int32 limit of 2147483647, so these pairs test
    // the upper end of that range.
    const std::vector<Pair> pairs = {{4000, 3000},   {3000, 4000}, {4608, 1024}, {1024, 4608}, {45999, 46000},
                                     {46000, 45999}, {46000, 2},   {2, 46000},   {46000, 1},   {1, 46000},
                                     {12345, 677},   {677, 12345}, {32768, 768}, {3456, 2592}, {2592, 768}};
    for (const auto& [src, dst] : pairs)
        ExpectSound(src, dst);
    FreeWeightTables();
}

TEST(WeightTable, SizesWhoseWindowProductsPassTheInt32RangeStaySound)
{
    // For 60000 to 59999, the last destination index times the source size is 59998 * 60000 =
    // 3599880000, which needs more than 32 bits.
    const std::vector<Pair> pairs = {{60000, 59999}, {59999, 60000}, {100000, 1024}, {300000, 32768}};
    for (const auto& [src, dst] : pairs)
        ExpectSound(src, dst);
    FreeWeightTables();
}

TEST(WeightTable, TinySizesReadOnlyInsideTheSource)
{
    // With so few source pixels one reflection may not be enough: in a source of one pixel, -2
    // reflects to 2, which is still outside and must end at 0.
    const std::vector<Pair> pairs = {{1, 1}, {1, 7}, {7, 1}, {41, 2}, {2, 1}, {1, 2}, {2, 2}};
    for (const auto& [src, dst] : pairs)
        ExpectSound(src, dst);
    // A single source pixel carries the whole weight of every destination pixel.
    for (const ContributorList& list : GetWeightTable(1, 7))
        for (const Contributor& c : list.Contributors())
            EXPECT_EQ(c.SourceIndex, 0);
}

TEST(WeightTable, SecondRequestReturnsTheCachedTable)
{
    FreeWeightTables();
    const WeightTable* first = &GetWeightTable(37, 91);
    EXPECT_EQ(&GetWeightTable(37, 91), first);
    // The order of the sizes is part of the key, so the reversed pair has a table of its own.
    EXPECT_NE(&GetWeightTable(91, 37), first);
    EXPECT_EQ(CachedWeightTableCount(), 2u);
}

TEST(WeightTable, FreeEmptiesTheCacheWhichStaysUsable)
{
    FreeWeightTables();
    FreeWeightTables();  // nothing cached: no effect
    EXPECT_EQ(CachedWeightTableCount(), 0u);
    const std::vector<Pair> before = ListOf(3, 5, 2);
    FreeWeightTables();
    EXPECT_EQ(CachedWeightTableCount(), 0u);
    EXPECT_EQ(ListOf(3, 5, 2), before);
    EXPECT_EQ(CachedWeightTableCount(), 1u);
}

TEST(WeightTable, SizeBelowOneIsRefusedAndCachesNothing)
{
    FreeWeightTables();
    EXPECT_THROW(GetWeightTable(0, 5), std::invalid_argument);
    EXPECT_THROW(GetWeightTable(5, 0), std::invalid_argument);
    EXPECT_THROW(GetWeightTable(-3, 5), std::invalid_argument);
    EXPECT_EQ(CachedWeightTableCount(), 0u);
}

TEST(WeightTable, ConcurrentFirstRequestsBuildEachPairOnce)
{
    FreeWeightTables();
    constexpr int Pairs = 4;
    using Seen = std::vector<const WeightTable*>;  // by pair
    std::vector<std::future<Seen>> calls;
    for (int t = 0; t < 8; ++t)
        calls.push_back(std::async(std::launch::async, [t] {
            Seen seen(Pairs);
            // Each thread goes through the four pairs twice, starting at t % 4, so threads t and t
            // + 4 ask for the same pair first.
            for (int round = 0; round < 2 * Pairs; ++round) {
                const int pair = (t + round) % Pairs;
                seen[pair] = &GetWeightTable(1500 + pair, 480);
            }
            return seen;
        }));
    // Every thread must have seen the address that is cached now; a table built twice and replaced
    // would show up as another pointer.
    for (auto& call : calls) {
        const Seen seen = call.get();
        for (int pair = 0; pair < Pairs; ++pair)
            EXPECT_EQ(seen[pair], &GetWeightTable(1500 + pair, 480));
    }
    EXPECT_EQ(CachedWeightTableCount(), static_cast<std::size_t>(Pairs));
}

}  // namespace
}  // namespace zorvik
