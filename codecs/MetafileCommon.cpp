/*
 * Pixel sizes computed here go through CheckPictureSize before a bitmap is allocated, so a tiny
 * length that rounds to 0 is refused there as empty. The only state touched is the calling
 * thread's locale, which CLocaleScope swaps and puts back.
 */
#include "codecs/MetafileCommon.h"

#include "platform/Bitmap.h"
#include "platform/ByteOrder.h"
#include "platform/Errors.h"

namespace zorvik::metafile {

void ThrowInvalid(const std::string& name, const char* kind, const std::string& reason)
{
    throw EInvalidGraphic(name + ": not a valid " + kind + " (" + reason + ")");
}

int64_t PixelsAt96Dpi(int64_t length, int64_t unitsPerInch)
{
    if (length <= 0)
        return 0;
    // Adding half a divisor before the truncating division rounds to nearest: 1000 units at 2540
    // per inch give 194540 / 5080 = 38.
    return (2 * length * 96 + unitsPerInch) / (2 * unitsPerInch);
}

void CheckPictureSize(int64_t width, int64_t height, const std::string& name)
{
    if (width <= 0 || height <= 0)
        throw EInvalidGraphic(name + ": the picture is empty (" + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels)");
    const int64_t rowBytes = PaddedRowBytes(width * 3);
    // Dividing the limit, with height already known positive, avoids overflow in rowBytes *
    // height.
    if (rowBytes > MaxDecodedBytes / height)
        throw EInvalidGraphic(name + ": the picture is too large (" + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels would take more than " +
                              std::to_string(MaxDecodedBytes >> 20) + " MiB)");
}

uint32_t ReadU32(const unsigned char* p) { return Le32(p); }

void WriteU32(unsigned char* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

int32_t ReadI32(const unsigned char* p) { return static_cast<int32_t>(ReadU32(p)); }

uint16_t ReadU16(const unsigned char* p) { return Le16(p); }

int16_t ReadI16(const unsigned char* p) { return static_cast<int16_t>(ReadU16(p)); }

// previous_ depends on cLocale_, so their declaration order matters.
CLocaleScope::CLocaleScope()
    : cLocale_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))),
      previous_(cLocale_ ? uselocale(cLocale_) : static_cast<locale_t>(nullptr))
{
}

CLocaleScope::~CLocaleScope()
{
    if (cLocale_) {
        // The old locale goes back first, because a locale still in use must not be freed.
        uselocale(previous_);
        freelocale(cLocale_);
    }
}

}  // namespace zorvik::metafile
