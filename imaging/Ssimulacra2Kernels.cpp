// SSIMULACRA 2's vector kernels on Highway: written once, compiled for each
// vector target (this file is included again for each) and chosen at run
// time; the code after HWY_ONCE is compiled once.
#include "imaging/Ssimulacra2Kernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/Ssimulacra2Kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "imaging/SimdTargets.h"

#include <algorithm>
#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace zorvik {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

using DF = hn::CappedTag<float, FloatPlane::kLanes>;
using VF = hn::Vec<DF>;

// The cube root of x > 0: a first guess from the bits (about a third of the
// exponent), then two of Halley's steps, each of which triples the digits.
// Additions, multiplications and divisions only, which IEEE rounds the same
// way on every target.
HWY_INLINE VF CubeRoot(VF x)
{
    const DF d;
    const hn::RebindToSigned<DF> di;
    const auto third =
        hn::ConvertTo(di, hn::Mul(hn::ConvertTo(d, hn::BitCast(di, x)), hn::Set(d, 1.0f / 3.0f)));
    VF root = hn::BitCast(d, hn::Add(third, hn::Set(di, 0x2a514067)));
    for (int i = 0; i < 2; ++i) {
        const VF cube = hn::Mul(hn::Mul(root, root), root);
        root = hn::Div(hn::Mul(root, hn::Add(cube, hn::Add(x, x))), hn::Add(hn::Add(cube, cube), x));
    }
    return root;
}

// Linear sRGB to XYB (the opsin absorbances, their cube roots, and X, Y, B
// from those), then moved and scaled to about 0..1 with B taken as B - Y, as
// the metric's SSIM expects.
void ToXybPlanes(const Channels& rgb, Channels& xyb)
{
    constexpr float kM00 = 0.30f, kM02 = 0.078f, kM01 = 1.0f - kM02 - kM00;
    constexpr float kM10 = 0.23f, kM12 = 0.078f, kM11 = 1.0f - kM12 - kM10;
    constexpr float kM20 = 0.24342268924547819f, kM21 = 0.20476744424496821f, kM22 = 1.0f - kM20 - kM21;
    constexpr float kBias = 0.0037930732552754493f;
    const DF d;
    const VF m00 = hn::Set(d, kM00), m01 = hn::Set(d, kM01), m02 = hn::Set(d, kM02);
    const VF m10 = hn::Set(d, kM10), m11 = hn::Set(d, kM11), m12 = hn::Set(d, kM12);
    const VF m20 = hn::Set(d, kM20), m21 = hn::Set(d, kM21), m22 = hn::Set(d, kM22);
    const VF bias = hn::Set(d, kBias), zero = hn::Zero(d), half = hn::Set(d, 0.5f);
    const VF biasRoot = CubeRoot(bias);
    const std::size_t count = rgb[0].Count(), lanes = hn::Lanes(d);
    const float* r = rgb[0].samples.data();
    const float* g = rgb[1].samples.data();
    const float* b = rgb[2].samples.data();
    float* xOut = xyb[0].samples.data();
    float* yOut = xyb[1].samples.data();
    float* bOut = xyb[2].samples.data();
    for (std::size_t i = 0; i < count; i += lanes) {
        const VF vr = hn::LoadU(d, r + i), vg = hn::LoadU(d, g + i), vb = hn::LoadU(d, b + i);
        const auto mix = [&](VF k0, VF k1, VF k2) {
            return hn::Max(hn::Add(hn::Mul(k0, vr), hn::Add(hn::Mul(k1, vg), hn::Add(hn::Mul(k2, vb), bias))),
                           zero);
        };
        const VF l = hn::Sub(CubeRoot(mix(m00, m01, m02)), biasRoot);
        const VF m = hn::Sub(CubeRoot(mix(m10, m11, m12)), biasRoot);
        const VF s = hn::Sub(CubeRoot(mix(m20, m21, m22)), biasRoot);
        const VF xValue = hn::Mul(half, hn::Sub(l, m));
        const VF yValue = hn::Mul(half, hn::Add(l, m));
        hn::StoreU(hn::Add(hn::Mul(xValue, hn::Set(d, 14.0f)), hn::Set(d, 0.42f)), d, xOut + i);
        hn::StoreU(hn::Add(yValue, hn::Set(d, 0.01f)), d, yOut + i);
        hn::StoreU(hn::Add(hn::Sub(s, yValue), hn::Set(d, 0.55f)), d, bOut + i);
    }
}

// Halve's rows: the pairs wholly inside the row as vectors of even and odd
// samples, then the rest one by one; the same additions in the same order
// on every sample.
void HalveRows(const Channels& in, Channels& out)
{
    const DF d;
    const std::size_t lanes = hn::Lanes(d);
    const VF quarter = hn::Set(d, 0.25f);
    const int width = out[0].width, height = out[0].height, lastColumn = in[0].width - 1;
    const std::size_t inside = static_cast<std::size_t>(in[0].width / 2);
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < height; ++y) {
            const float* upper = in[c].Row(2 * y);
            const float* lower = in[c].Row(std::min(2 * y + 1, in[c].height - 1));
            float* row = out[c].Row(y);
            std::size_t x = 0;
            for (; x + lanes <= inside; x += lanes) {
                VF upperEven, upperOdd, lowerEven, lowerOdd;
                hn::LoadInterleaved2(d, upper + 2 * x, upperEven, upperOdd);
                hn::LoadInterleaved2(d, lower + 2 * x, lowerEven, lowerOdd);
                const VF sum = hn::Add(hn::Add(hn::Add(upperEven, upperOdd), lowerEven), lowerOdd);
                hn::StoreU(hn::Mul(sum, quarter), d, row + x);
            }
            for (; x < static_cast<std::size_t>(width); ++x) {
                const std::size_t left = 2 * x, right = std::min<std::size_t>(2 * x + 1, lastColumn);
                row[x] = (((upper[left] + upper[right]) + lower[left]) + lower[right]) * 0.25f;
            }
            std::fill(row + width, row + out[c].stride, 0.0f);
        }
    }
}

// One row's maps: 1 - SSIM into `ssim`, and into `edge` how much more detail
// the distorted sample has than the original's, as a ratio less one (above
// zero ringing, below zero blurring).
void RowMaps(const MapRows& p, std::size_t stride, float* ssim, float* edge)
{
    // SSIM's stabilising constant for the variances; the means' one is not
    // needed, as the means' term is 1 - (mu1 - mu2)^2 without a denominator.
    constexpr float kC2 = 0.0009f;
    const DF d;
    const VF one = hn::Set(d, 1.0f), two = hn::Set(d, 2.0f), c2 = hn::Set(d, kC2), zero = hn::Zero(d);
    const float* image1 = p.image1;
    const float* image2 = p.image2;
    const float* mu1 = p.mu1;
    const float* mu2 = p.mu2;
    const float* s11 = p.sigma11;
    const float* s22 = p.sigma22;
    const float* s12 = p.sigma12;
    const std::size_t lanes = hn::Lanes(d);
    for (std::size_t x = 0; x < stride; x += lanes) {
        const VF m1 = hn::LoadU(d, mu1 + x), m2 = hn::LoadU(d, mu2 + x);
        const VF m11 = hn::Mul(m1, m1), m22 = hn::Mul(m2, m2), m12 = hn::Mul(m1, m2);
        const VF difference = hn::Sub(m1, m2);
        const VF meanTerm = hn::Sub(one, hn::Mul(difference, difference));
        const VF covariance = hn::Add(hn::Mul(two, hn::Sub(hn::LoadU(d, s12 + x), m12)), c2);
        const VF variances =
            hn::Add(hn::Add(hn::Sub(hn::LoadU(d, s11 + x), m11), hn::Sub(hn::LoadU(d, s22 + x), m22)), c2);
        const VF ratio = hn::Div(hn::Mul(meanTerm, covariance), variances);
        hn::StoreU(hn::Max(hn::Sub(one, ratio), zero), d, ssim + x);
        const VF detail2 = hn::Add(one, hn::Abs(hn::Sub(hn::LoadU(d, image2 + x), m2)));
        const VF detail1 = hn::Add(one, hn::Abs(hn::Sub(hn::LoadU(d, image1 + x), m1)));
        hn::StoreU(hn::Sub(hn::Div(detail2, detail1), one), d, edge + x);
    }
}

// Samples [0, width) of the two map rows added to the partial sums: partial
// j takes the samples x = j mod 4 in order, whatever the vector's width, so
// that every target adds the same numbers in the same order.
void AddRow(const float* ssim, const float* edge, int width, MapSums& sums)
{
    const hn::CappedTag<double, 4> dd;
    const hn::Rebind<float, decltype(dd)> df;
    using VD = hn::Vec<decltype(dd)>;
    const std::size_t lanes = hn::Lanes(dd);
    const std::size_t whole = static_cast<std::size_t>(width) / 4 * 4;
    const VD zero = hn::Zero(dd);
    for (std::size_t first = 0; first < 4; first += lanes) {
        // Named, not an array: SVE's vectors cannot be array elements.
        VD ssimSum = hn::LoadU(dd, sums.partial[MapSums::Ssim].data() + first);
        VD ssimFourths = hn::LoadU(dd, sums.partial[MapSums::SsimFourth].data() + first);
        VD ringingSum = hn::LoadU(dd, sums.partial[MapSums::Ringing].data() + first);
        VD ringingFourths = hn::LoadU(dd, sums.partial[MapSums::RingingFourth].data() + first);
        VD blurringSum = hn::LoadU(dd, sums.partial[MapSums::Blurring].data() + first);
        VD blurringFourths = hn::LoadU(dd, sums.partial[MapSums::BlurringFourth].data() + first);
        for (std::size_t x = first; x < whole; x += 4) {
            const VD s = hn::PromoteTo(dd, hn::LoadU(df, ssim + x));
            const VD e = hn::PromoteTo(dd, hn::LoadU(df, edge + x));
            const VD ringing = hn::Max(e, zero), blurring = hn::Max(hn::Neg(e), zero);
            const VD s2 = hn::Mul(s, s), r2 = hn::Mul(ringing, ringing), b2 = hn::Mul(blurring, blurring);
            ssimSum = hn::Add(ssimSum, s);
            ssimFourths = hn::Add(ssimFourths, hn::Mul(s2, s2));
            ringingSum = hn::Add(ringingSum, ringing);
            ringingFourths = hn::Add(ringingFourths, hn::Mul(r2, r2));
            blurringSum = hn::Add(blurringSum, blurring);
            blurringFourths = hn::Add(blurringFourths, hn::Mul(b2, b2));
        }
        hn::StoreU(ssimSum, dd, sums.partial[MapSums::Ssim].data() + first);
        hn::StoreU(ssimFourths, dd, sums.partial[MapSums::SsimFourth].data() + first);
        hn::StoreU(ringingSum, dd, sums.partial[MapSums::Ringing].data() + first);
        hn::StoreU(ringingFourths, dd, sums.partial[MapSums::RingingFourth].data() + first);
        hn::StoreU(blurringSum, dd, sums.partial[MapSums::Blurring].data() + first);
        hn::StoreU(blurringFourths, dd, sums.partial[MapSums::BlurringFourth].data() + first);
    }
    for (std::size_t x = whole; x < static_cast<std::size_t>(width); ++x) {
        const double s = ssim[x], e = edge[x];
        const double ringing = std::max(e, 0.0), blurring = std::max(-e, 0.0);
        const double s2 = s * s, r2 = ringing * ringing, b2 = blurring * blurring;
        std::array<double, 4>* p = sums.partial.data();
        const std::size_t j = x % 4;
        p[MapSums::Ssim][j] += s;
        p[MapSums::SsimFourth][j] += s2 * s2;
        p[MapSums::Ringing][j] += ringing;
        p[MapSums::RingingFourth][j] += r2 * r2;
        p[MapSums::Blurring][j] += blurring;
        p[MapSums::BlurringFourth][j] += b2 * b2;
    }
}

void AddMapsRowKernel(const MapRows& rows, int width, int stride, MapSums& sums, float* ssim, float* edge)
{
    RowMaps(rows, static_cast<std::size_t>(stride), ssim, edge);
    AddRow(ssim, edge, width, sums);
}

}  // namespace
}  // namespace HWY_NAMESPACE
}  // namespace zorvik
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zorvik {

ZORVIK_EXPORT(ToXybPlanes);
ZORVIK_EXPORT(HalveRows);
ZORVIK_EXPORT(AddMapsRowKernel);

void ToXyb(const Channels& rgb, Channels& xyb)
{
    ChosenSimdTarget();  // applies ZORVIK_SIMD before the first dispatch
    for (FloatPlane& plane : xyb)
        plane.Resize(rgb[0].width, rgb[0].height);
    ZORVIK_DISPATCH(ToXybPlanes)(rgb, xyb);
}

void Halve(const Channels& in, Channels& out)
{
    ChosenSimdTarget();
    for (FloatPlane& plane : out)
        plane.Resize((in[0].width + 1) / 2, (in[0].height + 1) / 2);
    ZORVIK_DISPATCH(HalveRows)(in, out);
}

void AddMapsRow(const MapRows& rows, int width, int stride, MapSums& sums, std::vector<float>& scratch)
{
    // The caller has dispatched once (its blur did): no ChosenSimdTarget() per row.
    scratch.resize(2 * static_cast<std::size_t>(stride));
    ZORVIK_DISPATCH(AddMapsRowKernel)(rows, width, stride, sums, scratch.data(), scratch.data() + stride);
}

}  // namespace zorvik
#endif  // HWY_ONCE
