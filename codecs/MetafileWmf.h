// Windows metafiles: checked here, drawn by libwmf's gd device.
#pragma once

#include "platform/Bitmap.h"

#include <string>
#include <string_view>

namespace zorvik::metafile {

// A placeable metafile at its bounding box and units per inch, at 96 pixels
// per inch; any other at the size libwmf gives it at 96 pixels per inch. The
// drawing's extent fills the bitmap.
Bitmap LoadWindowsMetafile(std::string_view data, const std::string& name);

}  // namespace zorvik::metafile
