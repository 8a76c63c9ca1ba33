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

// The next scale: each sample the mean of a 2 x 2 square, the last row and
// column repeated where the side is odd; `out` takes half the size, rounded up.
void Halve(const Channels& in, Channels& out);

// Row y of one channel of the original (1) and the distorted picture (2)
// with their blurs: means, the means of the squares and of the product.
struct MapRows {
    const float* image1;
    const float* image2;
    const float* mu1;
    const float* mu2;
    const float* sigma11;
    const float* sigma22;
    const float* sigma12;
};

// Adds 1 - SSIM and the two edge maps of samples [0, width) of one row to
// `sums` (rows are added in order, top to bottom); the rows are read over
// [0, stride), and `scratch` holds two rows of maps.
void AddMapsRow(const MapRows& rows, int width, int stride, MapSums& sums, std::vector<float>& scratch);

}  // namespace zorvik
