/*
 * Turns a bitmap into a complete picture file held in a std::string, with EncodePicture choosing
 * one of three encoders by kind. The WebP and AVIF paths first copy the pixels into tightly packed
 * rows and hand those to the library, while the JPEG path gives the bitmap to TJpegImage directly.
 * Library objects sit in unique_ptr guards from the moment they are set up, so a throw at a later
 * step still releases them. A library step that reports failure becomes EInvalidGraphic.
 */
#include "formats/PictureEncoders.h"

#include "jpeg/MyJpeg.h"
#include "platform/Errors.h"

#include <avif/avif.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

namespace zorvik {

namespace {

// The speed the outputs' AVIF encoder runs at; see the README for how the
// encoder and its speed were chosen.
constexpr int AvifSpeed = 6;

// Blue, green, red rows, top-down, without padding: the bitmap's rows may be
// stored bottom-up, which the libraries' strides do not allow.
std::vector<uint8_t> PackedBgr(const Bitmap& picture)
{
    // Widened before multiplying, so the total size is not computed in int. A row 1001 pixels wide
    // takes exactly 3003 bytes here, with no rounding up to a multiple of four.
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(picture.Width());
    std::vector<uint8_t> packed(rowBytes * static_cast<std::size_t>(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y)
        std::memcpy(packed.data() + rowBytes * static_cast<std::size_t>(y), picture.ScanLine(y), rowBytes);
    return packed;
}

std::string EncodeJpeg(const Bitmap& picture, int32_t quality, const std::string& comment)
{
    TJpegImage jpeg;
    // Clamping first keeps the narrowing cast from wrapping: 300 becomes 100, where a bare cast
    // would give 44.
    jpeg.Quality = static_cast<uint8_t>(std::clamp(quality, 1, 100));
    jpeg.Assign(picture);
    jpeg.Comment = comment;
    std::ostringstream bytes;
    jpeg.SaveToStream(bytes);
    // Moving the stream lets str() hand over its buffer instead of copying the whole file.
    return std::move(bytes).str();
}

// WebPPictureFree releases the pixel planes, not the struct itself, so the unique_ptr can guard a
// picture that lives on the stack.
struct WebpPictureDeleter {
    void operator()(WebPPicture* picture) const { WebPPictureFree(picture); }
};
struct WebpWriterDeleter {
    void operator()(WebPMemoryWriter* writer) const { WebPMemoryWriterClear(writer); }
};

std::string EncodeWebp(const Bitmap& picture, int32_t quality)
{
    // The limit is 16383, one below MaxLongSide, so a long side the settings panel accepts can
    // still be refused here.
    if (picture.Width() > WEBP_MAX_DIMENSION || picture.Height() > WEBP_MAX_DIMENSION)
        throw EInvalidGraphic("a WebP picture is at most " + std::to_string(WEBP_MAX_DIMENSION) +
                              " pixels a side; choose a smaller long side or another kind");
    WebPConfig config;
    if (!WebPConfigInit(&config))
        throw EInvalidGraphic("WebP encoder: wrong library version");
    config.quality = static_cast<float>(std::clamp(quality, 1, 100));
    config.method = 4;  // libwebp's default effort, as its front ends use it
    if (!WebPValidateConfig(&config))
        throw EInvalidGraphic("WebP encoder: settings refused");

    WebPPicture input;
    if (!WebPPictureInit(&input))
        throw EInvalidGraphic("WebP encoder: wrong library version");
    // Guarded only after WebPPictureInit succeeded, because freeing reads the struct's pointers.
    const std::unique_ptr<WebPPicture, WebpPictureDeleter> inputOwner(&input);
    input.width = picture.Width();
    input.height = picture.Height();
    const std::vector<uint8_t> bgr = PackedBgr(picture);
    // The import reads width and height from the struct, so they are set before it. The stride is
    // that of PackedBgr's rows.
    if (!WebPPictureImportBGR(&input, bgr.data(), 3 * picture.Width()))
        throw EInvalidGraphic("WebP encoder: out of memory");

    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    const std::unique_ptr<WebPMemoryWriter, WebpWriterDeleter> writerOwner(&writer);
    // WebPMemoryWrite appends each piece of output to the writer found through custom_ptr, so the
    // writer has to outlive WebPEncode.
    input.writer = WebPMemoryWrite;
    input.custom_ptr = &writer;
    if (!WebPEncode(&config, &input))
        throw EInvalidGraphic("WebP encoder failed (error " + std::to_string(input.error_code) + ")");
    // The bytes are copied into the result before the guards run and clear the writer's memory.
    return std::string(reinterpret_cast<const char*>(writer.mem), writer.size);
}

avifCodecChoice CodecChoice(Av1Encoder encoder)
{
    switch (encoder) {
    case Av1Encoder::Svt: return AVIF_CODEC_CHOICE_SVT;
    case Av1Encoder::Rav1e: return AVIF_CODEC_CHOICE_RAV1E;
    case Av1Encoder::Aom: break;
    }
    // Aom leaves the switch to arrive here, which also gives a value outside the enum a defined
    // result.
    return AVIF_CODEC_CHOICE_AOM;
}

struct AvifImageDeleter {
    void operator()(avifImage* image) const { avifImageDestroy(image); }
};
struct AvifEncoderDeleter {
    void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};
// Frees the buffer inside the struct and not the struct, which is a local of EncodeAvif.
struct AvifDataDeleter {
    void operator()(avifRWData* data) const { avifRWDataFree(data); }
};

void CheckAvif(avifResult result, const char* step)
{
    if (result != AVIF_RESULT_OK)
        throw EInvalidGraphic(std::string("AVIF encoder: ") + step + ": " + avifResultToString(result));
}

}  // namespace

// Maps quality linearly onto the quantizer and rounds to nearest by adding 50 before dividing: 100
// gives 0, 90 gives 680 / 100 = 6, 50 gives 3200 / 100 = 32. Quality 1 gives 62, so 63 is not
// reached.
int AvifQuantizer(int32_t quality)
{
    const int q = std::clamp(quality, 1, 100);
    return ((100 - q) * AVIF_QUANTIZER_WORST_QUALITY + 50) / 100;
}

bool Av1EncoderAvailable(Av1Encoder encoder)
{
    return avifCodecName(CodecChoice(encoder), AVIF_CODEC_FLAG_CAN_ENCODE) != nullptr;
}

std::string EncodeAvif(const Bitmap& picture, int32_t quality, Av1Encoder encoder, int speed)
{
    const std::unique_ptr<avifImage, AvifImageDeleter> image(
        avifImageCreate(static_cast<uint32_t>(picture.Width()), static_cast<uint32_t>(picture.Height()), 8,
                        AVIF_PIXEL_FORMAT_YUV420));
    if (!image)
        throw EInvalidGraphic("AVIF encoder: out of memory");
    // sRGB said in the file's colour box (no ICC profile, no metadata).
    image->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
    image->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
    // The matrix and range steer the RGB to YUV conversion below as well as being written to the
    // file, so they must be set before it.
    image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_BT601;
    image->yuvRange = AVIF_RANGE_FULL;

    std::vector<uint8_t> bgr = PackedBgr(picture);
    avifRGBImage rgb;
    // Fills in the size from the image and a default format and depth, so the BGR settings have to
    // follow it. The pixels are borrowed from bgr, which must live until the conversion is done.
    avifRGBImageSetDefaults(&rgb, image.get());
    rgb.format = AVIF_RGB_FORMAT_BGR;
    rgb.depth = 8;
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
    // Equal bounds pin the quantizer, so the encoder cannot wander from the requested quality.
    avif->minQuantizer = avif->maxQuantizer = AvifQuantizer(quality);

    avifRWData output = AVIF_DATA_EMPTY;
    // Guarded before the write, so a partly filled buffer is freed when CheckAvif throws.
    const std::unique_ptr<avifRWData, AvifDataDeleter> outputOwner(&output);
    CheckAvif(avifEncoderWrite(avif.get(), image.get(), &output), "encoding");
    return std::string(reinterpret_cast<const char*>(output.data), output.size);
}

// Quality is passed on as it is and each encoder clamps it, so 0 encodes at 1 and not at the
// kind's default; EffectiveQuality has to be applied beforehand for that.
std::string EncodePicture(const Bitmap& picture, OutputKind kind, int32_t quality, const std::string& comment)
{
    switch (kind) {
    case OutputKind::Webp: return EncodeWebp(picture, quality);
    case OutputKind::Avif: return EncodeAvif(picture, quality, AvifEncoderChoice, AvifSpeed);
    case OutputKind::Jpeg: break;
    }
    return EncodeJpeg(picture, quality, comment);
}

}  // namespace zorvik
