/*
 * Holds an uncompressed picture as one block of equal, padded rows, row 0 first, in a 24-bit
 * blue-green-red or an 8-bit palette format. Every size change ends in Resize, which keeps the old
 * pixels and whitens the rest, or in SetSizeForOverwrite, which leaves the pixels to the caller;
 * both reuse the block where they can and otherwise go through Allocate and its process-wide
 * limit. Format changes and copy assignment build a second bitmap and move it in, so a failed
 * allocation leaves the first one as it was. The free functions at the end test a picture's size
 * by division, without allocating.
 */
#include "platform/Bitmap.h"

#include "platform/Errors.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>

namespace zorvik {

namespace {

// Bytes of one stored row, in a type wide enough for any int width.
long long WideRowBytes(int width, PixelFormat format)
{
    return PaddedRowBytes(static_cast<long long>(width) * (format == PixelFormat::pf24bit ? 3 : 1));
}

// Atomic so that it can change while another thread allocates; relaxed order is enough because no
// other data is published with the number.
std::atomic<long long> allocationLimit{MaxPictureBufferBytes};

// The block comes back uninitialized, so the caller has to fill it. A size over the limit takes
// the same path as a failed allocation: both end as EOutOfMemory with the picture's size.
std::unique_ptr<uint8_t[]> Allocate(long long bytes, int width, int height)
{
    try {
        if (bytes > allocationLimit.load(std::memory_order_relaxed))
            throw std::bad_alloc();
        return std::make_unique_for_overwrite<uint8_t[]>(static_cast<std::size_t>(bytes));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Not enough memory for a picture of " + std::to_string(width) + " x " +
                           std::to_string(height) + " pixels");
    }
}

}  // namespace

// The format is set before SetSize runs, because the row length and the white fill depend on it.
Bitmap::Bitmap(int width, int height, PixelFormat format) : format_(format) { SetSize(width, height); }

int Bitmap::RowBytesFor(int width, PixelFormat format)
{
    return static_cast<int>(WideRowBytes(width, format));
}

long long Bitmap::ImageBytes(int width, int height, PixelFormat format)
{
    if (width <= 0 || height <= 0)
        return 0;
    // The row length is a long long, so the product is not formed in an int: 40000 x 40000 pixels
    // in 24 bits need at least 4.8 billion bytes.
    return WideRowBytes(width, format) * height;
}

// y must lie within the picture. It is widened before the multiplication, so that the offset into
// a large picture does not overflow an int.
uint8_t* Bitmap::ScanLine(int y) { return pixels_.get() + static_cast<std::ptrdiff_t>(y) * RowBytes(); }

const uint8_t* Bitmap::ScanLine(int y) const
{
    return pixels_.get() + static_cast<std::ptrdiff_t>(y) * RowBytes();
}

void Bitmap::SetWidth(int width) { Resize(width, height_); }
void Bitmap::SetHeight(int height) { Resize(width_, height); }
void Bitmap::SetSize(int width, int height) { Resize(width, height); }

// For a caller about to write every pixel: what the pixels hold afterwards is unspecified, either
// old bytes in a new row layout or uninitialized memory. Shrinking keeps the larger block, so a
// later picture that fits needs no allocation.
void Bitmap::SetSizeForOverwrite(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == 0 || height == 0) {
        Resize(width, height);
        return;
    }
    const int row = RowBytesFor(width, format_);
    const long long needed = static_cast<long long>(row) * height;
    if (needed > capacity_) {
        pixels_.reset();  // the old pixels are not wanted: free them before allocating
        capacity_ = 0;
        pixels_ = Allocate(needed, width, height);
        capacity_ = needed;
    }
    width_ = width;
    height_ = height;
    const int used = width * BytesPerPixel();
    // The padding would otherwise hold uninitialized or leftover bytes, so it gets a fixed value
    // here.
    if (row > used)
        for (int y = 0; y < height; ++y)
            std::memset(ScanLine(y) + used, 0, static_cast<std::size_t>(row - used));
}

// Format and palette stay, so a later resize makes a picture of the same kind.
void Bitmap::Clear()
{
    pixels_.reset();
    capacity_ = 0;
    width_ = 0;
    height_ = 0;
}

uint8_t Bitmap::WhiteIndex() const
{
    // The palette entry nearest to white; index 255 of an empty palette.
    if (palette_.empty())
        return 255;
    // The largest squared distance is 3 * 255 * 255 = 195075, far below the starting 1 << 30, so
    // entry 0 is taken first. Among equally near entries the lowest index wins.
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < static_cast<int>(palette_.size()); ++i) {
        const auto& e = palette_[i];
        const int d = (255 - e.blue) * (255 - e.blue) + (255 - e.green) * (255 - e.green) +
                      (255 - e.red) * (255 - e.red);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

void Bitmap::Resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_)
        return;
    // An empty picture still remembers both sides. From 0 x 0, SetWidth(10) records 10 x 0 without
    // memory, and SetHeight(5) then allocates 10 x 5.
    if (width == 0 || height == 0) {
        Clear();
        width_ = width;
        height_ = height;
        return;
    }
    const uint8_t white = format_ == PixelFormat::pf24bit ? 0xFF : WhiteIndex();
    const int oldRow = RowBytes();
    const int newRow = RowBytesFor(width, format_);
    const long long needed = static_cast<long long>(newRow) * height;
    const int keepRows = std::min(height, height_);
    const int keepBytes = std::min(width, width_) * BytesPerPixel();

    // Rows can move in place only if they do not get longer: each then ends at or before the start
    // of the next old row. Going from 12 to 8 bytes, row 1 moves from offset 12 to 8 and ends at
    // 16, short of old row 2 at 24. Longer rows would overwrite rows not yet moved.
    if (needed <= capacity_ && newRow <= oldRow) {
        // Shrinking the rows (or keeping them): move them up in place.
        uint8_t* base = pixels_.get();
        for (int y = 0; y < keepRows; ++y) {
            std::memmove(base + static_cast<std::ptrdiff_t>(y) * newRow,
                         base + static_cast<std::ptrdiff_t>(y) * oldRow, keepBytes);
            std::memset(base + static_cast<std::ptrdiff_t>(y) * newRow + keepBytes, white,
                        newRow - keepBytes);
        }
        // Whitens the rows below the kept ones; there are some when the height grows into capacity
        // left from a larger picture.
        std::memset(base + static_cast<std::ptrdiff_t>(keepRows) * newRow, white,
                    static_cast<std::size_t>(needed - static_cast<long long>(keepRows) * newRow));
    } else {
        // The members change only after the copy, so if Allocate throws, the picture is intact.
        // Both blocks exist meanwhile.
        auto fresh = Allocate(needed, width, height);
        for (int y = 0; y < keepRows; ++y) {
            uint8_t* row = fresh.get() + static_cast<std::ptrdiff_t>(y) * newRow;
            std::memcpy(row, pixels_.get() + static_cast<std::ptrdiff_t>(y) * oldRow, keepBytes);
            std::memset(row + keepBytes, white, newRow - keepBytes);
        }
        std::memset(fresh.get() + static_cast<std::ptrdiff_t>(keepRows) * newRow, white,
                    static_cast<std::size_t>(needed - static_cast<long long>(keepRows) * newRow));
        pixels_ = std::move(fresh);
        capacity_ = needed;
    }
    width_ = width;
    height_ = height;
}

// The palette is carried along even into 24 bits, where the pixels do not use it, so that a change
// back to 8 bits maps onto the same colours. Without one, 8 bits get a 256-step gray ramp.
void Bitmap::SetPixelFormat(PixelFormat format)
{
    if (format == format_)
        return;
    Bitmap converted;
    converted.format_ = format;
    converted.palette_ = palette_;
    if (format == PixelFormat::pf8bit && converted.palette_.empty()) {
        converted.palette_.resize(256);
        for (int i = 0; i < 256; ++i)
            converted.palette_[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    }
    if (!Empty()) {
        converted.width_ = width_;
        converted.height_ = height_;
        converted.capacity_ = ImageBytes(width_, height_, format);
        converted.pixels_ = Allocate(converted.capacity_, width_, height_);
        std::memset(converted.pixels_.get(), 0, static_cast<std::size_t>(converted.capacity_));
        for (int y = 0; y < height_; ++y) {
            const uint8_t* in = ScanLine(y);
            uint8_t* out = converted.ScanLine(y);
            if (format == PixelFormat::pf24bit) {
                for (int x = 0; x < width_; ++x) {
                    // An index past the end of the palette takes a default entry instead of
                    // reading outside it.
                    const PaletteEntry e = in[x] < palette_.size() ? palette_[in[x]] : PaletteEntry{};
                    out[3 * x] = e.blue;
                    out[3 * x + 1] = e.green;
                    out[3 * x + 2] = e.red;
                }
            } else {
                const auto& pal = converted.palette_;
                for (int x = 0; x < width_; ++x) {
                    // An exhaustive search for each pixel: with 256 entries, a picture of a
                    // million pixels costs 256 million comparisons. Ties go to the lowest index.
                    int best = 0, bestDistance = 1 << 30;
                    for (int i = 0; i < static_cast<int>(pal.size()); ++i) {
                        const int db = in[3 * x] - pal[i].blue, dg = in[3 * x + 1] - pal[i].green,
                                  dr = in[3 * x + 2] - pal[i].red;
                        const int d = db * db + dg * dg + dr * dr;
                        if (d < bestDistance) {
                            bestDistance = d;
                            best = i;
                        }
                    }
                    out[x] = static_cast<uint8_t>(best);
                }
            }
        }
    } else {
        converted.width_ = width_;
        converted.height_ = height_;
    }
    *this = std::move(converted);
}

bool Bitmap::operator==(const Bitmap& other) const
{
    if (width_ != other.width_ || height_ != other.height_ || format_ != other.format_)
        return false;
    // A palette left over in a 24-bit picture does not affect its pixels, so it is not compared.
    if (format_ == PixelFormat::pf8bit && palette_ != other.palette_)
        return false;
    if (Empty())
        return true;
    // Only pixel bytes count. Padding differs with how a picture was made: Resize fills it with
    // white, SetSizeForOverwrite with zero.
    const int used = width_ * BytesPerPixel();
    for (int y = 0; y < height_; ++y)
        if (std::memcmp(ScanLine(y), other.ScanLine(y), used) != 0)
            return false;
    return true;
}

Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_), height_(other.height_), format_(other.format_), palette_(other.palette_)
{
    // The copy gets exactly the bytes its size needs, not the spare capacity of the source.
    const long long bytes = ImageBytes(width_, height_, format_);
    if (bytes > 0) {
        pixels_ = Allocate(bytes, width_, height_);
        capacity_ = bytes;
        std::memcpy(pixels_.get(), other.pixels_.get(), static_cast<std::size_t>(bytes));
    }
}

Bitmap& Bitmap::operator=(const Bitmap& other)
{
    if (this != &other) {
        // The copy is finished before this object changes, so an allocation failure leaves the old
        // picture in place.
        Bitmap copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Judges the size as 24-bit rows, whatever the file's own format. A side of zero or less passes.
void RefuseOversizedPicture(const std::string& fileName, long long width, long long height)
{
    if (width <= 0 || height <= 0)
        return;
    // A width beyond the limit is replaced by a value sure to fail, so that width * 3 cannot
    // overflow.
    const long long rowBytes = width > MaxDecodedBytes ? MaxDecodedBytes + 1 : PaddedRowBytes(width * 3);
    // Dividing the limit gives the same answer as multiplying row by height, without the overflow.
    if (rowBytes > MaxDecodedBytes / height)
        throw EInvalidGraphic(fileName + ": picture too large to decode (" + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels)");
}

void SetPictureAllocationLimitForTesting(long long bytes)
{
    // Zero or a negative number restores the default limit.
    allocationLimit.store(bytes > 0 ? bytes : MaxPictureBufferBytes, std::memory_order_relaxed);
}

void FailToHold(const std::string& fileName, long long width, long long height)
{
    throw EInvalidGraphic(fileName + ": the picture cannot be held in memory (" + std::to_string(width) +
                          " x " + std::to_string(height) + " pixels)");
}

// Takes no memory: it only compares the size with the allocation limit and raises EInvalidGraphic
// naming the file, where Allocate would raise EOutOfMemory without it. With a limit of 1000, a
// width of 400 at 3 bytes fails, as 1000 / 400 gives 2; the row then counts as 1001 and is refused
// at any height.
void ReservePictureMemory(const std::string& fileName, long long width, long long height,
                          long long bytesPerPixel)
{
    if (width <= 0 || height <= 0)
        return;
    const long long limit = allocationLimit.load(std::memory_order_relaxed);
    // Each factor is checked against the limit first, so that no product
    // overflows.
    const long long rowBytes =
        width > limit || bytesPerPixel > limit / width ? limit + 1 : PaddedRowBytes(width * bytesPerPixel);
    if (rowBytes > limit / height)
        FailToHold(fileName, width, height);
}

}  // namespace zorvik
