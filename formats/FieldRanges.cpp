#include "formats/FieldRanges.h"

#include "formats/FormatRendering.h"
#include "platform/SysUtils.h"

namespace zorvik {

bool WidthOutOfRange(const TZKFormatFrame& frame) { return frame.Enabled() && frame.LongSide() < 1; }

bool QualityOutOfRange(const TZKFormatFrame& frame)
{
    // The quality's value is bounded at 100, so the text is read again.
    const std::string& text = frame.JpegQuality().Text;
    if (!frame.Enabled() || text.empty())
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
