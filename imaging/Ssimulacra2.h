// SSIMULACRA 2.1, a score of how much a distorted picture looks like its
// original: 100 for the same pixels, 90 and above where the difference is
// not seen, 85 "excellent", 80 "very high", 70 "high", 50 "medium", 30 "low",
// below 0 for very strong distortion. The original is the reference: the
// score is not symmetric.
//
// Computed from the metric's published definition with IEEE single and double
// precision operations in a fixed order, each rounded as the standard says
// (fused multiply-adds rounded once on every vector target, our own
// elementary functions, sums in an order no vector's width changes), so that
// a score is the same to the bit on every machine.
#pragma once

#include "platform/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zorvik {

enum class ChannelOrder { Bgr, Rgb };

// 8-bit sRGB pixels of three bytes: row y starts at first + y * rowDistance,
// and rowDistance may have either sign.
struct PixelView {
    const uint8_t* first = nullptr;
    std::ptrdiff_t rowDistance = 0;
    int width = 0;
    int height = 0;
    ChannelOrder order = ChannelOrder::Bgr;
};

// Pictures of different sizes raise std::invalid_argument. A picture under
// 8 pixels on a side scores 100, as the metric has it (it has no scale to
// measure on).
double Ssimulacra2(const PixelView& original, const PixelView& distorted);

// Scores copies of one original: the original's own planes are made once,
// and the memory of one score is kept for the next (a quality search's
// tries). Each score is the one Ssimulacra2() gives, to the bit.
class Ssimulacra2Original {
public:
    explicit Ssimulacra2Original(const PixelView& original);
    ~Ssimulacra2Original();
    Ssimulacra2Original(Ssimulacra2Original&&) noexcept;
    Ssimulacra2Original& operator=(Ssimulacra2Original&&) noexcept;

    // A distorted copy of another size raises std::invalid_argument.
    double Score(const PixelView& distorted);

private:
    struct Planes;
    std::unique_ptr<Planes> planes_;
};

// Both 24-bit, else std::invalid_argument.
double Ssimulacra2(const Bitmap& original, const Bitmap& distorted);

}  // namespace zorvik
