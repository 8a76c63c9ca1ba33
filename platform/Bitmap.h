// A device-independent bitmap: 24-bit blue-green-red pixels, or 8-bit palette
// indices, each row padded to a multiple of 4 bytes.
//
// Rows are stored top-down here (a positive row distance), but callers must
// not rely on that: they reach row y through ScanLine(y) and step between rows
// with RowDistance(), which may have either sign.
#pragma once

#include "platform/Errors.h"

// ZORVIK_BITMAP_WITHOUT_QT leaves out the Qt views, for builds of the
// imaging kernels alone (their arm64 tests).
#ifndef ZORVIK_BITMAP_WITHOUT_QT
#include <QImage>
#endif
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zorvik {

enum class PixelFormat { pf8bit, pf24bit };

// A pixel row of `bytes` bytes as a device-independent bitmap stores it:
// padded to the next multiple of 4 bytes. The caller's own integer type is
// kept, so that each size check keeps the range it was written for.
template <std::integral Int>
constexpr Int PaddedRowBytes(Int bytes)
{
    return (bytes + 3) & ~Int{3};
}

struct PaletteEntry {
    uint8_t blue = 0, green = 0, red = 0;
    bool operator==(const PaletteEntry&) const = default;
};

class Bitmap {
public:
    Bitmap() = default;  // 0 x 0, 24 bits per pixel
    Bitmap(int width, int height, PixelFormat format = PixelFormat::pf24bit);
    Bitmap(const Bitmap& other);  // a copy of size, format, palette and pixels
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // Both keep the top-left part of the picture and fill new area white.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);
    // Gives the bitmap width x height pixels whose content is left undefined,
    // for a caller that writes every pixel before any is read (a decoder): it
    // saves filling memory that is overwritten at once. Row padding is zeroed.
    void SetSizeForOverwrite(int width, int height);

    PixelFormat GetPixelFormat() const { return format_; }
    // Converts the pixels held: 8-bit through the palette to 24 bits, 24-bit
    // to the nearest entry of the palette (a 256-level gray ramp when empty).
    void SetPixelFormat(PixelFormat format);

    int BytesPerPixel() const { return format_ == PixelFormat::pf24bit ? 3 : 1; }
    // Bytes of one stored row, padded to a multiple of 4.
    int RowBytes() const { return RowBytesFor(width_, format_); }
    static int RowBytesFor(int width, PixelFormat format);
    // Bytes the pixels of a width x height picture take, padding included.
    static long long ImageBytes(int width, int height, PixelFormat format);

    uint8_t* ScanLine(int y);
    const uint8_t* ScanLine(int y) const;
    // ScanLine(y + 1) - ScanLine(y).
    std::ptrdiff_t RowDistance() const { return RowBytes(); }

    // Palette of the 8-bit form; index i is pixel value i.
    std::vector<PaletteEntry>& Palette() { return palette_; }
    const std::vector<PaletteEntry>& Palette() const { return palette_; }

    // Drops the picture: 0 x 0, pixel format and palette unchanged.
    void Clear();

#ifndef ZORVIK_BITMAP_WITHOUT_QT
    // A QImage (Format_BGR888) over this bitmap's own memory, for QPainter.
    // Valid until the bitmap's size or format changes. Only for 24 bits.
    QImage View();
#endif

    bool operator==(const Bitmap& other) const;

private:
    void Resize(int width, int height);
    uint8_t WhiteIndex() const;

    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::pf24bit;
    std::unique_ptr<uint8_t[]> pixels_;  // top-down rows of RowBytes() each
    long long capacity_ = 0;             // bytes allocated in pixels_
    std::vector<PaletteEntry> palette_;
};

// Raises EInvalidGraphic "NAME: picture too large to decode (W x H pixels)"
// when a 24-bit picture of that size would pass the decoded-size bound
// (MaxDecodedBytes); sides of 0 or less pass.
void RefuseOversizedPicture(const std::string& fileName, long long width, long long height);

// The most bytes one buffer of pixels may take: the decoded-size bound at the
// 32 bits a pixel that Qt's pictures and the drawing canvases hold.
inline constexpr long long MaxPictureBufferBytes = MaxDecodedBytes / 3 * 4 + (16LL << 20);

// Lowers the bound above for the whole process, so that a test can make a
// reader's allocations fail on a small picture; 0 restores it. Bitmaps and
// every reader's buffers obey it.
void SetPictureAllocationLimitForTesting(long long bytes);

// Raises EInvalidGraphic "NAME: the picture cannot be held in memory (W x H
// pixels)" when a buffer of width x height pixels of `bytesPerPixel` bytes,
// rows padded to 4 bytes, passes the bound: called before the buffer is made.
void ReservePictureMemory(const std::string& fileName, long long width, long long height,
                          long long bytesPerPixel);

// Raises the error above.
[[noreturn]] void FailToHold(const std::string& fileName, long long width, long long height);

#ifndef ZORVIK_BITMAP_WITHOUT_QT
// A picture of width x height pixels in `format` for a reader to fill,
// checked as above and then made: Qt refuses sizes past its own limits and
// memory can run out, and either gives a null picture, which raises the same
// error instead of being written to.
QImage NewPictureImage(const std::string& fileName, int width, int height, QImage::Format format);

// Raises the error above when `image`, made by a library or a conversion,
// is null.
void CheckPictureImage(const std::string& fileName, const QImage& image, long long width, long long height);
#endif

}  // namespace zorvik
