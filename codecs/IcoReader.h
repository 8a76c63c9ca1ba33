// Our own reader for the icons that Qt's reader refuses because a directory
// entry misstates its image (a height that counts the mask too, a size the
// image does not have): the size of each image is taken from the image itself.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorvik {

// The largest image of an icon file (the first of equal ones), as an ARGB32
// picture whose transparent parts have alpha 0. Images in bitmap form and in
// PNG form are read; an entry whose image cannot even be sized is skipped.
// Raises EInvalidGraphic "FILE: not a valid icon (why)", or "FILE: picture
// too large to decode (W x H pixels)" past MaxDecodedBytes.
QImage ReadIconFile(const std::string& fileName, const uint8_t* data, std::size_t size);

}  // namespace zorvik
