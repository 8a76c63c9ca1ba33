// The transparent colour of a 16-bit RGB PNG (its tRNS chunk), which Qt's
// reader gets wrong, taken out of the file and applied after Qt has read it.
#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <optional>

namespace zorvik {

// The samples of the one colour drawn transparent, as the file stores them.
struct PngColourKey {
    uint16_t red = 0, green = 0, blue = 0;
};

// Whether the start of a file (its first 26 bytes at least) is a PNG of
// 16-bit RGB samples, the one layout whose transparent colour Qt misreads.
bool IsRgb16Png(const QByteArray& head);

// Removes from `png` (a whole 16-bit RGB PNG) every tRNS chunk before its
// pixel data, and returns the colour of the one libpng would apply (the
// first whose length and checksum are right). When there is none, `png` is
// left as it was and nothing is returned.
std::optional<PngColourKey> TakeColourKey(QByteArray& png);

// Makes the pixels of `image` (as Qt read the PNG, 16 bits a sample) whose
// samples are the key's transparent; the others opaque.
void ApplyColourKey(QImage& image, PngColourKey key);

}  // namespace zorvik
