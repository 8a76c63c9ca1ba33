/*
 * Converts CMYK rows to blue, green, red in integer arithmetic; Adobe samples already are the
 * complements the product needs, so they are multiplied as they stand.
 */
#include "codecs/JpegCmyk.h"

namespace zorvik {

namespace {

// x * y / 255 rounded to nearest, exact for 0..255.
inline uint8_t MulDiv255(unsigned x, unsigned y)
{
    // For 200 x 100, t is 20128 and t >> 8 is 78; 20206 >> 8 gives 78, as 78.43 rounds.
    const unsigned t = x * y + 128;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

}  // namespace

void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, unsigned width, bool adobeInverted)
{
    for (unsigned x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        if (adobeInverted) {
            bgr[0] = MulDiv255(cmyk[2], cmyk[3]);
            bgr[1] = MulDiv255(cmyk[1], cmyk[3]);
            bgr[2] = MulDiv255(cmyk[0], cmyk[3]);
        } else {
            bgr[0] = MulDiv255(255u - cmyk[2], 255u - cmyk[3]);
            bgr[1] = MulDiv255(255u - cmyk[1], 255u - cmyk[3]);
            bgr[2] = MulDiv255(255u - cmyk[0], 255u - cmyk[3]);
        }
    }
}

}  // namespace zorvik
