#include "formats/FormatRendering.h"

#include "codecs/MyJpeg.h"
#include "formats/ByteBudgetLook.h"
#include "formats/OutputKind.h"
#include "imaging/FineResample.h"
#include "imaging/Sharpen.h"
#include "imaging/ZorvikProcs.h"
#include "platform/AtomicFile.h"
#include "platform/Colors.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

namespace zorvik {

namespace {

constexpr int32_t CaptionHeightDivisor = 8;
constexpr long MinCaptionPoints = 9;
constexpr long MaxCaptionPoints = 24;
std::atomic<double> pixelsPerInch{96.0};
constexpr int32_t CornerEllipseDivisor = 6;
// Corners are drawn at twice the output size and reduced with the picture,
// which smooths their edge.
constexpr int32_t CornerWorkingScale = 2;

int32_t PointsToPixels(long points)
{
    return static_cast<int32_t>(std::lround(points * pixelsPerInch.load() / 72.0));
}

// A copy of `picture` in which everything outside the rounded rectangle of
// the platform's region (0, 0, W + 1, H + 1, W div 6, H div 6) has the corner
// colour. The region reaches one pixel past the bitmap on the right and at
// the bottom because the region excludes those edges.
Bitmap RoundOffCorners(const Bitmap& picture, TColor cornerColor)
{
    const int32_t w = picture.Width();
    const int32_t h = picture.Height();
    Bitmap corner(w, h);

    const uint32_t rgb = ColorToRGB(cornerColor);
    const uint8_t bgr[3] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                            static_cast<uint8_t>(rgb)};
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = corner.ScanLine(y);
        for (int32_t x = 0; x < w; ++x)
            std::memcpy(row + 3 * x, bgr, 3);
    }

    const int32_t right = w + 1;
    const int32_t bottom = h + 1;
    for (int32_t y = 0; y < h; ++y) {
        const PixelSpan span =
            RoundRectRowSpan(y, right, bottom, w / CornerEllipseDivisor, h / CornerEllipseDivisor);
        const int32_t last = std::min(span.last, w);
        if (span.first < last)
            std::memcpy(corner.ScanLine(y) + 3 * span.first, picture.ScanLine(y) + 3 * span.first,
                        3 * static_cast<std::size_t>(last - span.first));
    }
    return corner;
}

void SaveAsJpeg(const Bitmap& picture, int32_t quality, const std::string& path)
{
    TJpegImage jpeg;
    // Otherwise the object keeps its own default of 90; the quality was
    // capped at 100 when typed.
    if (quality > 0)
        jpeg.Quality = static_cast<uint8_t>(std::min(quality, 100));
    jpeg.Assign(picture);
    jpeg.Comment = OutputComment;
    jpeg.SaveToFile(path);
}

}  // namespace

void SetCaptionPixelsPerInch(double value)
{
    if (value > 0)
        pixelsPerInch = value;
}

double CaptionPixelsPerInch() { return pixelsPerInch; }

int32_t CaptionEmHeight(int32_t pictureHeight)
{
    const int32_t em = pictureHeight / CaptionHeightDivisor;
    // lround takes halves away from zero.
    const long points = std::lround(em * 72.0 / pixelsPerInch.load());
    if (points < MinCaptionPoints)
        return PointsToPixels(MinCaptionPoints);
    if (points > MaxCaptionPoints)
        return PointsToPixels(MaxCaptionPoints);
    return em;
}

bool CaptionCutOff(const OutputFormat& format, int32_t width, int32_t height)
{
    if (format.caption.empty() || width <= 0 || height <= 0)
        return false;
    const int32_t scale = format.corners ? CornerWorkingScale : 1;
    // The one-pixel outline reaches half a pixel past the glyphs.
    return CaptionRight(format.caption, height * scale) + 0.5 > width * scale;
}

bool InsideRoundRect(int32_t x, int32_t y, int32_t right, int32_t bottom, int32_t ellipseWidth,
                     int32_t ellipseHeight)
{
    if (x < 0 || y < 0 || x >= right || y >= bottom)
        return false;
    const double rx = std::min(ellipseWidth, right) / 2.0;
    const double ry = std::min(ellipseHeight, bottom) / 2.0;
    if (rx <= 0 || ry <= 0)
        return true;
    const double px = x + 0.5;
    const double py = y + 0.5;
    double dx = 0;
    if (px < rx)
        dx = rx - px;
    else if (px > right - rx)
        dx = px - (right - rx);
    double dy = 0;
    if (py < ry)
        dy = ry - py;
    else if (py > bottom - ry)
        dy = py - (bottom - ry);
    return (dx / rx) * (dx / rx) + (dy / ry) * (dy / ry) <= 1.0;
}

PixelSpan RoundRectRowSpan(int32_t y, int32_t right, int32_t bottom, int32_t ellipseWidth,
                           int32_t ellipseHeight)
{
    if (y < 0 || y >= bottom || right <= 0)
        return {};
    const auto inside = [&](int32_t x) {
        return InsideRoundRect(x, y, right, bottom, ellipseWidth, ellipseHeight);
    };

    // A first guess from the ellipse, then settled on InsideRoundRect's own
    // answer so that both never disagree on a boundary pixel.
    int32_t first = 0;
    const double rx = std::min(ellipseWidth, right) / 2.0;
    const double ry = std::min(ellipseHeight, bottom) / 2.0;
    if (rx > 0 && ry > 0) {
        const double py = y + 0.5;
        const double dy = py < ry ? ry - py : (py > bottom - ry ? py - (bottom - ry) : 0.0);
        const double t = std::max(0.0, 1.0 - (dy / ry) * (dy / ry));
        const double guess = std::ceil(rx - rx * std::sqrt(t) - 0.5);
        first = static_cast<int32_t>(std::clamp(guess, 0.0, static_cast<double>(right)));
    }
    while (first > 0 && inside(first - 1))
        --first;
    while (first < right && !inside(first))
        ++first;
    if (first >= right)
        return {};

    // The shape is symmetric about right / 2: pixel x mirrors right - 1 - x.
    int32_t last = std::max(first + 1, right - first);
    while (last > first + 1 && !inside(last - 1))
        --last;
    while (last < right && inside(last))
        ++last;
    return {first, last};
}

CopySize FormatCopySize(const OutputFormat& format, int32_t width, int32_t height)
{
    if (format.enlarge == Enlarge::No && std::max(width, height) < format.longSide)
        return {width, height, true};
    const bool landscape = width > height;
    // A copy kept as the picture takes its short side from the picture.
    const int32_t shortSide =
        format.shape == Shape::Picture ? PictureShortSide(format.longSide, width, height) : format.shortSide;
    return {landscape ? format.longSide : shortSide, landscape ? shortSide : format.longSide, false};
}

namespace {

// The format's resampler: the design's, or the fine one for both passes of
// a copy with corners as for one without.
void Resample(const OutputFormat& format, const Bitmap& source, Bitmap& dest)
{
    if (format.resample == Resampling::Fine)
        ResampleBitmapFine(source, dest);
    else
        ResampleBitmap(source, dest);
}

void Resample(const OutputFormat& format, Bitmap& source, Bitmap& dest)
{
    if (format.resample == Resampling::Fine) {
        if (source.GetPixelFormat() != PixelFormat::pf24bit)
            source.SetPixelFormat(PixelFormat::pf24bit);
        ResampleBitmapFine(std::as_const(source), dest);
    } else {
        ResampleBitmap(source, dest);
    }
}

}  // namespace

Bitmap RenderFormatPicture(const OutputFormat& format, const Bitmap& source)
{
    if (!format.Produces())
        return Bitmap();

    const CopySize size = FormatCopySize(format, source.Width(), source.Height());
    if (size.ownSize && (size.width <= 0 || size.height <= 0))
        return Bitmap();
    const int32_t w = size.width;
    const int32_t h = size.height;

    if (!format.corners) {
        // At its own size the window is the copy: resizing it to itself
        // could only soften it.
        Bitmap working = size.ownSize ? source : Bitmap(w, h);
        if (!size.ownSize)
            Resample(format, source, working);
        if (format.sharpening != Sharpening::Off)
            Sharpen(working, MaskFor(format.sharpening, false));
        DrawCopyrightText(working, format.caption, h);
        return working;
    }

    Bitmap working(w * CornerWorkingScale, h * CornerWorkingScale);
    Resample(format, source, working);
    if (format.sharpening != Sharpening::Off)
        Sharpen(working, MaskFor(format.sharpening, true));
    Bitmap corner = RoundOffCorners(working, format.cornerColor);
    // After the corners, so that the caption covers the corner colour where
    // it reaches into the lower left corner.
    DrawCopyrightText(corner, format.caption, corner.Height());
    working.SetSize(w, h);
    Resample(format, corner, working);
    return working;
}

SavedPicture SaveFormatPicture(const OutputFormat& format, const Bitmap& source, const std::string& path,
                               const KeptMetadata& kept)
{
    return SaveFormatPicture(
        format, source, [&path](int32_t, int32_t) { return path; }, kept);
}

SavedPicture SaveFormatPicture(const OutputFormat& format, const Bitmap& source, const CopyPathOf& pathOf,
                               const KeptMetadata& kept)
{
    SavedPicture saved;
    if (!format.Produces())
        return saved;

    const Bitmap picture = RenderFormatPicture(format, source);
    if (picture.Empty() && format.enlarge == Enlarge::No)
        return saved;  // nothing of the shape to copy at the picture's own size
    const std::string path = pathOf(picture.Width(), picture.Height());
    saved.written = true;
    saved.captionCut = CaptionCutOff(format, picture.Width(), picture.Height());
    saved.quality = EffectiveQuality(format.kind, format.quality);
    const bool ownMarkers = format.keep != KeepMetadata::None || !format.comment;
    const bool searched = format.maxBytes > 0 || format.lookAim != LookAim::Off;
    if (format.kind == OutputKind::Jpeg && !searched && format.jpegCoding == JpegCoding::Baseline &&
        !ownMarkers) {
        // The original way, vendor codec included, byte for byte.
        SaveAsJpeg(picture, format.quality, path);
        return saved;
    }

    const MetadataBlocks metadata = MetadataBlocksFor(kept, format.keep);
    const std::string comment = format.comment ? OutputComment : "";
    std::string bytes;
    if (searched) {
        BudgetChoice choice = EncodeAtChosenQuality(format, picture, comment, metadata);
        saved.quality = choice.quality;
        saved.overBudget = !choice.fits;
        saved.lookShort = choice.lookShort;
        saved.lowQuality = LowQualityChosen(format, choice);
        saved.searched = true;
        saved.score = choice.score;
        saved.encodes = choice.encodes;
        bytes = std::move(choice.bytes);
    } else {
        bytes = EncodePicture(picture, format.kind, saved.quality, comment, metadata, format.jpegCoding);
    }
    saved.bytes = bytes.size();
    WriteFileAtomically(path, bytes);
    return saved;
}

}  // namespace zorvik
