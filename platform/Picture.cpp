/*
 * Turns a picture file into a 24-bit bitmap without transparency. Metafile kinds go straight to
 * LoadMetafile; bitmaps and icons are decoded by ReadWithQt, then painted over a fresh bitmap. For
 * those, the size is checked against MaxDecodedBytes both before and after the decode, and
 * failures leave as exceptions that name the file.
 */
#include "platform/Picture.h"

#include "platform/Errors.h"
#include "platform/Metafile.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace zorvik {

namespace {

[[noreturn]] void Fail(const std::string& fileName, const std::string& why)
{
    throw EInvalidGraphic(fileName + ": " + why);
}

void CheckDecodedSize(const std::string& fileName, QSize size)
{
    if (size.isValid() && Bitmap::ImageBytes(size.width(), size.height(), PixelFormat::pf24bit) > MaxDecodedBytes)
        Fail(fileName, "picture too large to decode (" + std::to_string(size.width()) + " x " +
                           std::to_string(size.height()) + " pixels)");
}

// Qt refuses decodes above its own allocation limit (256 MiB by default); ours
// is the bound on the 24-bit result, which Qt holds in 32 bits per pixel.
void RaiseQtAllocationLimit()
{
    static const bool done = [] {
        // The limit is in MiB, and 32 bits per pixel take 4/3 of the room of 24: a bound of 300
        // MiB would give 300 * 4 / 3 + 16 = 416.
        QImageReader::setAllocationLimit(static_cast<int>(MaxDecodedBytes / (1024 * 1024)) * 4 / 3 + 16);
        return true;
    }();
    (void)done;
}

QImage ReadWithQt(const std::string& fileName, PictureKind kind)
{
    RaiseQtAllocationLimit();
    const QString path = QString::fromStdString(fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError("Cannot open file \"" + fileName + "\". " + file.errorString().toStdString());

    QImageReader reader(&file, kind == PictureKind::Bmp ? "bmp" : "ico");
    // Without this Qt could go by the contents and accept, say, a PNG file under the name of a
    // bitmap.
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        Fail(fileName, kind == PictureKind::Bmp ? "not a valid Windows bitmap" : "not a valid icon");

    if (kind == PictureKind::Ico) {
        // The largest image of the icon; the first of equal ones.
        int best = 0;
        long long bestArea = -1;
        for (int i = 0; i < std::max(reader.imageCount(), 1); ++i) {
            if (!reader.jumpToImage(i))
                break;
            const QSize size = reader.size();
            const long long area = static_cast<long long>(size.width()) * size.height();
            // Images 16, 48 and 32 pixels square have areas 256, 2304 and 1024, so index 1 wins.
            if (area > bestArea) {
                bestArea = area;
                best = i;
            }
        }
        // The loop leaves the reader on the last image tried, so it must go back before the size
        // check and the read.
        reader.jumpToImage(best);
    }
    CheckDecodedSize(fileName, reader.size());
    QImage image = reader.read();
    if (image.isNull())
        Fail(fileName, (kind == PictureKind::Bmp ? "not a valid Windows bitmap (" : "not a valid icon (") +
                           reader.errorString().toStdString() + ")");
    // The reader may not know the size before decoding, and an invalid size passes the first
    // check.
    CheckDecodedSize(fileName, image.size());
    return image;
}

}  // namespace

Bitmap LoadPictureOverWhite(const std::string& fileName, PictureKind kind)
{
    if (kind == PictureKind::Emf || kind == PictureKind::Wmf)
        return LoadMetafile(fileName, kind == PictureKind::Emf ? MetafileKind::Emf : MetafileKind::Wmf);

    const QImage image = ReadWithQt(fileName, kind);
    Bitmap bitmap(image.width(), image.height());  // white
    if (!bitmap.Empty()) {
        QImage view = bitmap.View();
        QPainter painter(&view);
        painter.drawImage(0, 0, image);
    }
    return bitmap;
}

}  // namespace zorvik
