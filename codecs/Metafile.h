// Enhanced metafiles (EMF) and Windows metafiles (WMF), drawn the way the
// picture loader of the original platform drew them: at their own size, 96
// pixels per inch, over white, into a 24-bit bitmap.
//
// Both functions may be called from several threads at once: the libraries
// behind them are entered one call at a time.
#pragma once

#include "codecs/DecodeCost.h"
#include "platform/Bitmap.h"

#include <optional>

#include <string>
#include <string_view>

namespace zorvik {

enum class MetafileKind { Emf, Wmf };

// Reads the metafile and draws it over white at its own size (96 pixels per
// inch) into a new 24-bit bitmap. Raises EInOutError when the file cannot be
// read, EInvalidGraphic naming the file when it is not a valid metafile of
// its kind, is empty, or would take more than MaxDecodedBytes.
Bitmap LoadMetafile(const std::string& fileName, MetafileKind kind);

// Same from bytes in memory; `name` is used in error messages.
Bitmap LoadMetafileFromData(std::string_view data, MetafileKind kind, const std::string& name);

// What drawing the metafile will hold, from its header: an enhanced
// metafile's size and the drawing's own buffers. None for a Windows metafile,
// whose size only libwmf's playing of it gives, or a header that is not an
// enhanced metafile's.
std::optional<DecodeCost> MetafileDecodeCost(const std::string& fileName, MetafileKind kind);

}  // namespace zorvik
