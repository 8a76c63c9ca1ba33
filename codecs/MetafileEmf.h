// Enhanced metafiles: checked here, converted to SVG by libemf2svg, drawn by
// librsvg with cairo.
#pragma once

#include "platform/Bitmap.h"

#include <string>
#include <string_view>

namespace zorvik::metafile {

// The picture frame of the header at 96 pixels per inch, the frame filling
// the whole bitmap as when Windows plays a metafile into a rectangle.
Bitmap LoadEnhancedMetafile(std::string_view data, const std::string& name);

}  // namespace zorvik::metafile
