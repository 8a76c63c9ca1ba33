#include "codecs/PngColourKey.h"

#include "platform/ByteOrder.h"

#include <QRgba64>

#include <cstring>
#include <vector>

namespace zorvik {

namespace {

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype SignatureSize = 8;

const uint8_t* Bytes(const QByteArray& bytes, qsizetype at)
{
    return reinterpret_cast<const uint8_t*>(bytes.constData()) + at;
}

// The PNG checksum (CRC-32 of ISO 3309) of a chunk's type and data; a chunk
// whose checksum is wrong is one libpng drops.
uint32_t ChunkCrc(const uint8_t* typeAndData, std::size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= typeAndData[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace

bool IsRgb16Png(const QByteArray& head)
{
    // The signature, then IHDR: length, type, width, height, bit depth, colour type.
    return head.size() >= 26 && std::memcmp(head.constData(), Signature, SignatureSize) == 0 &&
           std::memcmp(head.constData() + 12, "IHDR", 4) == 0 && head[24] == 16 && head[25] == 2;
}

std::optional<PngColourKey> TakeColourKey(QByteArray& png)
{
    if (!IsRgb16Png(png))
        return std::nullopt;
    std::optional<PngColourKey> key;
    std::vector<std::pair<qsizetype, qsizetype>> chunks;  // where each tRNS starts, its size
    qsizetype at = SignatureSize;
    while (png.size() - at >= 12) {
        const uint32_t length = Be32(Bytes(png, at));
        const qsizetype size = 12 + qsizetype{length};
        if (length > 0x7FFFFFFFu || size > png.size() - at)
            break;  // damaged: libpng's to report
        const char* type = png.constData() + at + 4;
        // A tRNS after the pixel data is read when the picture is done and
        // changes nothing of it.
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0)
            break;
        if (std::memcmp(type, "tRNS", 4) == 0) {
            chunks.emplace_back(at, size);
            const uint8_t* data = Bytes(png, at + 8);
            if (!key && length == 6 && ChunkCrc(Bytes(png, at + 4), 4 + 6) == Be32(data + 6))
                key = PngColourKey{static_cast<uint16_t>(data[0] << 8 | data[1]),
                                   static_cast<uint16_t>(data[2] << 8 | data[3]),
                                   static_cast<uint16_t>(data[4] << 8 | data[5])};
        }
        at += size;
    }
    if (!key)
        return std::nullopt;  // libpng ignores every one of them, and so does Qt
    for (auto chunk = chunks.rbegin(); chunk != chunks.rend(); ++chunk)
        png.remove(chunk->first, chunk->second);
    return key;
}

void ApplyColourKey(QImage& image, PngColourKey key)
{
    // Qt reads the PNG without its tRNS as RGBX64, whose pixels are laid out
    // as RGBA64's, alpha all opaque.
    if (image.format() != QImage::Format_RGBX64 && image.format() != QImage::Format_RGBA64)
        image.convertTo(QImage::Format_RGBA64);
    else
        image.reinterpretAsFormat(QImage::Format_RGBA64);
    for (int y = 0; y < image.height(); ++y) {
        QRgba64* line = reinterpret_cast<QRgba64*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x].red() == key.red && line[x].green() == key.green && line[x].blue() == key.blue)
                line[x] = QRgba64::fromRgba64(key.red, key.green, key.blue, 0);
    }
}

}  // namespace zorvik
