/*
 * Picks the largest image of an icon and decodes it, trusting the directory only for where each
 * image starts and at most how long it is. Every entry is sized from the image's own header,
 * without decoding, and the winner goes to Qt's PNG reader or to ReadIconBitmap. The images point
 * into the caller's buffer, which must stay alive until the call returns.
 */
#include "codecs/IcoReader.h"

#include "codecs/BmpReader.h"
#include "platform/Bitmap.h"
#include "platform/ByteOrder.h"
#include "platform/Errors.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zorvik {

namespace {

constexpr std::size_t DirectoryBytes = 6, EntryBytes = 16;
constexpr uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

[[noreturn]] void Fail(const std::string& fileName, const std::string& why)
{
    throw EInvalidGraphic(fileName + ": not a valid icon (" + why + ")");
}

// One image of the icon: where its bytes are, and the size it says it has.
struct Image {
    const uint8_t* data = nullptr;
    std::size_t size = 0;
    bool png = false;
    long long area = -1;
};

// The image an entry points to, sized by its own header; area -1 when it
// cannot be sized. The entry's byte count may overstate: the image then ends
// with the file.
Image LocateImage(const uint8_t* entry, const uint8_t* data, std::size_t size)
{
    Image image;
    // Both values are widened to 64 bits. An offset at or past the end leaves the image unsized,
    // which also keeps the subtraction below from going under zero.
    const uint64_t bytes = Le32(entry + 8), offset = Le32(entry + 12);
    if (offset >= size)
        return image;
    image.data = data + offset;
    image.size = std::size_t(std::min<uint64_t>(bytes, size - offset));
    // 24 bytes cover the signature (8), the first chunk's length and type (8) and the width and
    // height (4 each) read below.
    if (image.size >= 24 && std::memcmp(image.data, PngSignature, sizeof PngSignature) == 0) {
        image.png = true;
        // PNG sizes are below 2^31, which keeps the product in range.
        const long long width = std::min<uint32_t>(Be32(image.data + 16), INT32_MAX);
        const long long height = std::min<uint32_t>(Be32(image.data + 20), INT32_MAX);
        image.area = width * height;
    } else if (image.size >= 16) {
        // The stored height counts the colour rows and the mask rows together, so 64 means a
        // picture 32 high. A zero or negative size leaves the area at -1.
        const long long width = int32_t(Le32(image.data + 4)), height = int32_t(Le32(image.data + 8)) / 2;
        if (width > 0 && height > 0)
            image.area = width * height;
    }
    return image;
}

QImage DecodePng(const std::string& fileName, const Image& image)
{
    // fromRawData does not copy, so the bytes are still the caller's while the reader works.
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(image.data), qsizetype(image.size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid())
        Fail(fileName, "an image in PNG form cannot be read");
    // The size comes from the PNG header, so an oversized picture is refused before its pixels are
    // decoded.
    RefuseOversizedPicture(fileName, size.width(), size.height());
    ReservePictureMemory(fileName, size.width(), size.height(), 4);
    QImage decoded;
    if (!reader.read(&decoded))
        Fail(fileName, "an image in PNG form cannot be read: " + reader.errorString().toStdString());
    decoded.convertTo(QImage::Format_ARGB32);
    CheckPictureImage(fileName, decoded, size.width(), size.height());
    return decoded;
}

}  // namespace

QImage ReadIconFile(const std::string& fileName, const uint8_t* data, std::size_t size)
{
    // The length is tested first because the reads after it need the directory's bytes to be
    // there.
    if (size < DirectoryBytes || Le16(data) != 0 || (Le16(data + 2) != 1 && Le16(data + 2) != 2))
        Fail(fileName, "no icon directory");
    const std::size_t count = Le16(data + 4);
    // The whole table must fit: 2 entries need 6 + 32 = 38 bytes. Entries can then be read without
    // further checks.
    if (count == 0 || DirectoryBytes + EntryBytes * count > size)
        Fail(fileName, "the directory is empty or cut short");
    Image best;
    for (std::size_t i = 0; i < count; ++i) {
        const Image image = LocateImage(data + DirectoryBytes + EntryBytes * i, data, size);
        // Unsized images have area -1, which is never greater than the starting value, so they
        // cannot be chosen.
        if (image.area > best.area)
            best = image;
    }
    if (best.area < 0)
        Fail(fileName, "no image of the directory can be read");
    return best.png ? DecodePng(fileName, best) : ReadIconBitmap(fileName, best.data, best.size);
}

}  // namespace zorvik
