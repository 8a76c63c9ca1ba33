// The blur's passes on Highway: written once, compiled for each vector target
// (this file is included again for each) and chosen at run time; the code
// outside HWY_NAMESPACE is compiled once.
#include "imaging/RecursiveGaussian.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/RecursiveGaussian.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#ifndef ZORVIK_RECURSIVE_GAUSSIAN_SHARED
#define ZORVIK_RECURSIVE_GAUSSIAN_SHARED

#include "imaging/SimdTargets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace zorvik {

FloatPlane::FloatPlane(int width, int height)
    : width(width),
      height(height),
      stride((width + kLanes - 1) / kLanes * kLanes),
      samples(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height))
{
}

void FloatPlane::Resize(int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
    stride = (width + kLanes - 1) / kLanes * kLanes;
    // Never made shorter: growing again would fill the samples with zeros.
    samples.resize(std::max(samples.size(), Count()));
}

// Derived in tests/imaging/RecursiveGaussianTest.cpp. The third term's d1 is
// -2 cos(pi / 2), zero but for the rounding of pi, as the metric's own
// implementation has it.
const RecursiveGaussianCoefficients kSigma15Gaussian = {
    5,
    {0x1.c4fa84p-5f, -0x1.e1fd7ap-5f, 0x1.a8894ap-7f},
    {-0x1.e6f0e2p+0f, -0x1.2cf23p+0f, -0x1.1a6264p-53f},
};

namespace {

// The filter's poles lie on the unit circle, so a rounding error stays in the
// rest of a row at full size; in flat areas those errors read as variance and
// move the score by up to a point. The steps are therefore those of the
// metric's own implementation, with fused multiply-adds, rounded once and
// exactly on every target.
enum class Pass { Rows, Columns };

// BlurThree's rows passes keep the last kRing rows of each plane: the columns'
// step at row n reads rows n - 6 and n + 4, and the rows are made kLanes at a
// time, so rows n - 6 to at most n + 11 are kept at once, 18 (a ring of three
// planes' rows that fits the second-level cache beside the other rows read).
constexpr int kRing = 20;

}  // namespace
}  // namespace zorvik

#endif  // ZORVIK_RECURSIVE_GAUSSIAN_SHARED

HWY_BEFORE_NAMESPACE();
namespace zorvik {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

constexpr int kLanes = FloatPlane::kLanes;
using DF = hn::CappedTag<float, kLanes>;
using VF = hn::Vec<DF>;

// a * b + c rounded once: the instruction where the target has it, else each
// lane by the library's std::fma, which rounds the same way.
HWY_INLINE VF Fused(VF a, VF b, VF c)
{
#if HWY_NATIVE_FMA
    return hn::MulAdd(a, b, c);
#else
    const DF d;
    HWY_ALIGN float la[hn::MaxLanes(d)], lb[hn::MaxLanes(d)], lc[hn::MaxLanes(d)];
    hn::Store(a, d, la);
    hn::Store(b, d, lb);
    hn::Store(c, d, lc);
    for (std::size_t i = 0; i < hn::Lanes(d); ++i)
        la[i] = std::fma(la[i], lb[i], lc[i]);
    return hn::Load(d, la);
#endif
}

// The recursion along `count` vectors of lanes, the n-th at in + n * step
// (zero outside), its outputs at out + n * step.
template <Pass pass>
HWY_INLINE void Recurse(const float* in, float* out, std::ptrdiff_t step, int count)
{
    const DF d;
    const RecursiveGaussianCoefficients& g = kSigma15Gaussian;
    const int radius = g.radius;
    const VF n2a = hn::Set(d, g.n2[0]), n2b = hn::Set(d, g.n2[1]), n2c = hn::Set(d, g.n2[2]);
    const VF d1a = hn::Set(d, -g.d1[0]), d1b = hn::Set(d, -g.d1[1]), d1c = hn::Set(d, -g.d1[2]);
    VF lastA = hn::Zero(d), lastB = lastA, lastC = lastA, beforeA = lastA, beforeB = lastA, beforeC = lastA;
    const auto term = [](VF n2, VF minusD1, VF sum, VF& last, VF& beforeLast) {
        VF t;
        if constexpr (pass == Pass::Rows) {
            t = Fused(minusD1, last, hn::Sub(hn::Mul(n2, sum), beforeLast));
        } else {
            t = Fused(n2, sum, Fused(minusD1, last, hn::Neg(beforeLast)));
        }
        beforeLast = last;
        last = t;
        return t;
    };
    for (int n = 1 - radius; n < count; ++n) {
        const int early = n - radius - 1, late = n + radius - 1;
        const VF before = early >= 0 ? hn::LoadU(d, in + early * step) : hn::Zero(d);
        const VF after = late < count ? hn::LoadU(d, in + late * step) : hn::Zero(d);
        const VF sum = hn::Add(before, after);
        const VF a = term(n2a, d1a, sum, lastA, beforeA);
        const VF b = term(n2b, d1b, sum, lastB, beforeB);
        const VF c = term(n2c, d1c, sum, lastC, beforeC);
        if (n >= 0)
            hn::StoreU(hn::Add(a, hn::Add(b, c)), d, out + n * step);
    }
}

// Targets whose vectors hold eight lanes turn blocks of eight by eight.
#if HWY_TARGET != HWY_SCALAR && !HWY_HAVE_SCALABLE
#define ZORVIK_TURN8 1
#else
#define ZORVIK_TURN8 0
#endif

#if ZORVIK_TURN8
// Eight vectors of eight samples turned: sample j of load(i) goes to sample
// i of the vector put(j, ...) takes. Only moves samples, so any target may
// do it its own way.
template <class D, class Load, class Put>
HWY_INLINE void Turn8(D d, const Load& load, const Put& put)
{
    const hn::Repartition<double, D> dd;
    hn::Vec<decltype(dd)> u[8];
    for (int i = 0; i < 8; i += 4) {
        const hn::Vec<D> r0 = load(i), r1 = load(i + 1), r2 = load(i + 2), r3 = load(i + 3);
        const auto t0 = hn::BitCast(dd, hn::InterleaveLower(d, r0, r1));
        const auto t1 = hn::BitCast(dd, hn::InterleaveUpper(d, r0, r1));
        const auto t2 = hn::BitCast(dd, hn::InterleaveLower(d, r2, r3));
        const auto t3 = hn::BitCast(dd, hn::InterleaveUpper(d, r2, r3));
        u[i] = hn::InterleaveLower(dd, t0, t2);
        u[i + 1] = hn::InterleaveUpper(dd, t0, t2);
        u[i + 2] = hn::InterleaveLower(dd, t1, t3);
        u[i + 3] = hn::InterleaveUpper(dd, t1, t3);
    }
    for (int j = 0; j < 4; ++j) {
        const auto lower = hn::BitCast(d, u[j]), upper = hn::BitCast(d, u[j + 4]);
        put(j, hn::ConcatLowerLower(d, upper, lower));
        put(j + 4, hn::ConcatUpperUpper(d, upper, lower));
    }
}
#endif

// Samples [0, width) of eight rows into the block, column by column, times
// the factors' samples where kFactor.
template <bool kFactor, class D>
HWY_INLINE void TurnIn([[maybe_unused]] D d, const float* const* rows, const float* const* factors, int width,
                       float* block)
{
    int x = 0;
#if ZORVIK_TURN8
    if constexpr (hn::MaxLanes(D()) == 8) {
        for (; x + 8 <= width; x += 8) {
            const auto load = [&](int i) {
                if constexpr (kFactor)
                    return hn::Mul(hn::LoadU(d, rows[i] + x), hn::LoadU(d, factors[i] + x));
                else
                    return hn::LoadU(d, rows[i] + x);
            };
            Turn8(d, load, [&](int j, hn::Vec<D> v) { hn::StoreU(v, d, block + 8 * (x + j)); });
        }
    }
#endif
    for (; x < width; ++x)
        for (int r = 0; r < 8; ++r)
            block[8 * x + r] = kFactor ? rows[r][x] * factors[r][x] : rows[r][x];
}

// Rows [top, top + kLanes) of `in` (those there are), times `factor` sample by
// sample where a factor is given, into outRows[0..], each of `stride` samples.
HWY_INLINE void BlurRowBlock(const FloatPlane& in, const FloatPlane* factor, int top, float* const* outRows,
                             int stride, float* block, float* blurred)
{
    const DF d;
    const int width = in.width;
    const int lanes = static_cast<int>(hn::Lanes(d));
    {
        const int rows = std::min(kLanes, in.height - top);
        const float* inRows[kLanes];
        const float* factorRows[kLanes];
        for (int r = 0; r < kLanes; ++r) {
            inRows[r] = in.Row(std::min(top + r, in.height - 1));
            factorRows[r] = factor ? factor->Row(std::min(top + r, in.height - 1)) : nullptr;
        }
        if (factor)
            TurnIn<true>(d, inRows, factorRows, width, block);
        else
            TurnIn<false>(d, inRows, nullptr, width, block);
        if (lanes == kLanes)
            Recurse<Pass::Rows>(block, blurred, kLanes, width);
        else
            for (int lane = 0; lane < kLanes; lane += lanes)
                Recurse<Pass::Rows>(block + lane, blurred + lane, kLanes, width);
        // Turned back: the block's columns are the rows' samples.
        if (rows == kLanes) {
            int x = 0;
#if ZORVIK_TURN8
            if constexpr (hn::MaxLanes(DF()) == 8) {
                for (; x + 8 <= width; x += 8)
                    Turn8(
                        d, [&](int i) { return hn::LoadU(d, blurred + 8 * (x + i)); },
                        [&](int j, VF v) { hn::StoreU(v, d, outRows[j] + x); });
            }
#endif
            for (; x < width; ++x)
                for (int r = 0; r < kLanes; ++r)
                    outRows[r][x] = blurred[8 * x + r];
        } else {
            for (int r = 0; r < rows; ++r)
                for (int x = 0; x < width; ++x)
                    outRows[r][x] = blurred[8 * x + r];
        }
        for (int r = 0; r < rows; ++r)
            std::fill(outRows[r] + width, outRows[r] + stride, 0.0f);
    }
}

// `in` times `factor` sample by sample where a factor is given.
void BlurRows(const FloatPlane& in, const FloatPlane* factor, FloatPlane& out, float* block, float* blurred)
{
    for (int top = 0; top < in.height; top += kLanes) {
        float* outRows[kLanes];
        for (int r = 0; r < kLanes; ++r)
            outRows[r] = out.Row(std::min(top + r, in.height - 1));
        BlurRowBlock(in, factor, top, outRows, out.stride, block, blurred);
    }
}

// The rows pass of one block of rows of three planes, into ring[k]: row y at
// ring[k] + (y % kRing) * stride.
void BlurRowBlocksThree(const FloatPlane* const* in, const FloatPlane* const* factors, int top,
                        float* const* ring, float* block, float* blurred)
{
    const int stride = in[0]->stride;
    for (int k = 0; k < 3; ++k) {
        float* outRows[kLanes];
        for (int r = 0; r < kLanes; ++r)
            outRows[r] = ring[k] + static_cast<std::ptrdiff_t>((top + r) % kRing) * stride;
        BlurRowBlock(*in[k], factors[k], top, outRows, stride, block, blurred);
    }
}

// Down the plane in strips of kStrip columns, row by row, the terms' last
// outputs of the strip kept in `state` (six rows of the strip); rows outside
// the plane read as zeros: a strip's rows
// and its state stay in the first-level cache.
constexpr std::size_t kStrip = 128;

void BlurColumns(const FloatPlane& in, FloatPlane& out, float* state)
{
    HWY_ALIGN static const float zeros[kStrip] = {};
    HWY_ALIGN float discarded[kStrip];
    const DF d;
    const RecursiveGaussianCoefficients& g = kSigma15Gaussian;
    const int radius = g.radius, height = in.height;
    const std::size_t stride = static_cast<std::size_t>(in.stride), lanes = hn::Lanes(d);
    const VF n2a = hn::Set(d, g.n2[0]), n2b = hn::Set(d, g.n2[1]), n2c = hn::Set(d, g.n2[2]);
    const VF d1a = hn::Set(d, -g.d1[0]), d1b = hn::Set(d, -g.d1[1]), d1c = hn::Set(d, -g.d1[2]);
    // Term k's last output at state + 2 k kStrip, the one before at the next kStrip.
    const auto term = [&](VF n2, VF minusD1, VF sum, float* last) {
        const VF previous = hn::LoadU(d, last);
        const VF t = Fused(n2, sum, Fused(minusD1, previous, hn::Neg(hn::LoadU(d, last + kStrip))));
        hn::StoreU(previous, d, last + kStrip);
        hn::StoreU(t, d, last);
        return t;
    };
    for (std::size_t left = 0; left < stride; left += kStrip) {
        const std::size_t width = std::min(kStrip, stride - left);
        std::fill(state, state + 6 * kStrip, 0.0f);
        for (int n = 1 - radius; n < height; ++n) {
            const int early = n - radius - 1, late = n + radius - 1;
            const float* before = early >= 0 ? in.Row(early) + left : zeros;
            const float* after = late < height ? in.Row(late) + left : zeros;
            float* result = n >= 0 ? out.Row(n) + left : discarded;
            for (std::size_t x = 0; x < width; x += lanes) {
                const VF sum = hn::Add(hn::LoadU(d, before + x), hn::LoadU(d, after + x));
                const VF a = term(n2a, d1a, sum, state + x);
                const VF b = term(n2b, d1b, sum, state + 2 * kStrip + x);
                const VF c = term(n2c, d1c, sum, state + 4 * kStrip + x);
                hn::StoreU(hn::Add(a, hn::Add(b, c)), d, result + x);
            }
        }
    }
}

// Three planes' rows passes and columns down the whole width at once: a
// block of rows of each made as the columns' step needs it, into a ring of
// rows that stays in the cache, then a row of all three columns at a time,
// each row handed to `sink` when done. The same steps on each lane as
// BlurRows and BlurColumns (a column's recursion is its own, whatever the
// strips), so the same samples. The state of each vector of columns lies
// together: the three terms' last two outputs, one vector each.
void BlurThreeKernel(const FloatPlane* const* in, const FloatPlane* const* factors, float* const* ring,
                     float* block, float* blurred, float* state, float* rows, const float* zeros,
                     RecursiveGaussian::BlurredRows sink, void* context)
{
    const DF d;
    const RecursiveGaussianCoefficients& g = kSigma15Gaussian;
    const int radius = g.radius, height = in[0]->height;
    const std::size_t stride = static_cast<std::size_t>(in[0]->stride), lanes = hn::Lanes(d);
    const VF n2a = hn::Set(d, g.n2[0]), n2b = hn::Set(d, g.n2[1]), n2c = hn::Set(d, g.n2[2]);
    const VF d1a = hn::Set(d, -g.d1[0]), d1b = hn::Set(d, -g.d1[1]), d1c = hn::Set(d, -g.d1[2]);
    // A term's two outputs take turns in its two vectors: the new output
    // overwrites the one before the last, which is read for the last time.
    std::size_t lastAt = 0, beforeAt = lanes;
    const auto term = [&](VF n2, VF minusD1, VF sum, float* pair) {
        const VF t = Fused(
            n2, sum, Fused(minusD1, hn::LoadU(d, pair + lastAt), hn::Neg(hn::LoadU(d, pair + beforeAt))));
        hn::StoreU(t, d, pair + beforeAt);
        return t;
    };
    const auto ringRow = [&](int k, int y) { return ring[k] + static_cast<std::size_t>(y % kRing) * stride; };
    std::fill(state, state + 3 * 6 * stride, 0.0f);
    const float* const rowPointers[3] = {rows, rows + stride, rows + 2 * stride};
    int made = 0;  // rows [0, made) of the rows passes are made
    for (int n = 1 - radius; n < height; ++n) {
        const int early = n - radius - 1, late = n + radius - 1;
        for (; made < height && made <= late; made += kLanes)
            BlurRowBlocksThree(in, factors, made, ring, block, blurred);
        for (int k = 0; k < 3; ++k) {
            const float* before = early >= 0 ? ringRow(k, early) : zeros;
            const float* after = late < height ? ringRow(k, late) : zeros;
            float* result = rows + static_cast<std::size_t>(k) * stride;
            float* s = state + static_cast<std::size_t>(k) * 6 * stride;
            for (std::size_t x = 0; x < stride; x += lanes, s += 6 * lanes) {
                const VF sum = hn::Add(hn::LoadU(d, before + x), hn::LoadU(d, after + x));
                const VF a = term(n2a, d1a, sum, s);
                const VF b = term(n2b, d1b, sum, s + 2 * lanes);
                const VF c = term(n2c, d1c, sum, s + 4 * lanes);
                hn::StoreU(hn::Add(a, hn::Add(b, c)), d, result + x);
            }
        }
        std::swap(lastAt, beforeAt);
        if (n >= 0)
            sink(context, n, rowPointers);
    }
}

#undef ZORVIK_TURN8

}  // namespace
}  // namespace HWY_NAMESPACE
}  // namespace zorvik
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zorvik {

ZORVIK_EXPORT(BlurRows);
ZORVIK_EXPORT(BlurColumns);
ZORVIK_EXPORT(BlurThreeKernel);

void RecursiveGaussian::Blur(const FloatPlane& in, FloatPlane& out) { Blur(in, nullptr, out); }

void RecursiveGaussian::BlurProduct(const FloatPlane& a, const FloatPlane& b, FloatPlane& out)
{
    Blur(a, &b, out);
}

void RecursiveGaussian::Blur(const FloatPlane& in, const FloatPlane* factor, FloatPlane& out)
{
    ChosenSimdTarget();  // applies ZORVIK_SIMD before the first dispatch
    rows_.Resize(in.width, in.height);
    block_.resize(static_cast<std::size_t>(in.width) * FloatPlane::kLanes);
    blurred_.resize(block_.size());
    ZORVIK_DISPATCH(BlurRows)(in, factor, rows_, block_.data(), blurred_.data());
    out.Resize(in.width, in.height);
    state_.resize(6 * 128);
    ZORVIK_DISPATCH(BlurColumns)(rows_, out, state_.data());
}

void RecursiveGaussian::BlurThree(const std::array<const FloatPlane*, 3>& in,
                                  const std::array<const FloatPlane*, 3>& factors, BlurredRows sink,
                                  void* context)
{
    ChosenSimdTarget();
    const std::size_t width = static_cast<std::size_t>(in[0]->width);
    const std::size_t stride = static_cast<std::size_t>(in[0]->stride);
    block_.resize(width * FloatPlane::kLanes);
    blurred_.resize(block_.size());
    // The rings, the columns' state, their rows and a row of zeros.
    const std::size_t ringSize = static_cast<std::size_t>(kRing) * stride, stateSize = 3 * 6 * stride;
    threeColumns_.resize(3 * ringSize + stateSize + 3 * stride + stride);
    float* const ring[3] = {threeColumns_.data(), threeColumns_.data() + ringSize,
                            threeColumns_.data() + 2 * ringSize};
    float* state = threeColumns_.data() + 3 * ringSize;
    float* rows = state + stateSize;
    float* zeros = rows + 3 * stride;
    std::fill(zeros, zeros + stride, 0.0f);
    ZORVIK_DISPATCH(BlurThreeKernel)
    (in.data(), factors.data(), ring, block_.data(), blurred_.data(), state, rows, zeros, sink, context);
}

}  // namespace zorvik
#endif  // HWY_ONCE
