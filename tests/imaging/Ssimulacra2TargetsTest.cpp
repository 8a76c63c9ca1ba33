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

}  // namespace
