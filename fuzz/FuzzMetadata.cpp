// The readers of what a photo says about itself: the markers before the first
// scan (EXIF orientation, ICC chunks), the EXIF block alone, the metadata a
// copy may keep (from a whole JPEG, PNG or WebP, and from the bytes as an
// EXIF block, an XMP packet and IPTC records), and the profile handed to
// Little CMS. None may crash or hang; the orientation is always 1..8, what is
// kept is written again and reads back the same, and a profile that converts
// changes a picture without resizing it.
#include "codecs/JpegMetadata.h"
#include "codecs/KeptMetadata.h"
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

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const zorvik::KeptMetadata& kept : {zorvik::ParseKeptMetadata(bytes), zorvik::ParseKeptExif(bytes),
                                             zorvik::ParseKeptXmp(text), zorvik::ParseKeptIptc(bytes)}) {
        const zorvik::MetadataBlocks blocks =
            zorvik::MetadataBlocksFor(kept, zorvik::KeepMetadata::RightsAndDate);
        const std::span<const uint8_t> exif(reinterpret_cast<const uint8_t*>(blocks.exif.data()),
                                            blocks.exif.size());
        zorvik::KeptMetadata back = zorvik::ParseKeptExif(exif);
        back.rightsInXmp = kept.rightsInXmp;
        if (back != kept)
            std::abort();
    }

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
