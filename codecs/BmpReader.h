// Our own reader for the Windows bitmap variants that Qt's reader refuses or
// draws wrongly: OS/2 2.x headers of 16 to 39 bytes, 52- and 56-byte headers,
// 2-bit palettes, palettes longer than the bit count can index, OS/2 1.x
// palettes shorter than 2^bits entries, bit fields wider than 8 bits, alpha bit
// fields, and embedded JPEG or PNG streams. Every other bitmap stays with Qt,
// whose pixels the program's outputs depend on byte for byte.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorvik {

// Whether the file's headers are one of the variants above. Looks at the
// headers only; a damaged file of such a kind is refused by ReadBitmapFile.
bool IsBitmapVariantForOwnReader(const uint8_t* data, std::size_t size);

// Decodes a whole bitmap file (starting with "BM") into an opaque RGB32
// picture: colours as stored, an alpha channel ignored. A channel of fewer than
// 8 bits is widened by repeating its high bits (5 bits abcde give abcdeabc),
// one of more than 8 bits keeps its high 8. Indexes past the palette are black.
// Raises EInvalidGraphic "FILE: not a valid Windows bitmap (why)", or
// "FILE: picture too large to decode (W x H pixels)" past MaxDecodedBytes.
QImage ReadBitmapFile(const std::string& fileName, const uint8_t* data, std::size_t size);

// Decodes an icon's image in bitmap form (an info header, its palette, the
// colour rows, then the 1-bit transparency mask, the height counting both)
// into an ARGB32 picture. A 32-bit image with any alpha uses it; otherwise the
// mask's set bits are transparent. Errors name the file as "not a valid icon".
QImage ReadIconBitmap(const std::string& fileName, const uint8_t* data, std::size_t size);

}  // namespace zorvik
