// A Gaussian blur as a recursive filter of truncated cosines (Charalampidis,
// "Recursive Implementation of the Gaussian Filter Using Truncated Cosine
// Functions", 2016), three terms, with zero outside the picture: the local
// means and variances of SSIMULACRA 2 are defined with it, at sigma 1.5.
//
// Single precision, each lane on its own, in a fixed order, with fused
// multiply-adds where the metric's own implementation has them: the vector
// targets with the instruction use it, the others compute each lane's fused
// multiply-add exactly rounded as well (std::fma), so that every target gives
// the same samples to the bit.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace zorvik {

// One channel of floating-point samples; rows are padded to a whole number of
// FloatPlane::kLanes samples, so that loops over a row run on whole blocks
// (the padding's values are never read as samples of the picture).
struct FloatPlane {
    static constexpr int kLanes = 8;

    FloatPlane() = default;
    FloatPlane(int width, int height);

    // Takes a new size, keeping the memory it has when that is enough; the
    // samples are then left as they were (a smaller size leaves samples
    // past its end, which are never read).
    void Resize(int newWidth, int newHeight);

    // The samples of the rows, padding included.
    std::size_t Count() const { return static_cast<std::size_t>(stride) * static_cast<std::size_t>(height); }

    int width = 0;
    int height = 0;
    int stride = 0;  // samples from one row to the next
    std::vector<float> samples;

    float* Row(int y) { return samples.data() + static_cast<std::ptrdiff_t>(y) * stride; }
    const float* Row(int y) const { return samples.data() + static_cast<std::ptrdiff_t>(y) * stride; }
};

// The filter's constants: output n of term k is
//   y_k(n) = n2_k * (x(n - radius - 1) + x(n + radius - 1)) - d1_k * y_k(n - 1) - y_k(n - 2)
// and the blurred sample the sum of the three terms.
struct RecursiveGaussianCoefficients {
    int radius = 0;
    std::array<float, 3> n2{};
    std::array<float, 3> d1{};
};

// Sigma 1.5, as the paper's equations give them in double precision, rounded
// to single (the tests derive them again).
extern const RecursiveGaussianCoefficients kSigma15Gaussian;

// Blurs planes with kSigma15Gaussian, rows then columns, on the vector target
// ChosenSimdTarget() names; it keeps its scratch memory from one plane to the
// next.
class RecursiveGaussian {
public:
    // `out` takes the size of `in`; it may be `in` itself.
    void Blur(const FloatPlane& in, FloatPlane& out);

    // The blur of a times b (sample by sample, rounded as a single product),
    // the product never stored whole; a and b of one size.
    void BlurProduct(const FloatPlane& a, const FloatPlane& b, FloatPlane& out);

    // Row y of each of three blurs, samples [0, stride) (padding included).
    using BlurredRows = void (*)(void* context, int y, const float* const* rows);

    // Three blurs of planes of one size, each of in[k], or of in[k] times
    // factors[k] where one is given (as BlurProduct), the same samples as
    // Blur gives. The columns of the three go down together, one row of all
    // three at a time, and each finished row goes to `sink`, top to bottom:
    // the blurred planes are never stored whole, so a caller that only sums
    // over maps of them reads each row while it is in the cache.
    void BlurThree(const std::array<const FloatPlane*, 3>& in,
                   const std::array<const FloatPlane*, 3>& factors, BlurredRows sink, void* context);

private:
    void Blur(const FloatPlane& in, const FloatPlane* factor, FloatPlane& out);

    FloatPlane rows_;
    std::vector<float> block_;         // kLanes rows side by side
    std::vector<float> blurred_;       // the block's output, side by side
    std::vector<float> state_;         // the columns' two previous outputs of each term
    std::vector<float> threeColumns_;  // BlurThree's rings of rows, its columns' state and rows
};

}  // namespace zorvik
