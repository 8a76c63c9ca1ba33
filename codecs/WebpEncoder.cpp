#include "codecs/WebpEncoder.h"

#include "codecs/WebpLibrary.h"
#include "codecs/PackedBgr.h"
#include "platform/Errors.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zorvik {

namespace {

struct WebpPictureDeleter {
    void operator()(WebPPicture* picture) const { WebPPictureFree(picture); }
};
struct WebpWriterDeleter {
    void operator()(WebPMemoryWriter* writer) const { WebPMemoryWriterClear(writer); }
};

}  // namespace

std::string EncodeWebp(const Bitmap& picture, int32_t quality)
{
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
    const std::unique_ptr<WebPPicture, WebpPictureDeleter> inputOwner(&input);
    input.width = picture.Width();
    input.height = picture.Height();
    const std::vector<uint8_t> bgr = PackedBgr(picture);
    if (!WebPPictureImportBGR(&input, bgr.data(), 3 * picture.Width()))
        throw EInvalidGraphic("WebP encoder: out of memory");

    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    const std::unique_ptr<WebPMemoryWriter, WebpWriterDeleter> writerOwner(&writer);
    input.writer = WebPMemoryWrite;
    input.custom_ptr = &writer;
    if (!WebPEncode(&config, &input))
        throw EInvalidGraphic("WebP encoder failed (error " + std::to_string(input.error_code) + ")");
    return std::string(reinterpret_cast<const char*>(writer.mem), writer.size);
}

}  // namespace zorvik
