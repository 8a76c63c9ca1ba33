#include "imaging/RecursiveGaussian.h"

#include "imaging/SimdTargets.h"

#include <hwy/targets.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorvik {

FloatPlane::FloatPlane(int width, int height)
    : width(width),
      height(height),
      stride((width + kLanes - 1) / kLanes * kLanes),
      samples(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height))
{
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

constexpr int kLanes = FloatPlane::kLanes;
constexpr int kTerms = 3;

// The filter's poles lie on the unit circle, so a rounding error stays in the
// rest of a row at full size; in flat areas those errors read as variance and
// move the score by up to a point. The steps are therefore those of the
// metric's own implementation, with fused multiply-adds: std::fma rounds
// once, exactly, whether the processor's instruction or the library computes
// it, so every machine gives the same samples.
enum class Pass { Rows, Columns };

// One output of every lane: `before` and `after` are the inputs 2 * radius
// apart, `state` holds for each term its last output and the one before, each
// `count` lanes long (count a multiple of kLanes).
template <Pass pass>
inline __attribute__((always_inline)) float Term(int k, float sum, float& last, float& beforeLast)
{
    const RecursiveGaussianCoefficients& g = kSigma15Gaussian;
    float term;
    if constexpr (pass == Pass::Rows) {
        term = std::fma(-g.d1[k], last, g.n2[k] * sum - beforeLast);
    } else {
        term = std::fma(g.n2[k], sum, std::fma(-g.d1[k], last, -beforeLast));
    }
    beforeLast = last;
    last = term;
    return term;
}

template <Pass pass>
inline __attribute__((always_inline)) void StepLanes(const float* __restrict before,
                                                     const float* __restrict after, float* __restrict state,
                                                     float* __restrict out, int count)
{
    float* __restrict last1 = state;
    float* __restrict beforeLast1 = state + count;
    float* __restrict last3 = state + 2 * count;
    float* __restrict beforeLast3 = state + 3 * count;
    float* __restrict last5 = state + 4 * count;
    float* __restrict beforeLast5 = state + 5 * count;
    for (int block = 0; block < count; block += kLanes) {
        for (int lane = 0; lane < kLanes; ++lane) {
            const int i = block + lane;
            const float sum = before[i] + after[i];
            const float term1 = Term<pass>(0, sum, last1[i], beforeLast1[i]);
            const float term3 = Term<pass>(1, sum, last3[i], beforeLast3[i]);
            const float term5 = Term<pass>(2, sum, last5[i], beforeLast5[i]);
            out[i] = term1 + (term3 + term5);
        }
    }
}

using StepFunction = void (*)(const float*, const float*, float*, float*, int);

template <Pass pass>
void Step(const float* before, const float* after, float* state, float* out, int count)
{
    StepLanes<pass>(before, after, state, out, count);
}

#if defined(__x86_64__)
// The same steps where the processor has the instruction: the compiler then
// puts it inline instead of calling the library.
template <Pass pass>
__attribute__((target("fma"))) void StepFused(const float* before, const float* after, float* state,
                                              float* out, int count)
{
    StepLanes<pass>(before, after, state, out, count);
}
#endif

// The vector targets of imaging/SimdTargets.h that have the instruction.
template <Pass pass>
StepFunction ChosenStep()
{
#if defined(__x86_64__)
    const int64_t target = ChosenSimdTarget();
    if (target == HWY_AVX2 || target == HWY_AVX3 || target == HWY_AVX3_DL) {
        return StepFused<pass>;
    }
#endif
    return Step<pass>;
}

}  // namespace

void RecursiveGaussian::Blur(const FloatPlane& in, FloatPlane& out)
{
    if (rows_.width != in.width || rows_.height != in.height) {
        rows_ = FloatPlane(in.width, in.height);
    }
    if (out.width != in.width || out.height != in.height) {
        out = FloatPlane(in.width, in.height);
    }
    BlurRows(in, rows_);
    BlurColumns(rows_, out);
}

// kLanes rows at a time, turned so that each sample's lanes hold the same
// column of the kLanes rows: the rows' filters then run side by side.
void RecursiveGaussian::BlurRows(const FloatPlane& in, FloatPlane& out)
{
    const int radius = kSigma15Gaussian.radius;
    const int width = in.width;
    // Sample x of the block at lane group 2 * radius + x: the first step reads
    // x = -2 * radius, the last x = width + radius - 2.
    block_.assign(static_cast<std::size_t>(3 * radius + width) * kLanes, 0.0f);
    blurred_.resize(static_cast<std::size_t>(radius - 1 + width) * kLanes);
    state_.resize(2 * kTerms * kLanes);
    const StepFunction step = ChosenStep<Pass::Rows>();
    for (int top = 0; top < in.height; top += kLanes) {
        const int rows = std::min(kLanes, in.height - top);
        for (int r = 0; r < kLanes; ++r) {
            const float* row = in.Row(std::min(top + r, in.height - 1));
            float* column = block_.data() + 2 * radius * kLanes + r;
            for (int x = 0; x < width; ++x) {
                column[x * kLanes] = row[x];
            }
        }
        std::fill(state_.begin(), state_.end(), 0.0f);
        // Output n - (radius - 1): the first radius - 1 steps only fill the
        // state.
        for (int n = 0; n < radius - 1 + width; ++n) {
            const float* before = block_.data() + n * kLanes;
            step(before, before + 2 * radius * kLanes, state_.data(), blurred_.data() + n * kLanes, kLanes);
        }
        for (int r = 0; r < rows; ++r) {
            const float* column = blurred_.data() + (radius - 1) * kLanes + r;
            float* row = out.Row(top + r);
            for (int x = 0; x < width; ++x) {
                row[x] = column[x * kLanes];
            }
        }
    }
}

void RecursiveGaussian::BlurColumns(const FloatPlane& in, FloatPlane& out)
{
    const int radius = kSigma15Gaussian.radius;
    const int stride = in.stride;
    zeros_.assign(stride, 0.0f);
    blurred_.resize(stride);
    state_.assign(static_cast<std::size_t>(2 * kTerms) * stride, 0.0f);
    const StepFunction step = ChosenStep<Pass::Columns>();
    auto row = [&](int y) { return y >= 0 && y < in.height ? in.Row(y) : zeros_.data(); };
    for (int n = 1 - radius; n < in.height; ++n) {
        float* result = n >= 0 ? out.Row(n) : blurred_.data();
        step(row(n - radius - 1), row(n + radius - 1), state_.data(), result, stride);
    }
}

}  // namespace zorvik
