// SSIMULACRA 2's per-sample work on the vector targets (imaging/SimdTargets.h):
// the colour space and the maps with their sums. Each gives the same values
// to the bit on every target: the same IEEE operations on each lane, and sums
// in an order that does not depend on the vector's width.
#pragma once

#include "imaging/RecursiveGaussian.h"

#include <array>
#include <vector>

namespace zorvik {

// Three channels of one picture: linear R, G, B, or X, Y, B.
using Channels = std::array<FloatPlane, 3>;

// The sums of one scale's maps for one channel, each kept as four partial
// sums (sample x of a row goes to partial x % 4, rows in order).
struct MapSums {
    enum Map { Ssim, SsimFourth, Ringing, RingingFourth, Blurring, BlurringFourth, kMaps };
    std::array<std::array<double, 4>, kMaps> partial{};

    double Total(Map map) const
    {
        const std::array<double, 4>& p = partial[map];
        return (p[0] + p[1]) + (p[2] + p[3]);
    }
};

// Linear sRGB to the metric's XYB, over every sample of the rows, padding
// included; `xyb` takes the size of `rgb`.
void ToXyb(const Channels& rgb, Channels& xyb);

// The blurred planes of one channel of the original (1) and the distorted
// picture (2): means, the means of the squares and of the product.
struct BlurredPlanes {
    const FloatPlane* image1;
    const FloatPlane* image2;
    const FloatPlane* mu1;
    const FloatPlane* mu2;
    const FloatPlane* sigma11;
    const FloatPlane* sigma22;
    const FloatPlane* sigma12;
};

// Adds 1 - SSIM and the two edge maps of every sample to `sums`; `scratch`
// holds two rows of maps.
void AddMaps(const BlurredPlanes& planes, MapSums& sums, std::vector<float>& scratch);

}  // namespace zorvik
