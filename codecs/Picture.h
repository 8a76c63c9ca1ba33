// The picture loader for the kinds that are not JPEG: Windows bitmaps and
// icons through Qt's readers (and our own for the variants Qt refuses),
// enhanced metafiles and metafiles through the metafile reader, and the
// picture kinds of today's cameras, phones and web (PNG, GIF, TIFF, WebP)
// through Qt's readers. The kind comes from the caller (the file's
// extension), never from the contents.
#pragma once

#include "codecs/DecodeCost.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorvik {

enum class PictureKind { Bmp, Ico, Emf, Wmf };

// The picture drawn at (0, 0) at its own size over a white 24-bit bitmap, so
// that whatever it leaves unpainted (transparent pixels) stays white. For an
// icon, its largest image. Raises EInvalidGraphic naming the file when it is
// missing, unreadable, not a picture of its kind, or too large to decode.
Bitmap LoadPictureOverWhite(const std::string& fileName, PictureKind kind);

// A decoded picture with the ICC colour profile it carries (empty: none).
struct ProfiledPicture {
    Bitmap bitmap;
    std::vector<uint8_t> iccProfile;
};

enum class PhotoKind { Png, Gif, Tiff, WebP };

// The picture (the first frame or page of an animation or a multi-page
// file) drawn over white like LoadPictureOverWhite, 16-bit samples reduced
// to 8 bits, turned upright as its own orientation says when `autoOrient`.
// The profile is returned, not applied. Errors as LoadPictureOverWhite.
ProfiledPicture LoadPhotoOverWhite(const std::string& fileName, PhotoKind kind, bool autoOrient);

// What reading the file as `kind` will hold, from its header alone; none when
// the header is not one of the kind's. Raises the errors of opening it.
std::optional<DecodeCost> PhotoDecodeCost(const std::string& fileName, PhotoKind kind);
std::optional<DecodeCost> PictureDecodeCost(const std::string& fileName, PictureKind kind);

}  // namespace zorvik
