#include "imaging/Sharpen.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace zorvik {

namespace {

// The binomial taps of each radius; they sum to 4 and 16, so the blur of
// both passes is a shift by 4 or 8 bits.
constexpr int32_t Taps1[] = {1, 2, 1};
constexpr int32_t Taps2[] = {1, 4, 6, 4, 1};

// Luma with the weights of BT.601 in 256ths (77 + 150 + 29 = 256).
inline int32_t Luma(const uint8_t* bgr) { return (29 * bgr[0] + 150 * bgr[1] + 77 * bgr[2] + 128) >> 8; }

inline uint8_t Clamp255(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

void Sharpen(Bitmap& picture, const UnsharpMask& mask)
{
    const int32_t w = picture.Width();
    const int32_t h = picture.Height();
    if (w < 3 || h < 3 || mask.amount <= 0 || picture.GetPixelFormat() != PixelFormat::pf24bit)
        return;
    const int32_t radius = mask.radius >= 2 ? 2 : 1;
    const int32_t* taps = radius == 2 ? Taps2 : Taps1;
    const int32_t shift = radius == 2 ? 8 : 4;  // both passes
    const std::size_t stride = static_cast<std::size_t>(w);

    std::vector<int32_t> luma(stride * static_cast<std::size_t>(h));
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = picture.ScanLine(y);
        for (int32_t x = 0; x < w; ++x)
            luma[y * stride + x] = Luma(row + 3 * x);
    }

    // Across, then down; the edges repeat their last pixel.
    std::vector<int32_t> across(luma.size());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            int32_t sum = 0;
            for (int32_t k = -radius; k <= radius; ++k)
                sum += taps[k + radius] * luma[y * stride + std::clamp(x + k, 0, w - 1)];
            across[y * stride + x] = sum;
        }

    const int32_t half = 1 << (shift - 1);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = picture.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            int32_t sum = 0;
            for (int32_t k = -radius; k <= radius; ++k)
                sum += taps[k + radius] * across[std::clamp(y + k, 0, h - 1) * stride + x];
            const int32_t blurred = (sum + half) >> shift;
            const int32_t difference = luma[y * stride + x] - blurred;
            if (std::abs(difference) <= mask.threshold)
                continue;
            // Rounded half away from zero, so that light and dark edges are
            // lifted alike.
            const int32_t scaled = difference * mask.amount;
            const int32_t delta = (scaled + (scaled >= 0 ? 128 : -128)) / 256;
            if (delta == 0)
                continue;
            uint8_t* pixel = row + 3 * x;
            pixel[0] = Clamp255(pixel[0] + delta);
            pixel[1] = Clamp255(pixel[1] + delta);
            pixel[2] = Clamp255(pixel[2] + delta);
        }
    }
}

}  // namespace zorvik
