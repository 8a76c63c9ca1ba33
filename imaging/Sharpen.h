// An unsharp mask for reduced pictures: the luma's difference from a small
// binomial blur, scaled and added to the three channels alike (no colour
// fringes), in integers, so that every machine and thread gives the same
// bytes.
#pragma once

#include "platform/Bitmap.h"

#include <cstdint>

namespace zorvik {

struct UnsharpMask {
    int32_t amount = 0;     // how much of the difference is added, in 256ths
    int32_t radius = 1;     // 1: the 3-tap blur [1 2 1]; 2: the 5-tap [1 4 6 4 1]
    int32_t threshold = 0;  // luma differences up to this are left alone (noise, flat areas)
};

// Sharpens a 24-bit picture in place; a picture with a side below 3 is left
// as it is.
void Sharpen(Bitmap& picture, const UnsharpMask& mask);

}  // namespace zorvik
