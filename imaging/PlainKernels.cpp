/*
 * Weighted sums in 32-bit integers, started at the bias and narrowed to bytes only at the end,
 * first across a row's pixels, then down a column of rows.
 */
#include "imaging/PlainKernels.h"

namespace zorvik {

void HorizontalRowPlain(const uint8_t* source, const FlatTaps& taps, int first, int last, uint8_t* out,
                        int32_t bias)
{
    const int32_t* sources = taps.sources.data();
    const int32_t* weights = taps.weights.data();
    // `out` receives column `first` at its start, not at 3 * first.
    for (int x = first; x < last; ++x, out += 3) {
        int32_t blue = bias, green = bias, red = bias;
        // Column x owns taps begin[x] up to begin[x + 1], so `begin` needs an entry at `last` too.
        for (int32_t t = taps.begin[x]; t < taps.begin[x + 1]; ++t) {
            const uint8_t* pixel = source + 3 * sources[t];
            blue += weights[t] * pixel[0];
            green += weights[t] * pixel[1];
            red += weights[t] * pixel[2];
        }
        out[0] = ClampToByte(blue);
        out[1] = ClampToByte(green);
        out[2] = ClampToByte(red);
    }
}

void VerticalRowPlain(const uint8_t* const* rows, const int32_t* weights, int count, std::size_t bytes,
                      uint8_t* __restrict out, int32_t bias)
{
    constexpr int Block = PlainBlockBytes;
    // Whole blocks only: 100 bytes would still read and write 128.
    for (std::size_t at = 0; at < bytes; at += Block) {
        int32_t acc[Block];
        for (int k = 0; k < Block; ++k)
            acc[k] = bias;
        for (int c = 0; c < count; ++c) {
            const uint8_t* __restrict row = rows[c] + at;
            const int32_t weight = weights[c];
            for (int k = 0; k < Block; ++k)
                acc[k] += weight * row[k];
        }
        for (int k = 0; k < Block; ++k)
            out[at + k] = ClampToByte(acc[k]);
    }
}

}  // namespace zorvik
