#include "app/SourcePlan.h"

#include "imaging/FineResample.h"

#include <algorithm>

namespace zorvik {

int ChooseScaleLevel(int32_t framedLongSide, int32_t requestedSize)
{
    if (requestedSize <= 0)
        return 0;
    const int32_t q = framedLongSide / requestedSize;
    if (q <= 1)
        return 0;
    if (q <= 3)
        return 1;
    if (q <= 7)
        return 2;
    return 3;
}

SourcePlan::SourcePlan(const std::vector<OutputFormat>& formats)
{
    for (const OutputFormat& format : formats)
        if (format.Produces()) {
            needs_.push_back({format.shape, format.longSide});
            windows_.emplace_back(format.shape, format.cut);
            whole_ = whole_ || !format.OriginalCut();
            attention_ = attention_ || format.cut == Cut::Attention;
        }
    for (const OutputFormat& format : formats) {
        if (!format.enabled || format.longSide <= 0)
            continue;
        const int32_t size = whole_ && format.shape == Shape::Square
                                 ? static_cast<int32_t>((int64_t{format.longSide} * 4 + 2) / 3)
                                 : format.longSide;
        requestedSize_ = std::max(requestedSize_, size);
    }
    // Fine copies (beyond the original design) ask the decoder for more
    // pixels when every copy of the file is fine; beside a copy of the
    // design's the decode stays the design's, whose bytes depend on it.
    const auto fine = [](const OutputFormat& format) { return format.resample == Resampling::Fine; };
    if (!needs_.empty() && std::all_of(formats.begin(), formats.end(), [&](const OutputFormat& format) {
            return !format.Produces() || fine(format);
        })) {
        requestedSize_ = FineDecodeSize(requestedSize_);
        for (Need& need : needs_)
            need.longSide = FineDecodeSize(need.longSide);
    }
}

SourcePlan SourcePlan::Original(int32_t requestedSize)
{
    SourcePlan plan;
    plan.requestedSize_ = requestedSize;
    return plan;
}

int SourcePlan::ScaleLevel(int32_t width, int32_t height) const
{
    if (!whole_)
        return ChooseScaleLevel(ShapeFramedLongSide(Shape::Ratio4x3, width, height), requestedSize_);
    // Whole only when some format produces a copy: the level is one of theirs.
    int level = 3;
    for (const Need& need : needs_)
        level =
            std::min(level, ChooseScaleLevel(ShapeFramedLongSide(need.shape, width, height), need.longSide));
    return level;
}

CutRect SourcePlan::KeptWindow(int32_t width, int32_t height) const
{
    if (whole_)
        return {0, 0, width, height};
    const auto [cutWidth, cutHeight] = ShapeCutSize(Shape::Ratio4x3, width, height);
    return PlacedWindow(Cut::TopLeft, width, height, cutWidth, cutHeight);
}

namespace {

// The window of the shape and cut (not the attention cut) in a width x
// height picture, as CutWindow finds it.
CutRect PlacedShapeWindow(Shape shape, Cut cut, int32_t width, int32_t height)
{
    const auto [cutWidth, cutHeight] = ShapeCutSize(shape, width, height);
    return PlacedWindow(cut, width, height, cutWidth, cutHeight);
}

}  // namespace

CutRect SourcePlan::SharedWindow(int32_t width, int32_t height) const
{
    if (!whole_ || attention_)
        return KeptWindow(width, height);
    int32_t left = width, top = height, right = 0, bottom = 0;
    for (const auto& [shape, cut] : windows_) {
        const CutRect window = PlacedShapeWindow(shape, cut, width, height);
        left = std::min(left, window.x);
        top = std::min(top, window.y);
        right = std::max(right, window.x + window.width);
        bottom = std::max(bottom, window.y + window.height);
    }
    if (right <= left || bottom <= top)
        return {0, 0, width, height};
    return {left, top, right - left, bottom - top};
}

SourcePlan SourcePlan::Framed(const SourceFrame& frame) const
{
    SourcePlan framed = *this;
    framed.frame_ = frame;
    return framed;
}

CutRect SourcePlan::FormatWindow(const OutputFormat& format, const Bitmap& source) const
{
    if (!whole_)
        return {0, 0, source.Width(), source.Height()};
    if (!frame_ || frame_->kept == CutRect{0, 0, frame_->width, frame_->height} ||
        format.cut == Cut::Attention)
        return CutWindow(format.shape, format.cut, source);
    // Found in the whole picture, as every size is, then moved into the part kept.
    CutRect window = PlacedShapeWindow(format.shape, format.cut, frame_->width, frame_->height);
    window.x -= frame_->kept.x;
    window.y -= frame_->kept.y;
    return window;
}

}  // namespace zorvik
