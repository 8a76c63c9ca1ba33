// What loading one file makes of its picture, decided before a pixel is
// decoded: from the formats, whether the loader keeps the whole upright
// picture (or the part round every format's window) or the one 4:3 (3:4)
// top-left window they all share; from the picture's size, the JPEG decoding
// scale, the part the loader keeps and each format's window of it. Every
// size of a file's job comes from here.
#pragma once

#include "formats/Framing.h"
#include "formats/OutputFormat.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zorvik {

// The JPEG decoding scale (0 full size, 1 half, 2 quarter, 3 eighth) that
// still leaves a window's long side `framedLongSide` at least
// `requestedSize`. A requested size of 0 or less decodes at full size.
int ChooseScaleLevel(int32_t framedLongSide, int32_t requestedSize);

// Where the loader's picture lies in the upright picture at the decoding
// scale: that picture's size, and the part of it kept.
struct SourceFrame {
    int32_t width = 0;
    int32_t height = 0;
    CutRect kept;
};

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

    // The part of the upright width x height picture that holds every
    // producing format's window: the 4:3 window the loader keeps for formats
    // of the original cut; for others the smallest rectangle round their
    // windows, the whole picture when one of them takes the attention cut,
    // whose window depends on every pixel.
    CutRect SharedWindow(int32_t width, int32_t height) const;

    // This plan for a source kept as `frame` says (LoadSource gives it):
    // FormatWindow finds each window in that part of the picture.
    SourcePlan Framed(const SourceFrame& frame) const;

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
    bool attention_ = false;  // a producing format takes the attention cut
    int32_t requestedSize_ = 0;
    std::vector<Need> needs_;
    // The producing formats' shapes and cuts, for their windows.
    std::vector<std::pair<Shape, Cut>> windows_;
    std::optional<SourceFrame> frame_;
};

}  // namespace zorvik
