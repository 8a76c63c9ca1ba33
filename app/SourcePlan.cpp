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
            whole_ = whole_ || !format.OriginalCut();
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

CutRect SourcePlan::FormatWindow(const OutputFormat& format, const Bitmap& source) const
{
    if (whole_)
        return CutWindow(format.shape, format.cut, source);
    return {0, 0, source.Width(), source.Height()};
}

}  // namespace zorvik
