/*
 * Compresses a bitmap to a lossy WebP held in memory. EncodeWebp prepares the settings and the
 * packed pixels, and WebPEncode sends its output to a memory writer; the result is copied into a
 * string, by way of WithMetadata when there are kept blocks. The libwebp structs sit on the stack,
 * so the deleters release what they hold, not the structs themselves, on every return and throw.
 */
#include "codecs/WebpEncoder.h"

#include "codecs/WebpLibrary.h"
#include "codecs/PackedBgr.h"
#include "platform/Errors.h"

#include <webp/mux.h>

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
struct WebpMuxDeleter {
    void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};
struct WebpDataDeleter {
    void operator()(WebPData* data) const { WebPDataClear(data); }
};

// The encoder's simple file with the kept blocks added as chunks: libwebp's
// muxer writes the VP8X header that says they are there.
std::string WithMetadata(const uint8_t* bytes, std::size_t size, const MetadataBlocks& metadata)
{
    const WebPData bitstream = {bytes, size};
    // The 0 makes the muxer refer to `bytes` without copying them, so the caller's buffer must
    // outlive the mux.
    const std::unique_ptr<WebPMux, WebpMuxDeleter> mux(WebPMuxCreate(&bitstream, 0));
    if (!mux)
        throw EInvalidGraphic("WebP encoder: out of memory");
    // An empty block adds no chunk, so a picture with EXIF alone gets no XMP one. The 1 has the
    // muxer copy the block.
    const auto set = [&](const char* fourcc, const std::string& block) {
        const WebPData chunk = {reinterpret_cast<const uint8_t*>(block.data()), block.size()};
        if (!block.empty() && WebPMuxSetChunk(mux.get(), fourcc, &chunk, 1) != WEBP_MUX_OK)
            throw EInvalidGraphic("WebP encoder: the metadata was refused");
    };
    set("EXIF", metadata.exif);
    set("XMP ", metadata.xmp);
    WebPData assembled;
    WebPDataInit(&assembled);
    // Owned only once initialised, because the deleter also runs when assembling fails.
    const std::unique_ptr<WebPData, WebpDataDeleter> assembledOwner(&assembled);
    if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK)
        throw EInvalidGraphic("WebP encoder: the metadata was refused");
    return std::string(reinterpret_cast<const char*>(assembled.bytes), assembled.size);
}

}  // namespace

std::string EncodeWebp(const Bitmap& picture, int32_t quality, const MetadataBlocks& metadata)
{
    // A side of exactly WEBP_MAX_DIMENSION passes; one pixel more is refused before any pixel is
    // packed.
    if (picture.Width() > WEBP_MAX_DIMENSION || picture.Height() > WEBP_MAX_DIMENSION)
        throw EInvalidGraphic("a WebP picture is at most " + std::to_string(WEBP_MAX_DIMENSION) +
                              " pixels a side; choose a smaller long side or another kind");
    WebPConfig config;
    if (!WebPConfigInit(&config))
        throw EInvalidGraphic("WebP encoder: wrong library version");
    // Out-of-range qualities are pulled in, not refused: 0 encodes as 1 and 250 as 100.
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
    // The stride is three bytes a pixel with no row padding: 15 bytes for a row 5 pixels wide.
    if (!WebPPictureImportBGR(&input, bgr.data(), 3 * picture.Width()))
        throw EInvalidGraphic("WebP encoder: out of memory");

    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    const std::unique_ptr<WebPMemoryWriter, WebpWriterDeleter> writerOwner(&writer);
    // Both fields must be set before WebPEncode, which passes each piece of output to `writer`
    // through them.
    input.writer = WebPMemoryWrite;
    input.custom_ptr = &writer;
    if (!WebPEncode(&config, &input))
        throw EInvalidGraphic("WebP encoder failed (error " + std::to_string(input.error_code) + ")");
    if (!metadata.Empty())
        return WithMetadata(writer.mem, writer.size, metadata);
    return std::string(reinterpret_cast<const char*>(writer.mem), writer.size);
}

}  // namespace zorvik
