// The blur that SSIMULACRA 2 is defined with: its constants as the paper's
// equations give them, its response a Gaussian of sigma 1.5, and the passes
// that filter many rows side by side equal to the recursion run on each row.
#include "imaging/RecursiveGaussian.h"

#include "imaging/SimdTargets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

using namespace zorvik;

namespace {

double Determinant(const double m[3][3])
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Charalampidis (2016): the radius from (57), the frequencies of Table I,
// p and r from (37) and (44), rho from (50), the weights beta from the
// system (53)-(56) (solved here by Cramer's rule), n2 and d1 from (33).
RecursiveGaussianCoefficients Derive(double sigma)
{
    const double radius = std::round(3.2795 * sigma + 0.2546);
    double omega[3], p[3], r[3], rho[3];
    for (int k = 0; k < 3; ++k) {
        omega[k] = (2 * k + 1) * std::numbers::pi / (2.0 * radius);
        const double sign = k == 1 ? -1.0 : 1.0;
        p[k] = sign / std::tan(0.5 * omega[k]);
        r[k] = sign * p[k] * p[k] / std::sin(omega[k]);
        rho[k] = std::exp(-0.5 * sigma * sigma * omega[k] * omega[k]) / radius;
    }
    const double d13 = p[0] * r[1] - r[0] * p[1];
    const double d35 = p[1] * r[2] - r[1] * p[2];
    const double d51 = p[2] * r[0] - r[2] * p[0];
    const double zeta15 = d35 / d13, zeta35 = d51 / d13;
    const double a[3][3] = {{p[0], p[1], p[2]}, {r[0], r[1], r[2]}, {zeta15, zeta35, 1.0}};
    const double gamma[3] = {1.0, radius * radius - sigma * sigma,
                             zeta15 * rho[0] + zeta35 * rho[1] + rho[2]};
    RecursiveGaussianCoefficients g;
    g.radius = static_cast<int>(radius);
    double weightSum = 0.0;
    for (int k = 0; k < 3; ++k) {
        double m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = j == k ? gamma[i] : a[i][j];
        const double beta = Determinant(m) / Determinant(a);
        weightSum += beta * p[k];
        g.n2[k] = static_cast<float>(-beta * std::cos(omega[k] * (radius + 1.0)));
        g.d1[k] = static_cast<float>(-2.0 * std::cos(omega[k]));
    }
    EXPECT_NEAR(weightSum, 1.0, 1e-12) << "the filter's weights are normalised, (39)";
    return g;
}

TEST(RecursiveGaussian, ConstantsAreThePapersForSigma15)
{
    const RecursiveGaussianCoefficients derived = Derive(1.5);
    EXPECT_EQ(kSigma15Gaussian.radius, derived.radius);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(kSigma15Gaussian.n2[k], derived.n2[k]);
        EXPECT_NEAR(kSigma15Gaussian.d1[k], derived.d1[k], 1e-15);
    }
}

FloatPlane Impulse(int width, int height, int x, int y)
{
    FloatPlane plane(width, height);
    plane.Row(y)[x] = 1.0f;
    return plane;
}

TEST(RecursiveGaussian, AnImpulseSpreadsAsAGaussianOfSigma15)
{
    FloatPlane blurred;
    RecursiveGaussian gaussian;
    gaussian.Blur(Impulse(41, 37, 20, 18), blurred);
    double total = 0.0;
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 41; ++x) {
            const int dx = x - 20, dy = y - 18;
            const double expected =
                std::exp(-(dx * dx + dy * dy) / (2 * 1.5 * 1.5)) / (2 * std::numbers::pi * 1.5 * 1.5);
            EXPECT_NEAR(blurred.Row(y)[x], expected, 0.003) << x << ", " << y;
            total += blurred.Row(y)[x];
        }
    EXPECT_NEAR(total, 1.0, 1e-4);
}

TEST(RecursiveGaussian, FlatStaysFlatInsideAndFadesAtTheBorders)
{
    FloatPlane flat(30, 20), blurred;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            flat.Row(y)[x] = 0.5f;
    RecursiveGaussian gaussian;
    gaussian.Blur(flat, blurred);
    EXPECT_NEAR(blurred.Row(10)[15], 0.5f, 1e-5);
    // Zero outside: a border sample keeps the weights of the samples on its
    // own side, its own included, in each direction.
    double inside = 0.0;
    for (int d = 0; d <= 7; ++d)
        inside += std::exp(-d * d / (2 * 1.5 * 1.5)) / std::sqrt(2 * std::numbers::pi * 1.5 * 1.5);
    EXPECT_NEAR(blurred.Row(10)[0], 0.5 * inside, 0.005);
    EXPECT_NEAR(blurred.Row(0)[0], 0.5 * inside * inside, 0.005);
}

// The recursion as defined, one row or column at a time, zero outside, with
// the fused multiply-adds of the metric's own passes.
void PlainPass(const float* in, float* out, int count, std::ptrdiff_t step, bool columns)
{
    const RecursiveGaussianCoefficients& g = kSigma15Gaussian;
    const int n0 = g.radius;
    float last[3] = {}, beforeLast[3] = {};
    auto at = [&](int i) { return i >= 0 && i < count ? in[i * step] : 0.0f; };
    for (int n = 1 - n0; n < count; ++n) {
        const float sum = at(n - n0 - 1) + at(n + n0 - 1);
        float terms[3];
        for (int k = 0; k < 3; ++k) {
            terms[k] = columns ? std::fma(g.n2[k], sum, std::fma(-g.d1[k], last[k], -beforeLast[k]))
                               : std::fma(-g.d1[k], last[k], g.n2[k] * sum - beforeLast[k]);
            beforeLast[k] = last[k];
            last[k] = terms[k];
        }
        if (n >= 0)
            out[n * step] = terms[0] + (terms[1] + terms[2]);
    }
}

// On every vector target: the targets without the fused multiply-add
// instruction must round each one as the instruction does.
TEST(RecursiveGaussian, ManyRowsAtOnceEqualTheRecursionOnEachOnEveryTarget)
{
    for (const int64_t target : SimdTargetsRun()) {
        SCOPED_TRACE(SimdTargetName(target));
        ForceSimdTarget(target);
        // Heights around the block of rows, widths around the padding and the
        // eight-by-eight turns.
        for (const int width : {1, 3, 8, 9, 17, 40, 130})
            for (const int height : {1, 2, 7, 8, 9, 23}) {
                SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
                FloatPlane in(width, height), rows(width, height), expected(width, height), blurred;
                uint32_t state = 99;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        state = state * 1664525u + 1013904223u;
                        in.Row(y)[x] = static_cast<float>(state >> 8) / 16777216.0f;
                    }
                for (int y = 0; y < height; ++y)
                    PlainPass(in.Row(y), rows.Row(y), width, 1, false);
                for (int x = 0; x < width; ++x)
                    PlainPass(rows.Row(0) + x, expected.Row(0) + x, height, rows.stride, true);
                RecursiveGaussian gaussian;
                gaussian.Blur(in, blurred);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(blurred.Row(y)[x], expected.Row(y)[x]) << x << ", " << y;
                // The blur of a product, made as the rows are read, equals
                // the blur of the product stored whole.
                FloatPlane product(width, height), blurredProduct, expectedProduct;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        product.Row(y)[x] = in.Row(y)[x] * expected.Row(y)[x];
                gaussian.Blur(product, expectedProduct);
                gaussian.BlurProduct(in, expected, blurredProduct);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(blurredProduct.Row(y)[x], expectedProduct.Row(y)[x]) << x << ", " << y;
                // In place.
                gaussian.Blur(in, in);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(in.Row(y)[x], expected.Row(y)[x]) << x << ", " << y;
            }
    }
    ForceSimdTarget(0);
}

}  // namespace
