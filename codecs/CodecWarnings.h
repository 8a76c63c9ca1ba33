// How every reader tells a damaged file from a failed one. Damaged data (a
// file cut short, corrupt somewhere) are decoded as far as they go and the
// picture comes back with a warning that says why its pixels are not all its
// own; a file that cannot be opened or read, or that is no picture of its
// kind, raises an error instead (EInOutError, EInvalidGraphic, EJPEG) and
// gives no picture.
#pragma once

namespace zorvik {

// Why a decoded picture's pixels are not all the picture's own: its data end
// early (the rest is grey), or they are corrupt somewhere.
enum class PictureDamage { None, EndsEarly, Corrupt };

// What libjpeg warned about while decoding a picture: it decoded what it
// could and went on.
struct JpegWarnings {
    using Damage = PictureDamage;

    long count = 0;                // libjpeg's num_warnings
    int firstCode = 0;             // libjpeg's message code of the first warning; 0 when none
    Damage damage = Damage::None;  // from the first warning that changes pixels
};

// Whether a libjpeg warning means the pixels are not all the picture's own,
// and why. Warnings about markers alone (bytes between segments, a JFIF
// revision, an Adobe transform code, an ICC chunk) change no pixel: None.
PictureDamage JpegWarningDamage(int code);

// Records one warning of libjpeg's message `code` in `warnings`: counted, the
// first kept, and the first that changes pixels gives the damage.
void NoteJpegWarning(JpegWarnings& warnings, int code);

}  // namespace zorvik
