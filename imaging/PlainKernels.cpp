#include "imaging/PlainKernels.h"

namespace zorvik {

void HorizontalRowPlain(const uint8_t* source, const PlainTaps& taps, int first, int last, uint8_t* out)
{
    const int n = taps.count;
    const int32_t* offset = taps.offsets.data() + static_cast<std::size_t>(first) * n;
    const int32_t* weight = taps.weights.data() + static_cast<std::size_t>(first) * n;
    for (int x = first; x < last; ++x, offset += n, weight += n, out += 3) {
        int32_t blue = 0, green = 0, red = 0;
        for (int t = 0; t < n; ++t) {
            const uint8_t* pixel = source + offset[t];
            blue += weight[t] * pixel[0];
            green += weight[t] * pixel[1];
            red += weight[t] * pixel[2];
        }
        out[0] = ClampToByte(blue);
        out[1] = ClampToByte(green);
        out[2] = ClampToByte(red);
    }
}

void VerticalRowPlain(const uint8_t* const* rows, const int32_t* weights, int count, std::size_t bytes,
                      uint8_t* __restrict out)
{
    constexpr int Block = PlainBlockBytes;
    for (std::size_t at = 0; at < bytes; at += Block) {
        int32_t acc[Block] = {};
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
