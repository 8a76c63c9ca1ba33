/*
 * Sorts libjpeg's warning codes by what they do to the pixels and sums up a picture's warnings.
 */
#include "codecs/CodecWarnings.h"

#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace zorvik {

PictureDamage JpegWarningDamage(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER: return PictureDamage::EndsEarly;
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_NOT_SEQUENTIAL: return PictureDamage::Corrupt;
    default: return PictureDamage::None;
    }
}

void NoteJpegWarning(JpegWarnings& warnings, int code)
{
    if (warnings.count == 0)
        warnings.firstCode = code;
    // JWRN_JPEG_EOF followed by JWRN_HUFF_BAD_CODE leaves EndsEarly with a count of 2.
    if (warnings.damage == PictureDamage::None)
        warnings.damage = JpegWarningDamage(code);
    // Raised last, since zero marks the first warning above.
    ++warnings.count;
}

}  // namespace zorvik
