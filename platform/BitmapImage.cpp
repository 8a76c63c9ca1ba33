// The bitmap's QImage side: apart from the rest of the bitmap, so that a
// program can leave Qt's picture library out until it draws or reads with it
// (cli/GuiModule.h).
#include "platform/Bitmap.h"

#include <algorithm>
#include <string>

namespace zorvik {

QImage Bitmap::View()
{
    if (Empty() || format_ != PixelFormat::pf24bit)
        return {};
    return QImage(pixels_.get(), width_, height_, RowBytes(), QImage::Format_BGR888);
}

QImage NewPictureImage(const std::string& fileName, int width, int height, QImage::Format format)
{
    const int bits = QImage::toPixelFormat(format).bitsPerPixel();
    ReservePictureMemory(fileName, width, height, std::max(1, (bits + 7) / 8));
    QImage image(width, height, format);
    CheckPictureImage(fileName, image, width, height);
    return image;
}

void CheckPictureImage(const std::string& fileName, const QImage& image, long long width, long long height)
{
    if (image.isNull())
        FailToHold(fileName, width, height);
}

}  // namespace zorvik
