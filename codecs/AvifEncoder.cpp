/*
 * Encodes a bitmap as an AVIF file in memory with libavif. EncodeAvif describes the image and its
 * colours, attaches the metadata, converts the pixels from BGR to YUV and then runs the chosen AV1
 * encoder at one fixed quantizer. Library objects are held by smart pointers with their own
 * deleters, so they are freed when a step throws. CheckAvif turns a failed conversion or encoding
 * into an exception that names the step.
 */
#include "codecs/AvifEncoder.h"

#include "codecs/AvifLibrary.h"
#include "codecs/PackedBgr.h"
#include "platform/Errors.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zorvik {

namespace {

avifCodecChoice CodecChoice(Av1Encoder encoder)
{
    switch (encoder) {
    case Av1Encoder::Svt: return AVIF_CODEC_CHOICE_SVT;
    case Av1Encoder::Rav1e: return AVIF_CODEC_CHOICE_RAV1E;
    case Av1Encoder::Aom: break;
    }
    return AVIF_CODEC_CHOICE_AOM;
}

struct AvifImageDeleter {
    void operator()(avifImage* image) const { avifImageDestroy(image); }
};
struct AvifEncoderDeleter {
    void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};
// Frees the buffer inside the struct, not the struct itself, so it can own a local variable.
struct AvifDataDeleter {
    void operator()(avifRWData* data) const { avifRWDataFree(data); }
};

void CheckAvif(avifResult result, const char* step)
{
    if (result != AVIF_RESULT_OK)
        throw EInvalidGraphic(std::string("AVIF encoder: ") + step + ": " + avifResultToString(result));
}

}  // namespace

int AvifQuantizer(int32_t quality)
{
    const int q = std::clamp(quality, 1, 100);
    // Turns the scale round, as a lower quantizer means better quality, and the 50 rounds to
    // nearest. With the library's worst value of 63, quality 100 gives 0, 50 gives 32 and 1 gives
    // 62.
    return ((100 - q) * AVIF_QUANTIZER_WORST_QUALITY + 50) / 100;
}

bool Av1EncoderAvailable(Av1Encoder encoder)
{
    // The library gives no name for a codec it was built without or that cannot encode.
    return avifCodecName(CodecChoice(encoder), AVIF_CODEC_FLAG_CAN_ENCODE) != nullptr;
}

std::string EncodeAvif(const Bitmap& picture, int32_t quality, Av1Encoder encoder, int speed,
                       const MetadataBlocks& metadata)
{
    const std::unique_ptr<avifImage, AvifImageDeleter> image(
        avifImageCreate(static_cast<uint32_t>(picture.Width()), static_cast<uint32_t>(picture.Height()), 8,
                        AVIF_PIXEL_FORMAT_YUV420));
    if (!image)
        throw EInvalidGraphic("AVIF encoder: out of memory");
    // sRGB said in the file's colour box (no ICC profile; no metadata but
    // what the format keeps).
    image->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
    image->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
    // The conversion to YUV reads the matrix and the range from the image, so both must be set
    // before it.
    image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_BT601;
    image->yuvRange = AVIF_RANGE_FULL;
    if (!metadata.exif.empty())
        avifImageSetMetadataExif(image.get(), reinterpret_cast<const uint8_t*>(metadata.exif.data()),
                                 metadata.exif.size());
    if (!metadata.xmp.empty())
        avifImageSetMetadataXMP(image.get(), reinterpret_cast<const uint8_t*>(metadata.xmp.data()),
                                metadata.xmp.size());

    std::vector<uint8_t> bgr = PackedBgr(picture);
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image.get());
    rgb.format = AVIF_RGB_FORMAT_BGR;
    rgb.depth = 8;
    // Only a pointer: bgr must live until the conversion is done.
    rgb.pixels = bgr.data();
    rgb.rowBytes = static_cast<uint32_t>(3 * picture.Width());
    CheckAvif(avifImageRGBToYUV(image.get(), &rgb), "colour conversion");

    const std::unique_ptr<avifEncoder, AvifEncoderDeleter> avif(avifEncoderCreate());
    if (!avif)
        throw EInvalidGraphic("AVIF encoder: out of memory");
    avif->codecChoice = CodecChoice(encoder);
    // Files are already encoded on every core at once.
    avif->maxThreads = 1;
    avif->speed = speed;
    // Equal bounds leave the encoder no choice of quantizer, so the quality alone sets it.
    avif->minQuantizer = avif->maxQuantizer = AvifQuantizer(quality);

    avifRWData output = AVIF_DATA_EMPTY;
    // Takes ownership before the encoding, so that a partly filled buffer is freed too when
    // CheckAvif throws.
    const std::unique_ptr<avifRWData, AvifDataDeleter> outputOwner(&output);
    CheckAvif(avifEncoderWrite(avif.get(), image.get(), &output), "encoding");
    // Copies the bytes, since the buffer is freed on return.
    return std::string(reinterpret_cast<const char*>(output.data), output.size);
}

}  // namespace zorvik
