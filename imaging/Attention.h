// Where a viewer looks: the window of a given size that holds the most of
// what draws the eye (edges, strong colour, skin), found on a reduced copy
// of the picture. No model, only these named measures, in integers, so the
// same picture always gives the same window.
#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace zorvik {

// The long side of the reduced copy the measures are taken on, at most.
inline constexpr int32_t AttentionMapSide = 256;

// The interest of each pixel of the reduced copy, row after row, and its
// size; `scale` is how many pixels of the picture one of it stands for, on
// each side.
struct AttentionMap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t scale = 1;
    std::vector<int32_t> interest;
};

// The map of a 24-bit picture: each `scale` x `scale` block averaged (from
// a grid of at most 4 x 4 of its pixels), then scored as the sum of its edge
// energy (the luma's Laplacian), its saturation and a fixed weight for a
// skin-like colour, the last two where they stand out from the
// surroundings (a sky, a lawn or a sand-coloured wall is the ground).
AttentionMap MapAttention(const Bitmap& picture);

// The top-left corner of the `cutWidth` x `cutHeight` window of the picture
// that holds the most interest; among windows within a few percent of the
// best along each axis, the middle one, so that the subject is centred
// rather than pushed against an edge. (0, 0) when the window is the whole
// picture or larger.
std::pair<int32_t, int32_t> AttentionWindow(const Bitmap& picture, int32_t cutWidth, int32_t cutHeight);

}  // namespace zorvik
