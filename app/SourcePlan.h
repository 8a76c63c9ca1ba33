// What loading one file makes of its picture, decided before a pixel is
// decoded: from the formats, whether the loader keeps the whole upright
// picture or the one 4:3 (3:4) top-left window they all share; from the
// picture's size, the JPEG decoding scale, the part the loader keeps and each
// format's window of it. Every size of a file's job comes from here.
#pragma once

#include "formats/Framing.h"
#include "formats/OutputFormat.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <vector>

namespace zorvik {

// The JPEG decoding scale (0 full size, 1 half, 2 quarter, 3 eighth) that
// still leaves a window's long side `framedLongSide` at least
// `requestedSize`. A requested size of 0 or less decodes at full size.
int ChooseScaleLevel(int32_t framedLongSide, int32_t requestedSize);

class SourcePlan {
public:
    explicit SourcePlan(const std::vector<OutputFormat>& formats);

    // The plan of formats that all take the original cut, the largest long
    // side being `requestedSize`.
    static SourcePlan Original(int32_t requestedSize);

    // Whether the loader keeps the whole upright picture, for formats that
    // cut other windows than the original 4:3 top-left one; otherwise it cuts
    // that window once for all of them.
    bool Whole() const { return whole_; }

    // The long side that the 4:3 window of the decoded picture keeps for
    // every format, as a reader's own reduction and the memory estimate
    // measure it: a square window's long side can be three quarters of the
    // 4:3 one, every other shape's is at least as long.
    int32_t RequestedSize() const { return requestedSize_; }

    // The JPEG decoding scale of a width x height picture (either way up:
    // a window's long side is the same turned) that serves every format.
    int ScaleLevel(int32_t width, int32_t height) const;

    // What the loader keeps of the upright width x height picture: the whole
    // of it, or its 4:3 (3:4) window at the top left.
    CutRect KeptWindow(int32_t width, int32_t height) const;

    // The window of `format` (one that produces a copy) in what the loader
    // kept: the whole of it when that is the format's window already.
    CutRect FormatWindow(const OutputFormat& format, const Bitmap& source) const;

private:
    SourcePlan() = default;

    // The producing formats' shapes and long sides, for the scale of a
    // whole picture.
    struct Need {
        Shape shape;
        int32_t longSide;
    };
    bool whole_ = false;
    int32_t requestedSize_ = 0;
    std::vector<Need> needs_;
};

}  // namespace zorvik
