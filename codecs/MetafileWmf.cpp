#include "codecs/MetafileWmf.h"

#include "codecs/MetafileCommon.h"
#include "codecs/WmfLibraries.h"
#include "platform/Bitmap.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zorvik::metafile {

namespace {

constexpr const char* kKind = "Windows metafile";

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kHeaderSize = 18;
constexpr uint16_t kHeaderWords = 9;
constexpr std::size_t kRecordMinWords = 3;

// libwmf keeps font state and a gd image per call, and makes no promise of
// thread safety: it is entered one call at a time.
std::mutex libwmfMutex;

// libwmf's gd device crashes on letters a thousand times wider than high
// (damaged font records), and spends seconds on letters thousands of pixels
// high: text larger than this, in output pixels, or stretched more than this,
// is left out. 2048 pixels is a letter over 20 inches high.
constexpr double kMaxGlyphPixels = 2048;
constexpr double kMaxGlyphStretch = 64;

// The gd device's own text function, wrapped by DrawTextOfSaneSize; set
// under libwmfMutex.
void (*gdDrawText)(wmfAPI*, wmfDrawText_t*) = nullptr;

void DrawTextOfSaneSize(wmfAPI* api, wmfDrawText_t* text)
{
    const wmf_gd_t* device = WMF_GD_GetData(api);
    const double height = text->font_height * device->height / (device->bbox.BR.y - device->bbox.TL.y);
    const double width =
        text->font_height * text->font_ratio * device->width / (device->bbox.BR.x - device->bbox.TL.x);
    const double stretch = std::abs(text->font_ratio);
    if (std::abs(height) <= kMaxGlyphPixels && std::abs(width) <= kMaxGlyphPixels &&
        stretch <= kMaxGlyphStretch && stretch >= 1 / kMaxGlyphStretch)
        gdDrawText(api, text);
}

// Where the device-independent bitmap starts in the parameters of a record
// that carries one (after the record's size and function), or 0 when the
// record carries none.
std::size_t BitmapParameterOffset(uint16_t function, std::size_t parameterBytes)
{
    switch (function) {
    case 0x0142:  // META_DIBCREATEPATTERNBRUSH: style, colour usage
        return 4;
    case 0x0940:  // META_DIBBITBLT: without a bitmap its parameters are 18 bytes
        return parameterBytes > 18 ? 16 : 0;
    case 0x0B41:  // META_DIBSTRETCHBLT: without a bitmap 22 bytes
        return parameterBytes > 22 ? 20 : 0;
    case 0x0F43:  // META_STRETCHDIB
        return 22;
    case 0x0D33:  // META_SETDIBTODEV
        return 18;
    default: return 0;
    }
}

// libwmf's bitmap reader trusts the bitmap header and loops for ever on some
// damaged ones, so every bitmap is checked first: a known header size, one
// plane, a known bit count and compression, and pixel rows that fit in the
// record (the palette counted at its smallest, 2 bytes an entry).
bool BitmapFits(const unsigned char* dib, std::size_t bytes)
{
    if (bytes < 12)
        return false;
    const uint32_t headerSize = ReadU32(dib);
    int64_t width = 0, height = 0;
    uint16_t planes = 0, bitCount = 0;
    uint32_t compression = 0, colorsUsed = 0;
    if (headerSize == 12) {
        width = ReadU16(dib + 4);
        height = ReadU16(dib + 6);
        planes = ReadU16(dib + 8);
        bitCount = ReadU16(dib + 10);
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 ||
               headerSize == 108 || headerSize == 124) {
        if (bytes < headerSize)
            return false;
        width = static_cast<int32_t>(ReadU32(dib + 4));
        height = static_cast<int32_t>(ReadU32(dib + 8));
        planes = ReadU16(dib + 12);
        bitCount = ReadU16(dib + 14);
        compression = ReadU32(dib + 16);
        colorsUsed = ReadU32(dib + 32);
    } else {
        return false;
    }
    height = height < 0 ? -height : height;
    if (planes != 1 || width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    const bool rle = compression == 1 || compression == 2;
    if (compression > 3 || (compression == 1 && bitCount != 8) || (compression == 2 && bitCount != 4) ||
        (compression == 3 && bitCount != 16 && bitCount != 32))
        return false;
    if (bitCount <= 8 && colorsUsed > (1u << bitCount))
        return false;
    const int64_t paletteEntries = colorsUsed != 0 ? colorsUsed : (bitCount <= 8 ? (1 << bitCount) : 0);
    const int64_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
    const int64_t rowBytes = PaddedRowBytes((width * bitCount + 7) / 8);
    const int64_t pixelBytes = rle ? 2 : rowBytes * height;
    return static_cast<int64_t>(headerSize) + masks + 2 * paletteEntries + pixelBytes <=
           static_cast<int64_t>(bytes);
}

struct Placeable {
    int16_t left, top, right, bottom;  // logical units
    uint16_t unitsPerInch;
};

struct WindowsMetafileLayout {
    std::optional<Placeable> placeable;
    std::size_t headerOffset = 0;     // where the metafile header starts
    uint32_t largestRecordWords = 0;  // of the records actually in the file
};

// The placeable header when there is one; then the metafile header and a
// chain of records that stays inside the file up to the end-of-file record.
WindowsMetafileLayout ValidateWindowsMetafile(std::string_view data, const std::string& name)
{
    WindowsMetafileLayout layout;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t size = data.size();
    std::optional<Placeable> placeable;
    std::size_t offset = 0;
    if (size >= 4 && ReadU32(p) == kPlaceableKey) {
        if (size < kPlaceableSize)
            ThrowInvalid(name, kKind, "the file is too short for its placeable header");
        placeable =
            Placeable{ReadI16(p + 6), ReadI16(p + 8), ReadI16(p + 10), ReadI16(p + 12), ReadU16(p + 14)};
        if (placeable->unitsPerInch == 0)
            ThrowInvalid(name, kKind, "the placeable header gives 0 units per inch");
        offset = kPlaceableSize;
    }
    if (size - offset < kHeaderSize)
        ThrowInvalid(name, kKind,
                     "the file is too short for a metafile header: " + std::to_string(size) + " bytes");
    layout.headerOffset = offset;
    const uint16_t type = ReadU16(p + offset);
    if ((type != 1 && type != 2) || ReadU16(p + offset + 2) != kHeaderWords)
        ThrowInvalid(name, kKind, "the file does not begin with a metafile header");
    for (offset += kHeaderSize;;) {
        if (size - offset < 6)
            ThrowInvalid(name, kKind, "the records end without an end-of-file record");
        const uint32_t words = ReadU32(p + offset);
        if (words < kRecordMinWords)
            ThrowInvalid(name, kKind,
                         "record at byte " + std::to_string(offset) + " has an invalid size of " +
                             std::to_string(words) + " words");
        if (words > (size - offset) / 2)
            ThrowInvalid(name, kKind,
                         "record at byte " + std::to_string(offset) + " runs past the end of the file");
        layout.largestRecordWords = std::max(layout.largestRecordWords, words);
        const uint16_t function = ReadU16(p + offset + 4);
        if (function == 0)  // META_EOF
            break;
        const std::size_t parameterBytes = std::size_t{words} * 2 - 6;
        if (const std::size_t dib = BitmapParameterOffset(function, parameterBytes);
            dib != 0 && (dib >= parameterBytes || !BitmapFits(p + offset + 6 + dib, parameterBytes - dib)))
            ThrowInvalid(name, kKind, "record at byte " + std::to_string(offset) + " holds a damaged bitmap");
        offset += std::size_t{words} * 2;
    }
    layout.placeable = placeable;
    return layout;
}

const char* ErrorText(wmf_error_t error)
{
    switch (error) {
    case wmf_E_InsMem: return "not enough memory";
    case wmf_E_BadFile: return "the data could not be read";
    case wmf_E_BadFormat: return "its records are damaged";
    case wmf_E_EOF: return "it ends too early";
    case wmf_E_DeviceError: return "it could not be drawn";
    default: return "it could not be played";
    }
}

// libwmf's error messages, gathered in memory instead of on the terminal.
class ErrorLog {
public:
    ErrorLog() : stream_(open_memstream(&text_, &length_)) {}
    ~ErrorLog()
    {
        if (stream_)
            std::fclose(stream_);
        std::free(text_);
    }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    FILE* Stream() const { return stream_; }

    // The first message without libwmf's "ERROR: file (line): " prefix.
    std::string FirstMessage()
    {
        if (!stream_ || std::fflush(stream_) != 0 || !text_)
            return {};
        std::string line(text_, length_);
        line = line.substr(0, line.find('\n'));
        const std::size_t colon = line.find("): ");
        return colon == std::string::npos ? line : line.substr(colon + 3);
    }

private:
    char* text_ = nullptr;
    std::size_t length_ = 0;
    FILE* stream_;
};

// One libwmf instance with the gd device. The gd image that a play leaves
// behind belongs to nobody: it is handed back to the device, whose close
// (inside wmf_api_destroy) frees the image it holds as its first member.
class WmfPlayer {
public:
    WmfPlayer(ErrorLog& log, const std::string& name)
    {
        wmfAPI_Options options{};
        options.function = wmf_gd_function;
        options.error_out = log.Stream();
        unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_DEBUG;
        flags |= log.Stream() ? WMF_OPT_LOG_ERROR : WMF_OPT_NO_ERROR;
        const wmf_error_t error = wmf_api_create(&api_, flags, &options);
        if (error != wmf_E_None || !api_) {
            api_ = nullptr;
            throw EInvalidGraphic(name + ": the metafile library could not start (" + ErrorText(error) + ")");
        }
        auto* functions = static_cast<wmfFunctionReference*>(api_->function_reference);
        if (functions->draw_text != DrawTextOfSaneSize) {
            gdDrawText = functions->draw_text;
            functions->draw_text = DrawTextOfSaneSize;
        }
    }
    ~WmfPlayer()
    {
        if (wmf_gd_t* device = Device()) {
            auto** heldImage = static_cast<void**>(device->gd_data);
            if (device->gd_image && heldImage && !*heldImage)
                *heldImage = device->gd_image;
            device->gd_image = nullptr;
        }
        wmf_api_destroy(api_);
    }
    WmfPlayer(const WmfPlayer&) = delete;
    WmfPlayer& operator=(const WmfPlayer&) = delete;

    wmfAPI* Api() const { return api_; }
    wmf_gd_t* Device() const { return WMF_GD_GetData(api_); }

private:
    wmfAPI* api_ = nullptr;
};

// gd's true-colour pixel: 7-bit alpha (0 opaque), red, green, blue; blended
// over white.
void CopyGdPixels(const int* pixels, Bitmap& bitmap)
{
    for (int y = 0; y < bitmap.Height(); ++y) {
        const int* in = pixels + static_cast<std::ptrdiff_t>(y) * bitmap.Width();
        uint8_t* out = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint32_t pixel = static_cast<uint32_t>(in[x]);
            const uint32_t alpha = (pixel >> 24) & 0x7F;
            const auto blend = [alpha](uint32_t channel) {
                return static_cast<uint8_t>((channel * (127 - alpha) + 255 * alpha + 63) / 127);
            };
            out[3 * x] = blend(pixel & 0xFF);
            out[3 * x + 1] = blend((pixel >> 8) & 0xFF);
            out[3 * x + 2] = blend((pixel >> 16) & 0xFF);
        }
    }
}

[[noreturn]] void ThrowPlayError(const std::string& name, wmf_error_t error, ErrorLog& log)
{
    const std::string message = log.FirstMessage();
    ThrowInvalid(name, kKind, std::string(ErrorText(error)) + (message.empty() ? "" : ": " + message));
}

}  // namespace

Bitmap LoadWindowsMetafile(std::string_view data, const std::string& name)
{
    const WindowsMetafileLayout layout = ValidateWindowsMetafile(data, name);
    const std::optional<Placeable>& placeable = layout.placeable;
    int64_t width = 0, height = 0;
    if (placeable) {
        width = PixelsAt96Dpi(int64_t{placeable->right} - placeable->left, placeable->unitsPerInch);
        height = PixelsAt96Dpi(int64_t{placeable->bottom} - placeable->top, placeable->unitsPerInch);
        CheckPictureSize(width, height, name);
    }
    // libwmf takes a writable buffer.
    std::vector<unsigned char> contents(data.begin(), data.end());
    // libwmf allocates its record buffer from the header's largest-record
    // field (up to 8 GiB for a damaged header): give it the true size.
    WriteU32(contents.data() + layout.headerOffset + 12, layout.largestRecordWords);

    std::lock_guard lock(libwmfMutex);
    CLocaleScope cLocale;
    ErrorLog log;
    WmfPlayer player(log, name);
    wmf_error_t error = wmf_mem_open(player.Api(), contents.data(), static_cast<long>(contents.size()));
    wmfD_Rect extent{};
    if (error == wmf_E_None)
        error = wmf_scan(player.Api(), 0, &extent);
    if (error != wmf_E_None)
        ThrowPlayError(name, error, log);
    if (!placeable) {
        unsigned int displayWidth = 0, displayHeight = 0;
        wmf_display_size(player.Api(), &displayWidth, &displayHeight, 96, 96);
        width = displayWidth;
        height = displayHeight;
        CheckPictureSize(width, height, name);
    }
    // gd's canvas holds 4 bytes a pixel, the bitmap 3: both checked before
    // either is made.
    ReservePictureMemory(name, width, height, 4);
    Bitmap bitmap(static_cast<int>(width), static_cast<int>(height));
    // A metafile that draws nothing leaves the picture white; libwmf would
    // divide by its empty extent.
    if (!(extent.BR.x > extent.TL.x && extent.BR.y > extent.TL.y))
        return bitmap;

    wmf_gd_t* device = player.Device();
    device->type = wmf_gd_image;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->bbox = extent;
    device->width = static_cast<unsigned int>(width);
    device->height = static_cast<unsigned int>(height);
    error = wmf_play(player.Api(), 0, &extent);
    if (error != wmf_E_None)
        ThrowPlayError(name, error, log);
    const int* pixels = device->gd_image ? wmf_gd_image_pixels(device->gd_image) : nullptr;
    if (!pixels)
        ThrowInvalid(name, kKind, "it gave no picture");
    CopyGdPixels(pixels, bitmap);
    return bitmap;
}

}  // namespace zorvik::metafile
