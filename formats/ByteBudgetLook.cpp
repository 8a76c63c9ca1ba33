#include "formats/ByteBudgetLook.h"

#include "codecs/AvifLibrary.h"
#include "codecs/WebpLibrary.h"
#include "imaging/Ssimulacra2.h"

#include <cstring>
#include <memory>
#include <optional>

namespace zorvik {

namespace {

// A copy that reaches its aim by less than a point ends the search: the
// scores of neighbouring qualities differ by about half a point to a point
// and wobble about as much, so a lower quality could gain no more than that,
// and the search saves one to two encodes of the five or six an exact
// answer takes (bench/RESULTS.md).
constexpr double LookScoreTolerance = 1.0;

// Where a look's search starts: near where photos reach the score, so that
// the curve is learnt from there.
int32_t FirstLookGuess(OutputKind kind, LookAim aim)
{
    // The mean qualities chosen for the ten benchmark photos at S, N and B
    // (bench/RESULTS.md), for low, normal and high.
    constexpr int32_t Jpeg[] = {58, 74, 88};
    constexpr int32_t Webp[] = {65, 83, 93};
    constexpr int32_t Avif[] = {53, 65, 83};
    const std::size_t at = aim == LookAim::Low ? 0 : (aim == LookAim::High ? 2 : 1);
    switch (kind) {
    case OutputKind::Webp: return Webp[at];
    case OutputKind::Avif: return Avif[at];
    case OutputKind::Jpeg: break;
    }
    return Jpeg[at];
}

Bitmap FromRows(const uint8_t* first, std::ptrdiff_t rowBytes, int width, int height)
{
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        std::memcpy(bitmap.ScanLine(y), first + y * rowBytes, 3 * static_cast<std::size_t>(width));
    return bitmap;
}

Bitmap DecodeWebpCopy(const std::string& encoded)
{
    int width = 0;
    int height = 0;
    uint8_t* bgr =
        WebPDecodeBGR(reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size(), &width, &height);
    if (!bgr)
        throw EInvalidGraphic("WebP copy could not be read back");
    const std::unique_ptr<uint8_t, void (*)(void*)> owner(bgr, WebPFree);
    return FromRows(bgr, 3L * width, width, height);
}

Bitmap DecodeAvifCopy(const std::string& encoded)
{
    const std::unique_ptr<avifDecoder, void (*)(avifDecoder*)> decoder(avifDecoderCreate(),
                                                                       avifDecoderDestroy);
    if (!decoder ||
        avifDecoderSetIOMemory(decoder.get(), reinterpret_cast<const uint8_t*>(encoded.data()),
                               encoded.size()) != AVIF_RESULT_OK ||
        avifDecoderParse(decoder.get()) != AVIF_RESULT_OK ||
        avifDecoderNextImage(decoder.get()) != AVIF_RESULT_OK)
        throw EInvalidGraphic("AVIF copy could not be read back");
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, decoder->image);
    rgb.format = AVIF_RGB_FORMAT_BGR;
    rgb.depth = 8;
    avifRGBImageAllocatePixels(&rgb);
    const std::unique_ptr<avifRGBImage, void (*)(avifRGBImage*)> pixels(&rgb, avifRGBImageFreePixels);
    if (avifImageYUVToRGB(decoder->image, &rgb) != AVIF_RESULT_OK)
        throw EInvalidGraphic("AVIF copy could not be read back");
    return FromRows(rgb.pixels, rgb.rowBytes, static_cast<int>(rgb.width), static_cast<int>(rgb.height));
}

PixelView View(const Bitmap& bitmap)
{
    return {bitmap.Empty() ? nullptr : bitmap.ScanLine(0), bitmap.RowDistance(), bitmap.Width(),
            bitmap.Height(), ChannelOrder::Bgr};
}

}  // namespace

Bitmap DecodeEncodedCopy(const std::string& encoded, OutputKind kind)
{
    switch (kind) {
    case OutputKind::Webp: return DecodeWebpCopy(encoded);
    case OutputKind::Avif: return DecodeAvifCopy(encoded);
    case OutputKind::Jpeg: break;
    }
    MemoryJpegInput input({reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size()});
    JpegWarnings warnings;
    Bitmap decoded = DecodeJpeg(input, {}, warnings);
    decoded.SetPixelFormat(PixelFormat::pf24bit);
    return decoded;
}

BudgetChoice EncodeAtChosenQuality(const OutputFormat& format, const Bitmap& picture,
                                   const std::string& comment, const MetadataBlocks& metadata)
{
    const bool look = format.lookAim != LookAim::Off;
    const QualitySearch search{
        .minQuality = std::max(format.minQuality, 1),
        .maxQuality = look ? 100 : EffectiveQuality(format.kind, format.quality),
        .maxBytes = format.maxBytes > 0 ? std::optional<int64_t>(format.maxBytes) : std::nullopt,
        .minScore = LookAimScore(format.lookAim),
        .firstGuess = look ? FirstLookGuess(format.kind, format.lookAim) : 0,
        .scoreTolerance = LookScoreTolerance};
    const auto encode = [&](int32_t quality) {
        return EncodePicture(picture, format.kind, quality, comment, metadata, format.jpegCoding);
    };
    // The picture's own planes are made once for all the tries.
    std::optional<Ssimulacra2Original> original;
    const auto score = [&](const std::string& bytes) {
        const Bitmap copy = DecodeEncodedCopy(bytes, format.kind);
        if (picture.GetPixelFormat() != PixelFormat::pf24bit || copy.GetPixelFormat() != PixelFormat::pf24bit)
            return Ssimulacra2(picture, copy);  // which refuses them
        if (!original)
            original.emplace(View(picture));
        return original->Score(View(copy));
    };
    return SearchQuality(search, encode, score);
}

bool LowQualityChosen(const OutputFormat& format, const BudgetChoice& choice)
{
    const bool byBudget = format.lookAim == LookAim::Off
                              ? choice.quality < EffectiveQuality(format.kind, format.quality)
                              : choice.lookShort;
    return format.maxBytes > 0 && format.minQuality <= 0 && choice.fits && byBudget &&
           choice.quality < LowQualityWarningBelow(format.kind);
}

}  // namespace zorvik
