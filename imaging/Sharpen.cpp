#include "imaging/Sharpen.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace zorvik {

namespace {

// The blurs are binomial, [1 2 1] and [1 4 6 4 1]: their taps sum to 4 and
// 16, so that the blur of both passes is a shift by 4 or 8 bits.

// Luma with the weights of BT.601 in 256ths (77 + 150 + 29 = 256).
inline int32_t Luma(const uint8_t* bgr) { return (29 * bgr[0] + 150 * bgr[1] + 77 * bgr[2] + 128) >> 8; }

inline uint8_t Clamp255(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// The blur down of one row, from the rows of the blur across above and
// below it; plain loops the compiler turns into vector code.
void BlurDown3(const int32_t* const rows[], std::size_t width, int32_t* __restrict out)
{
    const int32_t* __restrict r0 = rows[0];
    const int32_t* __restrict r1 = rows[1];
    const int32_t* __restrict r2 = rows[2];
    for (std::size_t x = 0; x < width; ++x)
        out[x] = r0[x] + 2 * r1[x] + r2[x];
}

void BlurDown5(const int32_t* const rows[], std::size_t width, int32_t* __restrict out)
{
    const int32_t* __restrict r0 = rows[0];
    const int32_t* __restrict r1 = rows[1];
    const int32_t* __restrict r2 = rows[2];
    const int32_t* __restrict r3 = rows[3];
    const int32_t* __restrict r4 = rows[4];
    for (std::size_t x = 0; x < width; ++x)
        out[x] = r0[x] + 4 * r1[x] + 6 * r2[x] + 4 * r3[x] + r4[x];
}

}  // namespace

void Sharpen(Bitmap& picture, const UnsharpMask& mask)
{
    const int32_t w = picture.Width();
    const int32_t h = picture.Height();
    if (w < 3 || h < 3 || mask.amount <= 0 || picture.GetPixelFormat() != PixelFormat::pf24bit)
        return;
    const int32_t radius = mask.radius >= 2 ? 2 : 1;
    const int32_t shift = radius == 2 ? 8 : 4;  // both passes
    const int32_t ring = 2 * radius + 1;
    const std::size_t width = static_cast<std::size_t>(w);

    // The luma and its blur across of the rows the blur down needs, in a
    // ring of 2 * radius + 1 rows: each is made from a row before that row
    // is sharpened, and the memory stays a few rows whatever the size.
    std::vector<int32_t> luma(width * static_cast<std::size_t>(ring));
    std::vector<int32_t> across(luma.size());
    std::vector<int32_t> line(width + 2 * static_cast<std::size_t>(radius));
    const auto slot = [&](int32_t row) { return static_cast<std::size_t>(row % ring) * width; };
    const auto prepare = [&](int32_t y) {
        const uint8_t* row = picture.ScanLine(y);
        int32_t* l = luma.data() + slot(y);
        for (std::size_t x = 0; x < width; ++x)
            l[x] = Luma(row + 3 * x);
        // Edges repeat their last pixel.
        std::fill_n(line.begin(), radius, l[0]);
        std::copy_n(l, width, line.begin() + radius);
        std::fill_n(line.begin() + radius + w, radius, l[width - 1]);
        int32_t* a = across.data() + slot(y);
        if (radius == 1)
            for (std::size_t x = 0; x < width; ++x)
                a[x] = line[x] + 2 * line[x + 1] + line[x + 2];
        else
            for (std::size_t x = 0; x < width; ++x)
                a[x] = line[x] + 4 * line[x + 1] + 6 * line[x + 2] + 4 * line[x + 3] + line[x + 4];
    };
    for (int32_t y = 0; y < radius && y < h; ++y)
        prepare(y);

    const int32_t half = 1 << (shift - 1);
    std::vector<int32_t> blurred(width);
    std::vector<int32_t> delta(width);
    for (int32_t y = 0; y < h; ++y) {
        if (y + radius < h)
            prepare(y + radius);
        // Rows above and below the picture repeat its first and last.
        const int32_t* rows[5];
        for (int32_t k = -radius; k <= radius; ++k)
            rows[k + radius] = across.data() + slot(std::clamp(y + k, 0, h - 1));
        const int32_t* l = luma.data() + slot(y);
        if (radius == 1)
            BlurDown3(rows, width, blurred.data());
        else
            BlurDown5(rows, width, blurred.data());
        for (std::size_t x = 0; x < width; ++x) {
            const int32_t difference = l[x] - ((blurred[x] + half) >> shift);
            // Rounded half away from zero, so that light and dark edges are
            // lifted alike; differences up to the threshold are left alone.
            const int32_t magnitude = (std::abs(difference) * mask.amount + 128) >> 8;
            const int32_t kept = std::abs(difference) > mask.threshold ? magnitude : 0;
            delta[x] = difference < 0 ? -kept : kept;
        }
        uint8_t* row = picture.ScanLine(y);
        for (std::size_t x = 0; x < width; ++x) {
            uint8_t* pixel = row + 3 * x;
            pixel[0] = Clamp255(pixel[0] + delta[x]);
            pixel[1] = Clamp255(pixel[1] + delta[x]);
            pixel[2] = Clamp255(pixel[2] + delta[x]);
        }
    }
}

}  // namespace zorvik
