// CMYK and YCCK JPEGs made blue, green, red: libjpeg hands such pictures over
// as CMYK samples, which become three samples a row at a time.
#pragma once

#include <cstdint>
#include <functional>

namespace zorvik {

// Turns a row of `width` CMYK samples into blue, green, red; `inverted` for
// Adobe's files, where 0 is full ink.
using CmykRowConverter =
    std::function<void(const uint8_t* cmyk, uint8_t* bgr, unsigned width, bool inverted)>;

// The plain conversion, ink times black, used when no colour profile says
// otherwise: each of blue, green, red is (255 - ink) x (255 - black) / 255,
// rounded, with the inks of an Adobe file read inverted.
void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, unsigned width, bool adobeInverted);

}  // namespace zorvik
