#include "codecs/Picture.h"

#include "codecs/BmpReader.h"
#include "codecs/DecodeCost.h"
#include "codecs/IcoReader.h"
#include "codecs/Metafile.h"
#include "codecs/PngColourKey.h"
#include "codecs/PngMessages.h"
#include "codecs/TiffMessages.h"
#include "codecs/WebpLibrary.h"
#include "platform/ByteOrder.h"
#include "platform/Errors.h"
#include "platform/FileOpen.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <unistd.h>
#include <QList>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace zorvik {

namespace {

[[noreturn]] void Fail(const std::string& fileName, const std::string& why)
{
    throw EInvalidGraphic(fileName + ": " + why);
}

void CheckDecodedSize(const std::string& fileName, QSize size)
{
    if (size.isValid())
        RefuseOversizedPicture(fileName, size.width(), size.height());
}

// Refuses, before Qt allocates it, a picture of the reader's size and format
// past the bound on one buffer of pixels.
void ReserveForReader(const std::string& fileName, const QImageReader& reader)
{
    const QSize size = reader.size();
    if (!size.isValid())
        return;
    const QImage::Format format = reader.imageFormat();
    const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    ReservePictureMemory(fileName, size.width(), size.height(), std::max(1, (bits + 7) / 8));
}

// Qt refuses decodes above its own allocation limit (256 MiB by default); ours
// is the bound on the 24-bit result, which Qt holds in 32 bits per pixel.
void RaiseQtAllocationLimit()
{
    static const bool done = [] {
        QImageReader::setAllocationLimit(static_cast<int>(MaxDecodedBytes / (1024 * 1024)) * 4 / 3 + 16);
        return true;
    }();
    (void)done;
}

uint32_t Le32(const QByteArray& bytes, int at)
{
    return zorvik::Le32(reinterpret_cast<const uint8_t*>(bytes.constData()) + at);
}

uint16_t Le16(const QByteArray& bytes, int at)
{
    return zorvik::Le16(reinterpret_cast<const uint8_t*>(bytes.constData()) + at);
}

// Whether an uncompressed bitmap's rows go past the end of the file. Qt reads
// such a file as far as it goes and leaves the rest of the picture unset; the
// file is damaged, and refused like any other. Compressed bitmaps end where
// their codes say, and are left to the reader.
bool UncompressedRowsCutShort(const QByteArray& head, qint64 fileSize)
{
    if (head.size() < 30 || head[0] != 'B' || head[1] != 'M')
        return false;
    const uint32_t dataOffset = Le32(head, 10);
    const uint32_t headerSize = Le32(head, 14);
    uint64_t width = 0, height = 0, bitCount = 0;
    if (headerSize == 12) {
        width = Le16(head, 18);
        height = Le16(head, 20);
        bitCount = Le16(head, 24);
    } else if (headerSize >= 40 && head.size() >= 34) {
        const uint32_t compression = Le32(head, 30);
        if (compression != 0 && compression != 3 && compression != 6)  // plain rows or bit fields
            return false;
        width = std::abs(int64_t(int32_t(Le32(head, 18))));
        height = std::abs(int64_t(int32_t(Le32(head, 22))));
        bitCount = Le16(head, 28);
    } else {
        return false;
    }
    // The rows start at the offset the file gives, or right after the header
    // when that offset is not past it.
    const uint64_t start = std::max<uint64_t>(dataOffset, 14 + uint64_t(headerSize));
    const uint64_t rowBytes = PaddedRowBytes((width * bitCount + 7) / 8);
    if (rowBytes != 0 && height > (uint64_t(fileSize) - std::min<uint64_t>(start, fileSize)) / rowBytes)
        return true;
    return start + rowBytes * height > uint64_t(fileSize);
}

// Runs one of our own readers over the whole file, mapped into memory.
QImage ReadWholeFile(QFile& file, const std::string& fileName,
                     QImage (*read)(const std::string&, const uint8_t*, std::size_t))
{
    const qint64 size = file.size();
    if (size <= 0)
        return read(fileName, nullptr, 0);
    const uchar* data = file.map(0, size);
    if (data == nullptr)
        throw EInOutError("Cannot read file \"" + fileName + "\". " + file.errorString().toStdString());
    QImage image = read(fileName, data, std::size_t(size));
    file.unmap(const_cast<uchar*>(data));
    return image;
}

// An icon Qt's reader refuses is given to ours, which sizes each image by
// its own header instead of the directory's; when ours refuses it too, the
// error stays Qt's, as it was before ours existed.
QImage ReadIconOrFail(QFile& file, const std::string& fileName, const std::string& qtError)
{
    try {
        return ReadWholeFile(file, fileName, ReadIconFile);
    } catch (const EInvalidGraphic&) {
        Fail(fileName, qtError);
    }
}

// Qt's readers get the file opened here, by its bytes (a name that is not
// UTF-8 would not survive a QString) and only when it is a regular file (a
// fifo would block the open, a device never end).
void OpenForQt(QFile& file, const std::string& fileName)
{
    const int fd = OpenRegularFile(fileName);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EInOutError("Cannot open file \"" + fileName + "\". " + file.errorString().toStdString());
    }
}

// The largest image of an icon; the first of equal ones.
void JumpToLargestIcon(QImageReader& reader)
{
    int best = 0;
    long long bestArea = -1;
    for (int i = 0; i < std::max(reader.imageCount(), 1); ++i) {
        if (!reader.jumpToImage(i))
            break;
        const QSize size = reader.size();
        const long long area = static_cast<long long>(size.width()) * size.height();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    reader.jumpToImage(best);
}

// What Qt's reader holds for the picture it is at: the picture in the
// reader's format and, for a WebP, what libwebp holds besides: a lossless
// picture (or an animation's frame) whole in 32-bit pixels, a lossy one's
// alpha plane. From the header alone (`head`: the file's first bytes).
DecodeCost QtReaderCost(const QImageReader& reader, const QByteArray& head, bool webp)
{
    DecodeCost cost;
    const QSize size = reader.size();
    if (!size.isValid())
        return cost;
    cost.width = size.width();
    cost.height = size.height();
    const QImage::Format format = reader.imageFormat();
    const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const int64_t pixels = cost.width * cost.height;
    cost.readerBytes = pixels * std::max(1, (bits + 7) / 8);
    WebPBitstreamFeatures features{};
    if (webp && WebPGetFeatures(reinterpret_cast<const uint8_t*>(head.constData()), std::size_t(head.size()),
                                &features) == VP8_STATUS_OK) {
        if (features.format != 1)  // lossless, or mixed (an animation)
            cost.readerBytes += 4 * pixels;
        else if (features.has_alpha)
            cost.readerBytes += pixels;
    }
    return cost;
}

// Qt's readers take a failed read for data that end: the picture comes out
// cut short, or not at all. Only the device knows why, and a seek clears
// its error (the readers seek back after looking ahead): the file keeps the
// first failed read's reason here.
class SourceFile final : public QFile {
public:
    const std::string& ReadError() const { return readError_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 got = QFile::readData(data, maxSize);
        if (got < 0 && readError_.empty())
            readError_ = errorString().toStdString();
        return got;
    }

private:
    std::string readError_;
};

// A read that failed is the file's error, with the system's reason.
void CheckReadError(const SourceFile& file, const std::string& fileName)
{
    if (!file.ReadError().empty())
        throw EInOutError("Error reading file \"" + fileName + "\". " + file.ReadError());
}

QImage ReadWithQt(const std::string& fileName, PictureKind kind)
{
    RaiseQtAllocationLimit();
    // An icon's PNG pictures: Qt's own error says what failed.
    const PngMessages pngMessages;
    SourceFile file;
    OpenForQt(file, fileName);

    const QByteArray head = file.peek(128);
    // Bitmap variants that Qt refuses or draws wrongly go to our own reader;
    // every other bitmap stays with Qt, whose pixels must not change.
    if (kind == PictureKind::Bmp &&
        IsBitmapVariantForOwnReader(reinterpret_cast<const uint8_t*>(head.constData()),
                                    std::size_t(head.size())))
        return ReadWholeFile(file, fileName, ReadBitmapFile);

    QImageReader reader(&file, kind == PictureKind::Bmp ? "bmp" : "ico");
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
        CheckReadError(file, fileName);
        if (kind == PictureKind::Ico)
            return ReadIconOrFail(file, fileName, "not a valid icon");
        Fail(fileName, "not a valid Windows bitmap");
    }

    if (kind == PictureKind::Ico)
        JumpToLargestIcon(reader);
    CheckDecodedSize(fileName, reader.size());
    ReserveForReader(fileName, reader);
    if (kind == PictureKind::Bmp && UncompressedRowsCutShort(head, file.size()))
        Fail(fileName, "not a valid Windows bitmap (the file is cut short)");

    // Qt does not clear the picture it reads into, and pixels a compressed
    // bitmap skips, or leaves after damaged codes, are never written. Read
    // into a cleared picture of the reader's size and format (the reader
    // takes it as it is), those pixels are palette entry 0, or black, on
    // every run.
    QImage image;
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (size.isValid() && format != QImage::Format_Invalid) {
        image = NewPictureImage(fileName, size.width(), size.height(), format);
        image.fill(0);
    }
    const bool read = reader.read(&image);
    CheckReadError(file, fileName);
    if (!read || image.isNull()) {
        const std::string qtError =
            (kind == PictureKind::Bmp ? "not a valid Windows bitmap (" : "not a valid icon (") +
            reader.errorString().toStdString() + ")";
        if (kind == PictureKind::Ico)
            return ReadIconOrFail(file, fileName, qtError);
        Fail(fileName, qtError);
    }
    CheckDecodedSize(fileName, image.size());

    // Indexes past the palette are drawn black, the same on every run,
    // instead of whatever lies beyond the colour table.
    if (image.format() == QImage::Format_Indexed8 && image.colorCount() < 256) {
        QList<QRgb> colours = image.colorTable();
        while (colours.size() < 256)
            colours.append(qRgb(0, 0, 0));
        image.setColorTable(colours);
    }
    return image;
}

const char* QtFormatOf(PhotoKind kind)
{
    switch (kind) {
    case PhotoKind::Png: return "png";
    case PhotoKind::Gif: return "gif";
    case PhotoKind::Tiff: return "tiff";
    default: return "webp";
    }
}

const char* KindName(PhotoKind kind)
{
    switch (kind) {
    case PhotoKind::Png: return "PNG picture";
    case PhotoKind::Gif: return "GIF picture";
    case PhotoKind::Tiff: return "TIFF picture";
    default: return "WebP picture";
    }
}

// Whether a GIF holds its first frame whole: Qt's reader draws as much of a
// cut-short frame as there is and reports no error. The blocks are walked
// up to the end of the first image's data.
bool GifFirstFrameComplete(const QByteArray& gif)
{
    const auto byte = [&](qsizetype at) { return at < gif.size() ? int(uint8_t(gif[at])) : -1; };
    // Skips data sub-blocks from `at`; the position after their terminator,
    // or -1 when the file ends first.
    const auto skipSubBlocks = [&](qsizetype at) -> qsizetype {
        for (int length = byte(at); length > 0; length = byte(at))
            at += 1 + length;
        return byte(at) == 0 ? at + 1 : -1;
    };
    if (gif.size() < 13)
        return false;
    qsizetype at = 13;
    if (byte(10) & 0x80)  // global colour table
        at += 3 * (qsizetype{2} << (byte(10) & 7));
    for (;;) {
        const int introducer = byte(at);
        if (introducer == 0x21) {  // extension: label, then sub-blocks
            at = skipSubBlocks(at + 2);
        } else if (introducer == 0x2C) {  // image: descriptor, colour table, code size, data
            const int flags = byte(at + 9);
            at += 10;
            if (flags & 0x80)
                at += 3 * (qsizetype{2} << (flags & 7));
            return byte(at) >= 0 && skipSubBlocks(at + 1) >= 0;
        } else {
            return false;  // the trailer or garbage before any image
        }
        if (at < 0)
            return false;
    }
}

// The picture drawn over a white 24-bit bitmap of its size.
Bitmap OverWhite(const std::string& fileName, const QImage& image)
{
    ReservePictureMemory(fileName, image.width(), image.height(), 3);
    Bitmap bitmap(image.width(), image.height());  // white
    if (!bitmap.Empty()) {
        // Qt takes no view wider than its own row limit: nothing would be
        // drawn, and the picture would come out white.
        QImage view = bitmap.View();
        CheckPictureImage(fileName, view, image.width(), image.height());
        QPainter painter(&view);
        painter.drawImage(0, 0, image);
    }
    return bitmap;
}

}  // namespace

ProfiledPicture LoadPhotoOverWhite(const std::string& fileName, PhotoKind kind, bool autoOrient)
{
    RaiseQtAllocationLimit();
    SourceFile file;
    OpenForQt(file, fileName);

    if (kind == PhotoKind::Gif && !GifFirstFrameComplete(file.peek(file.size()))) {
        CheckReadError(file, fileName);
        Fail(fileName, "not a valid GIF picture (the file is cut short)");
    }

    const QByteArray head = file.peek(64);
    // Qt reads a 16-bit RGB PNG with a transparent colour as 64-bit pixels
    // while libpng hands it 48-bit ones: each row comes out shifted, and its
    // last quarter keeps whatever the memory held before. Such a file is
    // given to Qt without its tRNS chunk, which Qt reads right, and the
    // colour is made transparent here.
    QByteArray keyedPng;
    std::optional<PngColourKey> colourKey;
    if (kind == PhotoKind::Png && IsRgb16Png(file.peek(26))) {
        keyedPng = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw EInOutError("Cannot read file \"" + fileName + "\". " + file.errorString().toStdString());
        colourKey = TakeColourKey(keyedPng);
        if (!colourKey) {
            keyedPng = QByteArray();
            file.seek(0);
        }
    }
    QBuffer withoutKey(&keyedPng);
    if (colourKey)
        withoutKey.open(QIODevice::ReadOnly);

    // libtiff's and libpng's own words on what they cannot read go into the
    // file's error.
    const TiffMessages tiffMessages;
    const PngMessages pngMessages;
    // "REASON: the libraries' words", or the reason alone.
    const auto withWords = [&](std::string reason) {
        std::string words = tiffMessages.Text();
        if (const std::string png = pngMessages.Text(); !png.empty())
            words += (words.empty() ? "" : "; ") + png;
        if (words.empty())
            return reason;
        return reason.empty() ? words : reason + ": " + words;
    };
    QImageReader reader(colourKey ? static_cast<QIODevice*>(&withoutKey) : &file, QtFormatOf(kind));
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(autoOrient);
    if (!reader.canRead()) {
        CheckReadError(file, fileName);
        const std::string words = withWords({});
        Fail(fileName,
             std::string("not a valid ") + KindName(kind) + (words.empty() ? "" : " (" + words + ")"));
    }
    // The size before any pixel is decoded, turned as the picture will be.
    CheckDecodedSize(fileName, reader.size());
    ReserveForReader(fileName, reader);
    RefuseOversizedDecode(fileName, QtReaderCost(reader, head, kind == PhotoKind::WebP));
    QImage image;
    const bool read = reader.read(&image);
    CheckReadError(file, fileName);
    if (!read || image.isNull())
        Fail(fileName, std::string("not a valid ") + KindName(kind) + " (" +
                           withWords(reader.errorString().toStdString()) + ")");
    CheckDecodedSize(fileName, image.size());
    if (colourKey)
        ApplyColourKey(image, *colourKey);

    ProfiledPicture picture;
    const QByteArray icc = image.colorSpace().iccProfile();
    picture.iccProfile.assign(icc.begin(), icc.end());
    picture.bitmap = OverWhite(fileName, image);
    return picture;
}

std::optional<DecodeCost> PhotoDecodeCost(const std::string& fileName, PhotoKind kind)
{
    // A header libpng cannot read is said when the file is loaded.
    const PngMessages pngMessages;
    SourceFile file;
    OpenForQt(file, fileName);
    const QByteArray head = file.peek(64);
    QImageReader reader(&file, QtFormatOf(kind));
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead() || !reader.size().isValid())
        return std::nullopt;
    return QtReaderCost(reader, head, kind == PhotoKind::WebP);
}

std::optional<DecodeCost> PictureDecodeCost(const std::string& fileName, PictureKind kind)
{
    if (kind == PictureKind::Emf || kind == PictureKind::Wmf)
        return MetafileDecodeCost(fileName, kind == PictureKind::Emf ? MetafileKind::Emf : MetafileKind::Wmf);
    const PngMessages pngMessages;  // an icon's PNG pictures
    SourceFile file;
    OpenForQt(file, fileName);
    QImageReader reader(&file, kind == PictureKind::Bmp ? "bmp" : "ico");
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead())
        return std::nullopt;
    if (kind == PictureKind::Ico)
        JumpToLargestIcon(reader);
    if (!reader.size().isValid())
        return std::nullopt;
    return QtReaderCost(reader, QByteArray(), false);
}

Bitmap LoadPictureOverWhite(const std::string& fileName, PictureKind kind)
{
    if (kind == PictureKind::Emf || kind == PictureKind::Wmf)
        return LoadMetafile(fileName, kind == PictureKind::Emf ? MetafileKind::Emf : MetafileKind::Wmf);

    QImage image = ReadWithQt(fileName, kind);
    // A bitmap is drawn as its pixels are, whatever an alpha channel in it
    // says; only an icon's transparent parts let the white show through.
    if (kind == PictureKind::Bmp && image.hasAlphaChannel()) {
        image.convertTo(QImage::Format_ARGB32);
        CheckPictureImage(fileName, image, image.width(), image.height());
        for (int y = 0; y < image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] |= 0xFF000000u;
        }
    }
    return OverWhite(fileName, image);
}

}  // namespace zorvik
