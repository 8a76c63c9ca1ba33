// The two passes on every vector target this processor runs (or qemu
// emulates), each forced in turn, against the column-by-column reference.
// Needs nothing but the imaging code, so that it is also built for arm64
// alone (tests/arm64).
#include "imaging/ResamplePasses.h"
#include "imaging/ResampleReference.h"
#include "imaging/SimdTargets.h"
#include "imaging/ZorvikProcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorvik {
namespace {

// A destination pre-filled with a pattern, so that unwritten pixels show.
Bitmap Canvas(int width, int height) { return Noise(width, height, 0xC0FFEEu); }

// Every vector target of the two passes that this processor runs, each
// forced in turn, and the plain loops (0), against the column-by-column
// reference, byte for byte.
class ResamplePath : public ::testing::TestWithParam<int64_t> {
protected:
    void SetUp() override
    {
        if (GetParam() != 0)
            ForceSimdTarget(GetParam());
    }
    void TearDown() override { ForceSimdTarget(0); }

    // ResampleBitmap on the forced target (or the plain loops), and the
    // passes called directly, against the reference.
    void ExpectSameAsReference(int sourceWidth, int sourceHeight, int destWidth, int destHeight,
                               uint32_t seed)
    {
        Bitmap source = Noise(sourceWidth, sourceHeight, seed);
        Bitmap fast = Canvas(destWidth, destHeight), direct = fast, reference = fast;
        const WeightTable& horizontal = GetWeightTable(sourceWidth, destWidth);
        const WeightTable& vertical = GetWeightTable(sourceHeight, destHeight);
        if (GetParam() == 0) {
            ResampleTwoPassPlain(source, fast, horizontal, vertical);
            direct = fast;
        } else {
            ResampleBitmap(source, fast);
            ResampleTwoPass(source, direct, horizontal, vertical);
        }
        ResampleBitmapReference(source, reference);
        ASSERT_TRUE(fast == reference)
            << Name(GetParam()) << ", " << sourceWidth << "x" << sourceHeight << " -> " << destWidth << "x"
            << destHeight << " (seed " << seed << ")";
        ASSERT_TRUE(direct == reference)
            << Name(GetParam()) << " called directly, " << sourceWidth << "x" << sourceHeight << " -> "
            << destWidth << "x" << destHeight << " (seed " << seed << ")";
    }

public:
    static std::string Name(int64_t target) { return target == 0 ? "plain" : SimdTargetName(target); }
};

std::vector<int64_t> PathsToTest()
{
    std::vector<int64_t> paths = SimdTargetsRun();
    paths.push_back(0);
    return paths;
}

TEST_P(ResamplePath, IsTheOneChosen)
{
    if (GetParam() != 0) {
        EXPECT_EQ(ChosenSimdTarget(), GetParam());
    }
}

TEST_P(ResamplePath, MatchesTheColumnByColumnReference)
{
    const int sizes[] = {1, 2, 3, 5, 6, 7, 16, 17, 31, 40};
    uint32_t seed = 1;
    for (int sw : sizes)
        for (int dw : sizes)
            ExpectSameAsReference(sw, sizes[seed % 10], dw, sizes[(seed * 7) % 10], seed), ++seed;
    for (int sh : sizes)
        for (int dh : sizes)
            ExpectSameAsReference(sizes[seed % 10], sh, sizes[(seed * 3) % 10], dh, seed), ++seed;
}

TEST_P(ResamplePath, MatchesTheReferenceOnLargerPictures)
{
    struct Case {
        int sw, sh, dw, dh;
    };
    const Case cases[] = {{640, 480, 160, 120}, {160, 120, 640, 480}, {333, 250, 100, 75},
                          {100, 75, 333, 250},  {41, 41, 2, 2},       {7, 7, 1, 1},
                          {1, 1, 7, 7},         {1, 1, 1, 1},         {257, 193, 256, 192},
                          {256, 192, 257, 193}, {300, 225, 300, 225}, {97, 300, 301, 11}};
    uint32_t seed = 100;
    for (const Case& c : cases)
        ExpectSameAsReference(c.sw, c.sh, c.dw, c.dh, seed++);
}

TEST_P(ResamplePath, MatchesTheReferenceOnStrongShrinks)
{
    // 1130 -> 160 is a photo's row going to the small format (28 taps a
    // pixel); 9000 -> 50 needs 720 taps, more than the vector paths keep on
    // the stack for a column they gather.
    ExpectSameAsReference(1130, 40, 160, 6, 11);
    ExpectSameAsReference(2001, 9, 101, 3, 12);
    ExpectSameAsReference(9000, 3, 50, 2, 13);
    ExpectSameAsReference(5, 9000, 3, 40, 14);
}

TEST_P(ResamplePath, MatchesTheReferenceOnRandomSizes)
{
    // Reductions of every strength (narrow weights below a factor of about
    // 0.56, wide ones above), enlargements (wide), sides of 1 and widths that
    // are no multiple of any vector's width.
    std::mt19937 random(2024);
    auto side = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int i = 0; i < 60; ++i) {
        const int sw = i % 10 == 0 ? 1 : side(1, 700);
        const int sh = i % 10 == 1 ? 1 : side(1, 60);
        int dw, dh;
        switch (i % 3) {
        case 0: dw = std::max(1, sw / side(2, 30)), dh = std::max(1, sh / side(1, 8)); break;
        case 1: dw = side(sw, 3 * sw + 5), dh = side(sh, 2 * sh + 3); break;
        default: dw = side(1, 400), dh = side(1, 50); break;
        }
        if (i % 10 == 2)
            dw = 1;
        if (i % 10 == 3)
            dh = 1;
        ExpectSameAsReference(sw, sh, dw, dh, 1000 + i);
        if (HasFatalFailure())
            return;
    }
}

TEST_P(ResamplePath, MatchesTheReferenceWhenAStrongShrinkWorksInStrips)
{
    // Tens of thousands of source rows for one destination row do not all
    // fit the row cache at full width.
    ExpectSameAsReference(150, 30000, 150, 1, 5);
    ExpectSameAsReference(90, 20000, 70, 3, 6);
}

INSTANTIATE_TEST_SUITE_P(Resampler, ResamplePath, ::testing::ValuesIn(PathsToTest()),
                         [](const ::testing::TestParamInfo<int64_t>& info) {
                             return ResamplePath::Name(info.param);
                         });

TEST(ResampleBitmap, TheTargetsAreNamedByWhatTheProcessorRuns)
{
    const std::vector<int64_t> targets = SimdTargetsRun();
    ASSERT_FALSE(targets.empty());
    const int64_t chosen = ChosenSimdTarget();
    // Unless ZORVIK_SIMD forces one, the kernels run on the best.
    if (std::getenv("ZORVIK_SIMD") == nullptr) {
        EXPECT_EQ(chosen, targets.front());
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        EXPECT_FALSE(SimdTargetName(targets[i]).empty());
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(SimdTargetName(targets[i]), SimdTargetName(targets[j]));
    }
    // A target the processor does not run, or no single target, is refused.
    int64_t missing = 1;
    while (std::find(targets.begin(), targets.end(), missing) != targets.end())
        missing <<= 1;
    EXPECT_THROW(ForceSimdTarget(missing), std::invalid_argument);
    EXPECT_THROW(ForceSimdTarget(targets.front() | missing), std::invalid_argument);
    EXPECT_EQ(ChosenSimdTarget(), chosen);
}

// The program chooses the kernels' target itself, without Highway's library;
// on this processor its choice must be what that library finds.
TEST(ResampleBitmap, TheTargetsRunAreThoseHighwaysLibraryFinds)
{
    hwy::SetSupportedTargetsForTest(0);
    EXPECT_EQ(CpuTargets() & HWY_TARGETS, hwy::SupportedTargets() & HWY_TARGETS)
        << "ours: " << std::hex << (CpuTargets() & HWY_TARGETS) << ", Highway's: " << hwy::SupportedTargets();
}

}  // namespace
}  // namespace zorvik
