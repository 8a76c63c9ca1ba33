// The picture loader for the kinds that are not JPEG: Windows bitmaps and
// icons through Qt's readers, enhanced metafiles and metafiles through the
// metafile reader. The kind comes from the caller (the file's extension),
// never from the contents.
#pragma once

#include "platform/Bitmap.h"

#include <string>

namespace zorvik {

enum class PictureKind { Bmp, Ico, Emf, Wmf };

// The picture drawn at (0, 0) at its own size over a white 24-bit bitmap, so
// that whatever it leaves unpainted (transparent pixels) stays white. For an
// icon, its largest image. Raises EInvalidGraphic naming the file when it is
// missing, unreadable, not a picture of its kind, or too large to decode.
Bitmap LoadPictureOverWhite(const std::string& fileName, PictureKind kind);

}  // namespace zorvik
