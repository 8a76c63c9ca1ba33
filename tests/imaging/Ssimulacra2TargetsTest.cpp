// SSIMULACRA 2 on every vector target the processor runs, without Qt, so that
// the arm64 tests (tests/arm64) run it too: the same score to the bit.
#include "imaging/SimdTargets.h"
#include "imaging/Ssimulacra2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace zorvik;

namespace {

// A flat field, a ramp and a disc, with grain of the given amplitude: flat
// areas are where the blur's roundings matter most.
std::vector<uint8_t> Made(int width, int height, int grain, uint32_t seed)
{
    std::vector<uint8_t> rgb(static_cast<std::size_t>(3) * width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = grain ? static_cast<int>(seed >> 24) % (2 * grain + 1) - grain : 0;
            const bool disc = (x - width / 2) * (x - width / 2) + (y - height / 2) * (y - height / 2) < 200;
            uint8_t* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x);
            const int base = x < width / 3 ? 240 : disc ? 40 : 60 + 150 * x / width;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::clamp(base + 10 * c + noise, 0, 255));
        }
    return rgb;
}

TEST(Ssimulacra2Targets, EveryTargetGivesTheSameScoreToTheBit)
{
    // Sizes with six scales and with fewer, odd sides.
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{101, 67}, {23, 17}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const std::vector<uint8_t> original = Made(width, height, 0, 1), copy = Made(width, height, 6, 2);
        const PixelView a{original.data(), 3 * width, width, height, ChannelOrder::Rgb};
        const PixelView b{copy.data(), 3 * width, width, height, ChannelOrder::Rgb};
        std::vector<double> scores;
        for (const int64_t target : SimdTargetsRun()) {
            ForceSimdTarget(target);
            scores.push_back(Ssimulacra2(a, b));
            EXPECT_EQ(scores.back(), scores.front()) << SimdTargetName(target);
        }
        ForceSimdTarget(0);
        // To compare machines: --gtest_output=xml shows the score's bits.
        char bits[32];
        std::snprintf(bits, sizeof bits, "%a", scores.front());
        RecordProperty("score" + std::to_string(width), bits);
        EXPECT_GT(scores.front(), 0.0);
        EXPECT_LT(scores.front(), 99.0);
    }
}

// Scores of today's kernels, kept to the bit: a faster way to the same
// numbers must give exactly these on every target and every machine (the
// arm64 run checks them too). Sizes with six scales and with fewer, odd
// sides, rows wider than one strip of the blur's columns, and copies with
// little grain and with much; each also scored by one original's scorer,
// whose planes shrink and grow between the copies.
struct PinnedScore {
    int width, height, grain;
    uint32_t seed;
    double score;
};

TEST(Ssimulacra2Targets, ScoresStayThoseOfTheFirstKernelsToTheBit)
{
    const std::vector<PinnedScore> pinned = {
        {8, 8, 2, 2, 0x1.832867f7e48ecp+6},     {8, 8, 24, 3, 0x1.525f9643f67ccp+6},
        {23, 17, 2, 2, 0x1.7e9873e12a5dcp+6},   {23, 17, 24, 3, 0x1.31395a78ff089p+6},
        {101, 67, 2, 2, 0x1.746a1f59dcdbbp+6},  {101, 67, 24, 3, 0x1.f652b41782279p+5},
        {200, 20, 2, 2, 0x1.7d912d86251bdp+6},  {200, 20, 24, 3, 0x1.2d5977263fb25p+6},
        {300, 260, 2, 2, 0x1.67940ae12f0b1p+6}, {300, 260, 24, 3, -0x1.0c4bfdd978ea8p+3},
        {1029, 33, 2, 2, 0x1.64b3516feabd3p+6}, {1029, 33, 24, 3, 0x1.b6903d5fb031ap+5},
    };
    for (const int64_t target : SimdTargetsRun()) {
        ForceSimdTarget(target);
        for (const PinnedScore& entry : pinned) {
            SCOPED_TRACE(SimdTargetName(target) + " " + std::to_string(entry.width) + " x " +
                         std::to_string(entry.height) + " grain " + std::to_string(entry.grain));
            const std::vector<uint8_t> original = Made(entry.width, entry.height, 0, 1);
            const std::vector<uint8_t> copy = Made(entry.width, entry.height, entry.grain, entry.seed);
            const PixelView a{original.data(), 3 * entry.width, entry.width, entry.height, ChannelOrder::Rgb};
            const PixelView b{copy.data(), 3 * entry.width, entry.width, entry.height, ChannelOrder::Rgb};
            EXPECT_EQ(Ssimulacra2(a, b), entry.score);
        }
        // One scorer per size, its copies in turn, the larger grain first.
        for (std::size_t i = 0; i < pinned.size(); i += 2) {
            const PinnedScore& first = pinned[i];
            const std::vector<uint8_t> original = Made(first.width, first.height, 0, 1);
            Ssimulacra2Original scorer(
                PixelView{original.data(), 3 * first.width, first.width, first.height, ChannelOrder::Rgb});
            for (const std::size_t j : {i + 1, i, i + 1}) {
                const PinnedScore& entry = pinned[j];
                SCOPED_TRACE(SimdTargetName(target) + " scorer " + std::to_string(entry.width) + " grain " +
                             std::to_string(entry.grain));
                const std::vector<uint8_t> copy = Made(entry.width, entry.height, entry.grain, entry.seed);
                EXPECT_EQ(scorer.Score(PixelView{copy.data(), 3 * entry.width, entry.width, entry.height,
                                                 ChannelOrder::Rgb}),
                          entry.score);
            }
        }
    }
    ForceSimdTarget(0);
}

}  // namespace
