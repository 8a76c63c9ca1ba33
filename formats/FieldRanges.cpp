#include "formats/FieldRanges.h"

#include "formats/FormatSettings.h"
#include "platform/Bitmap.h"
#include "formats/FormatRendering.h"
#include "platform/SysUtils.h"

namespace zorvik {

int32_t MaxLongSideWithCorners(Shape shape)
{
    // Bytes of the doubled picture, as Bitmap holds it: padded rows.
    const auto doubledBytes = [shape](int64_t longSide) {
        return PaddedRowBytes(2 * longSide * 3) * 2 *
               int64_t{ShapeShortSide(shape, static_cast<int32_t>(longSide))};
    };
    int32_t low = 1, high = MaxLongSide;  // the largest that fits lies in [low, high]
    while (low < high) {
        const int32_t middle = low + (high - low + 1) / 2;
        if (doubledBytes(middle) <= MaxPictureBufferBytes)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

bool WidthOutOfRange(const TZKFormatFrame& frame)
{
    if (!frame.Enabled())
        return false;
    return frame.LongSide() < 1 ||
           (frame.CornersOn() && frame.LongSide() > MaxLongSideWithCorners(frame.ShapeOption()));
}

bool QualityOutOfRange(const TZKFormatFrame& frame)
{
    // The quality's value is bounded at 100, so the text is read again.
    const std::string& text = frame.JpegQuality().Text;
    if (!frame.Enabled() || text.empty() || frame.QualityAim() != LookAim::Off)
        return false;
    const int32_t quality = StrToIntDef(text, -1);
    return quality < 0 || quality > 100;
}

CaptionCut CaptionCutOff(const TZKFormatFrame& frame)
{
    const OutputFormat format = frame.Format();
    if (!format.Produces() || format.caption.empty())
        return CaptionCut::None;
    if (CaptionCutOff(format, format.longSide, format.shortSide))
        return CaptionCut::Always;
    return CaptionCutOff(format, format.shortSide, format.longSide) ? CaptionCut::Upright : CaptionCut::None;
}

}  // namespace zorvik
