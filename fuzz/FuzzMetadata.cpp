// The readers of what a photo says about itself: the markers before the first
// scan (EXIF orientation, ICC chunks), the EXIF block alone, and the profile
// handed to Little CMS. None may crash or hang; the orientation is always
// 1..8, and a profile that converts changes a picture without resizing it.
#include "codecs/JpegMetadata.h"
#include "imaging/ColourProfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    const int exif = zorvik::ExifOrientation(bytes);
    if (exif < 1 || exif > 8)
        std::abort();

    const zorvik::JpegMetadata metadata = zorvik::ParseJpegMetadata(bytes);
    if (metadata.orientation < 1 || metadata.orientation > 8)
        std::abort();

    // The bytes as a profile, on a small colour picture and a gray one.
    zorvik::Bitmap colour(7, 5);
    zorvik::Bitmap gray(7, 5, zorvik::PixelFormat::pf8bit);
    gray.Palette().resize(256);
    for (int i = 0; i < 256; ++i)
        gray.Palette()[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    for (zorvik::Bitmap* picture : {&colour, &gray}) {
        zorvik::ConvertToSrgb(*picture, bytes);
        if (picture->Width() != 7 || picture->Height() != 5)
            std::abort();
    }
    if (const auto inks = zorvik::SrgbTransform::For(bytes, zorvik::SrgbTransform::Kind::Cmyk)) {
        const uint8_t cmyk[8] = {0, 64, 128, 255, 255, 128, 64, 0};
        uint8_t bgr[6];
        inks->ToBgr(cmyk, bgr, 2, false);
        inks->ToBgr(cmyk, bgr, 2, true);
    }
    return 0;
}
