#include "codecs/BmpReader.h"

#include "platform/Bitmap.h"
#include "platform/ByteOrder.h"
#include "platform/Errors.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <vector>

namespace zorvik {

namespace {

constexpr uint32_t Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, Jpeg = 4, Png = 5, AlphaBitFields = 6;
constexpr std::size_t FileHeaderBytes = 14;
constexpr uint32_t Os2CoreHeaderBytes = 12;

// The file named in every error, and what kind of file it failed to be.
struct Source {
    const std::string& fileName;
    const char* kind;  // "not a valid Windows bitmap" or "not a valid icon"

    [[noreturn]] void Fail(const std::string& why) const
    {
        throw EInvalidGraphic(fileName + ": " + kind + " (" + why + ")");
    }
};

// One colour channel of a bit-field pixel.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(uint32_t m = 0) : mask(m)
    {
        if (m != 0) {
            shift = std::countr_zero(m);
            bits = std::bit_width(m >> shift);
        }
    }

    // Fewer than 8 bits are widened by repeating the high bits, as the
    // channel's full value must become 255; more than 8 keep the high 8.
    uint32_t Value(uint32_t pixel) const
    {
        const uint32_t v = (pixel & mask) >> shift;
        if (bits == 0)
            return 0;
        if (bits >= 8)
            return v >> (bits - 8);
        uint32_t wide = v << (8 - bits);
        for (int filled = bits; filled < 8; filled *= 2)
            wide |= wide >> filled;
        return wide & 0xFF;
    }
};

// What the info header says, whatever its version.
struct Header {
    uint32_t size = 0;
    int64_t width = 0, height = 0;  // height without its sign
    bool topDown = false;
    uint16_t planes = 0, bitCount = 0;
    uint32_t compression = Rgb, imageSize = 0, coloursUsed = 0;
    std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
    std::size_t masksEnd = 0;         // where the palette starts, from the info header's start
    int paletteEntryBytes = 4;
};

bool IsBitFields(const Header& h) { return h.compression == BitFields || h.compression == AlphaBitFields; }

// Reads the info header at data[0..size). OS/2 1.x headers are 12 bytes;
// OS/2 2.x ones may stop after any field from the 16th byte on, the missing
// fields zero; Windows ones carry the bit-field masks from 52 (56 with alpha)
// bytes on, or else put them right after a 40-byte header.
Header ParseInfoHeader(const Source& source, const uint8_t* data, std::size_t size)
{
    Header h;
    if (size < 4)
        source.Fail("the file is cut short");
    h.size = Le32(data);
    if (h.size == Os2CoreHeaderBytes) {
        if (size < Os2CoreHeaderBytes)
            source.Fail("the file is cut short");
        h.width = Le16(data + 4);
        h.height = Le16(data + 6);
        h.planes = Le16(data + 8);
        h.bitCount = Le16(data + 10);
        h.paletteEntryBytes = 3;
        h.masksEnd = Os2CoreHeaderBytes;
        return h;
    }
    if (h.size < 16)
        source.Fail("unknown header size " + std::to_string(h.size));
    if (h.size > size)
        source.Fail("the file is cut short");
    const auto field = [&](uint32_t at) { return at + 4 <= h.size ? Le32(data + at) : 0u; };
    h.width = int32_t(Le32(data + 4));
    const int64_t height = int32_t(Le32(data + 8));
    h.topDown = height < 0;
    h.height = height < 0 ? -height : height;
    h.planes = Le16(data + 12);
    h.bitCount = Le16(data + 14);
    h.compression = field(16);
    h.imageSize = field(20);
    h.coloursUsed = field(32);
    h.masksEnd = h.size;
    // OS/2 2.x headers use codes 3 and 4 for their own compressions.
    if (h.size < 40 || h.size == 64) {
        if (h.compression != Rgb)
            source.Fail("unsupported OS/2 compression " + std::to_string(h.compression));
        return h;
    }
    if (h.size >= 52) {
        for (int i = 0; i < 3; ++i)
            h.masks[i] = field(40 + 4 * i);
        h.masks[3] = field(52);
    } else if (IsBitFields(h)) {
        const std::size_t count = h.compression == AlphaBitFields ? 4 : 3;
        if (h.size + 4 * count > size)
            source.Fail("the file is cut short");
        for (std::size_t i = 0; i < count; ++i)
            h.masks[i] = Le32(data + h.size + 4 * i);
        h.masksEnd = h.size + 4 * count;
    }
    return h;
}

// Refuses what no reader can draw, and pictures past the decode bound,
// before anything is allocated.
void CheckGeometry(const Source& source, const Header& h)
{
    if (h.planes != 1)
        source.Fail("planes " + std::to_string(h.planes));
    if (h.width <= 0 || h.height <= 0)
        source.Fail("size " + std::to_string(h.width) + " x " + std::to_string(h.height));
    RefuseOversizedPicture(source.fileName, h.width, h.height);
}

// The palette of a picture of up to 8 bits, 2^bits entries; the ones the file
// does not give are black. `available` is how many entries lie between the
// palette's start and the pixels.
std::vector<QRgb> ReadPalette(const Header& h, const uint8_t* palette, uint64_t available)
{
    std::vector<QRgb> colours(std::size_t(1) << h.bitCount, qRgb(0, 0, 0));
    const uint64_t given = std::min<uint64_t>(available, colours.size());
    for (uint64_t i = 0; i < given; ++i) {
        const uint8_t* entry = palette + i * h.paletteEntryBytes;
        colours[i] = qRgb(entry[2], entry[1], entry[0]);
    }
    return colours;
}

// The colour rows, bottom-up unless the header says otherwise, into an RGB32
// picture. `rows` holds at least height rows of the bitmap's padded length.
QImage DecodeRows(const Source& source, const Header& h, const std::vector<QRgb>& palette,
                  const uint8_t* rows, uint64_t rowBytes)
{
    QImage image = NewPictureImage(source.fileName, int(h.width), int(h.height), QImage::Format_RGB32);
    std::array<Channel, 3> channels;
    if (IsBitFields(h)) {
        for (int i = 0; i < 3; ++i)
            channels[i] = Channel(h.masks[i]);
    } else if (h.bitCount == 16) {
        channels = {Channel(0x7C00), Channel(0x03E0), Channel(0x001F)};
    } else {
        channels = {Channel(0xFF0000), Channel(0xFF00), Channel(0xFF)};
    }
    const int bits = h.bitCount;
    for (int64_t y = 0; y < h.height; ++y) {
        const uint8_t* row = rows + uint64_t(h.topDown ? y : h.height - 1 - y) * rowBytes;
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (int64_t x = 0; x < h.width; ++x) {
            if (bits <= 8) {
                const uint64_t bit = uint64_t(x) * bits;
                const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                out[x] = palette[index];
                continue;
            }
            uint32_t pixel = 0;
            for (int k = 0; k < bits / 8; ++k)
                pixel |= uint32_t(row[x * (bits / 8) + k]) << (8 * k);
            out[x] = qRgb(int(channels[0].Value(pixel)), int(channels[1].Value(pixel)),
                          int(channels[2].Value(pixel)));
        }
    }
    return image;
}

bool SupportedRows(const Header& h)
{
    switch (h.compression) {
    case Rgb:
        return h.bitCount == 1 || h.bitCount == 2 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 16 ||
               h.bitCount == 24 || h.bitCount == 32;
    case BitFields:
    case AlphaBitFields: return h.bitCount == 16 || h.bitCount == 32;
    default: return false;
    }
}

void CheckRowsSupported(const Source& source, const Header& h)
{
    if (h.compression == Rle8 || h.compression == Rle4)
        source.Fail("run-length coding with a header of " + std::to_string(h.size) +
                    " bytes is not supported");
    if (!SupportedRows(h))
        source.Fail(std::to_string(h.bitCount) + " bits per pixel with compression " +
                    std::to_string(h.compression));
}

uint64_t RowBytes(const Header& h) { return PaddedRowBytes((uint64_t(h.width) * h.bitCount + 7) / 8); }

// Whether `count` rows of `rowBytes` fit in the `size - start` bytes left.
bool RowsFit(uint64_t start, uint64_t rowBytes, uint64_t count, uint64_t size)
{
    return start <= size && (rowBytes == 0 || count <= (size - start) / rowBytes);
}

// A bitmap that holds a whole JPEG or PNG file as its pixels.
QImage DecodeEmbedded(const Source& source, const Header& h, const uint8_t* data, std::size_t size,
                      uint64_t start)
{
    if (start >= size)
        source.Fail("the file is cut short");
    // The header gives the stream's length; a file shorter than that is cut
    // short, as the decoders would draw whatever part they got.
    uint64_t length = size - start;
    if (h.imageSize > length)
        source.Fail("the file is cut short");
    if (h.imageSize != 0)
        length = h.imageSize;
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + start), qsizetype(length));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const char* format = h.compression == Jpeg ? "jpeg" : "png";
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    const QSize embedded = reader.size();
    if (!embedded.isValid())
        source.Fail(std::string("the embedded ") + format + " stream cannot be read");
    Header sized = h;
    sized.width = embedded.width();
    sized.height = embedded.height();
    sized.planes = 1;
    CheckGeometry(source, sized);
    ReservePictureMemory(source.fileName, sized.width, sized.height, 4);
    QImage image;
    if (!reader.read(&image))
        source.Fail(std::string("the embedded ") + format +
                    " stream cannot be read: " + reader.errorString().toStdString());
    // Colours as stored: an alpha channel in the stream is ignored, as for
    // any other bitmap.
    image.convertTo(QImage::Format_ARGB32);
    CheckPictureImage(source.fileName, image, sized.width, sized.height);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    image.convertTo(QImage::Format_RGB32);
    CheckPictureImage(source.fileName, image, sized.width, sized.height);
    return image;
}

}  // namespace

bool IsBitmapVariantForOwnReader(const uint8_t* data, std::size_t size)
{
    if (size < FileHeaderBytes + 16 || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t offset = Le32(data + 10);
    const uint8_t* info = data + FileHeaderBytes;
    const uint32_t headerSize = Le32(info);
    if (headerSize == Os2CoreHeaderBytes) {
        // Qt takes the palette to be 2^bits entries long and starts the
        // pixels after it, wherever the file says they start.
        const uint32_t bits = Le16(info + 10);
        const uint64_t paletteStart = FileHeaderBytes + Os2CoreHeaderBytes;
        return (bits == 1 || bits == 4 || bits == 8) && offset >= paletteStart + 3 &&
               offset < paletteStart + 3 * (uint64_t(1) << bits);
    }
    // Header sizes Qt does not know: it reads them as OS/2 1.x headers.
    if ((headerSize >= 16 && headerSize < 40) || headerSize == 52 || headerSize == 56)
        return true;
    if (headerSize != 40 && headerSize != 108 && headerSize != 124)
        return false;
    if (size < FileHeaderBytes + 40)
        return false;
    const uint16_t bits = Le16(info + 14);
    const uint32_t compression = Le32(info + 16);
    const uint32_t coloursUsed = Le32(info + 32);
    if (bits == 2 || compression == Jpeg || compression == Png || compression == AlphaBitFields)
        return true;
    if (bits <= 8 && coloursUsed > 256)
        return true;
    // Qt scales a bit-field channel by 256 / 2^bits: a channel of more than
    // 8 bits comes out black.
    if (compression == BitFields && (bits == 16 || bits == 32)) {
        const std::size_t masksAt = FileHeaderBytes + (headerSize >= 52 ? 40 : headerSize);
        if (size < masksAt + 12)
            return false;
        for (int i = 0; i < 3; ++i)
            if (Channel(Le32(data + masksAt + 4 * i)).bits > 8)
                return true;
    }
    return false;
}

QImage ReadBitmapFile(const std::string& fileName, const uint8_t* data, std::size_t size)
{
    const Source source{fileName, "not a valid Windows bitmap"};
    if (size < FileHeaderBytes || data[0] != 'B' || data[1] != 'M')
        source.Fail("no bitmap file header");
    const Header h = ParseInfoHeader(source, data + FileHeaderBytes, size - FileHeaderBytes);
    const uint64_t offset = Le32(data + 10);
    const uint64_t paletteStart = FileHeaderBytes + h.masksEnd;
    if (h.compression == Jpeg || h.compression == Png)
        return DecodeEmbedded(source, h, data, size, std::max(offset, paletteStart));
    CheckRowsSupported(source, h);
    CheckGeometry(source, h);

    std::vector<QRgb> palette;
    uint64_t pixelsStart = std::max(offset, paletteStart);
    if (h.bitCount <= 8) {
        const uint64_t declared =
            h.size == Os2CoreHeaderBytes || h.coloursUsed == 0 ? uint64_t(1) << h.bitCount : h.coloursUsed;
        const uint64_t room =
            offset > paletteStart ? (offset - paletteStart) / h.paletteEntryBytes : declared;
        // An OS/2 1.x palette ends where the pixels start; a longer one than
        // that is a damaged file.
        if (declared > room && h.size != Os2CoreHeaderBytes)
            source.Fail("the colour table of " + std::to_string(declared) + " entries runs into the pixels");
        const uint64_t entries = std::min(declared, room);
        if (!RowsFit(paletteStart, h.paletteEntryBytes, entries, size))
            source.Fail("the file is cut short");
        palette = ReadPalette(h, data + paletteStart, entries);
        pixelsStart = std::max(offset, paletteStart + entries * h.paletteEntryBytes);
    }
    const uint64_t rowBytes = RowBytes(h);
    if (!RowsFit(pixelsStart, rowBytes, uint64_t(h.height), size))
        source.Fail("the file is cut short");
    return DecodeRows(source, h, palette, data + pixelsStart, rowBytes);
}

QImage ReadIconBitmap(const std::string& fileName, const uint8_t* data, std::size_t size)
{
    const Source source{fileName, "not a valid icon"};
    Header h = ParseInfoHeader(source, data, size);
    // The height counts the colour rows and the mask rows.
    h.height /= 2;
    if (h.topDown)
        source.Fail("a top-down icon image");
    CheckRowsSupported(source, h);
    CheckGeometry(source, h);

    std::vector<QRgb> palette;
    uint64_t pixelsStart = h.masksEnd;
    if (h.bitCount <= 8) {
        const uint64_t entries =
            h.size == Os2CoreHeaderBytes || h.coloursUsed == 0 ? uint64_t(1) << h.bitCount : h.coloursUsed;
        if (!RowsFit(h.masksEnd, h.paletteEntryBytes, entries, size))
            source.Fail("the file is cut short");
        palette = ReadPalette(h, data + h.masksEnd, entries);
        pixelsStart += entries * h.paletteEntryBytes;
    }
    const uint64_t rowBytes = RowBytes(h);
    if (!RowsFit(pixelsStart, rowBytes, uint64_t(h.height), size))
        source.Fail("the file is cut short");
    QImage image = DecodeRows(source, h, palette, data + pixelsStart, rowBytes);
    image.convertTo(QImage::Format_ARGB32);
    CheckPictureImage(source.fileName, image, h.width, h.height);

    bool alphaGiven = false;
    if (h.bitCount == 32) {
        const Channel alpha(IsBitFields(h) && h.masks[3] != 0 ? h.masks[3] : 0xFF000000u);
        const uint8_t* rows = data + pixelsStart;
        for (int64_t i = 0; i < h.width * h.height && !alphaGiven; ++i)
            alphaGiven = alpha.Value(Le32(rows + 4 * i)) != 0;
        for (int64_t y = 0; alphaGiven && y < h.height; ++y) {
            const uint8_t* row = rows + uint64_t(h.height - 1 - y) * rowBytes;
            QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
            for (int64_t x = 0; x < h.width; ++x)
                out[x] = (out[x] & 0x00FFFFFFu) | alpha.Value(Le32(row + 4 * x)) << 24;
        }
    }
    const uint64_t maskStart = pixelsStart + rowBytes * uint64_t(h.height);
    const uint64_t maskRowBytes = PaddedRowBytes((uint64_t(h.width) + 7) / 8);
    if (!alphaGiven && !RowsFit(maskStart, maskRowBytes, uint64_t(h.height), size))
        source.Fail("the file is cut short");
    if (!alphaGiven) {
        for (int64_t y = 0; y < h.height; ++y) {
            const uint8_t* row = data + maskStart + uint64_t(h.height - 1 - y) * maskRowBytes;
            QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
            for (int64_t x = 0; x < h.width; ++x)
                if (row[x / 8] & (0x80 >> (x % 8)))
                    out[x] &= 0x00FFFFFFu;
        }
    }
    return image;
}

}  // namespace zorvik
