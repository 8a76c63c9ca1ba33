// First: glib's headers must come before Qt's (see EmfLibraries.h).
#include "codecs/EmfLibraries.h"

#include "codecs/MetafileEmf.h"

#include "codecs/MetafileCommon.h"
#include "platform/Bitmap.h"
#include "platform/Errors.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <map>
#include <mutex>
#include <vector>

// libemf2svg shuts fontconfig down (FcFini) after every text record. Once
// anyone else holds fontconfig's caches (Qt's font database, librsvg's text
// through pango), fontconfig then aborts the program on an assertion. This
// definition takes the place of fontconfig's for the whole program, which
// never needs fontconfig shut down before it exits. The program exports it
// (CMakeLists.txt), so that libemf2svg, opened later, finds it first.
extern "C" void FcFini(void) {}

namespace zorvik::metafile {

namespace {

constexpr const char* kKind = "enhanced metafile";

// Offsets in the EMR_HEADER record.
constexpr std::size_t kHeaderMinSize = 88;
constexpr std::size_t kBoundsOffset = 8;
constexpr std::size_t kFrameOffset = 24;
constexpr std::size_t kSignatureOffset = 40;
constexpr std::size_t kBytesOffset = 48;
constexpr std::size_t kDeviceOffset = 72;
constexpr std::size_t kMillimetersOffset = 80;
constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrEof = 14;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"

// libemf2svg reads a few bytes past the end of damaged records.
constexpr std::size_t kConverterPadding = 16;

// Cairo surfaces are drawn in tiles: their sides are limited to 32767, and a
// tile keeps the memory beside the bitmap small.
constexpr int kTileWidth = 8192;
constexpr int64_t kTileBytes = 32 << 20;

// libemf2svg keeps no documented promise of thread safety, and its font
// lookups disturb drawings of text (DrawSvg).
std::mutex converterMutex;

struct Rect {
    int32_t left, top, right, bottom;
};

struct EmfHeader {
    Rect bounds;                                  // device units of the recording device
    Rect frame;                                   // 0.01 mm, Windows' inclusive frame
    int32_t deviceWidth, deviceHeight;            // pixels of the recording device
    int32_t millimetersWidth, millimetersHeight;  // its size in millimetres
    int64_t records;                              // the header and end-of-file records included
};

// Past this many records times pixels a drawing is refused: librsvg's work
// grows with both (each record drawn over the whole canvas's tiles), and
// 900,000 lines at 18000 pixels took minutes and gigabytes. Fifty times the
// most any metafile of the test corpus asks (1009 records at 12047 x 15591).
constexpr int64_t kWorkBudget = 10'000'000'000'000;

Rect ReadRect(const unsigned char* p)
{
    return {ReadI32(p), ReadI32(p + 4), ReadI32(p + 8), ReadI32(p + 12)};
}

// The checks that keep libemf2svg on its well-tested paths: a header, a
// length that matches the file, and a chain of records that stays inside it
// up to the end-of-file record.
EmfHeader ValidateEnhancedMetafile(std::string_view data, const std::string& name)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t size = data.size();
    if (size < kHeaderMinSize)
        ThrowInvalid(name, kKind, "the file is too short for a header: " + std::to_string(size) + " bytes");
    if (ReadU32(p) != kEmrHeader)
        ThrowInvalid(name, kKind, "the file does not begin with a header record");
    if (ReadU32(p + kSignatureOffset) != kEmfSignature)
        ThrowInvalid(name, kKind, "the header has no EMF signature");
    if (ReadU32(p + kBytesOffset) != size)
        ThrowInvalid(name, kKind,
                     "the header gives a length of " + std::to_string(ReadU32(p + kBytesOffset)) +
                         " bytes, the file has " + std::to_string(size));
    int64_t records = 0;
    for (std::size_t offset = 0;; ++records) {
        if (size - offset < 8)
            ThrowInvalid(name, kKind, "the records end without an end-of-file record");
        const uint32_t type = ReadU32(p + offset);
        const uint32_t recordSize = ReadU32(p + offset + 4);
        if (recordSize < 8 || recordSize % 4 != 0 || (offset == 0 && recordSize < kHeaderMinSize))
            ThrowInvalid(name, kKind,
                         "record at byte " + std::to_string(offset) + " has an invalid size of " +
                             std::to_string(recordSize) + " bytes");
        if (recordSize > size - offset)
            ThrowInvalid(name, kKind,
                         "record at byte " + std::to_string(offset) + " runs past the end of the file");
        if (offset != 0 && type == kEmrHeader)
            ThrowInvalid(name, kKind, "second header record at byte " + std::to_string(offset));
        if (type == kEmrEof) {
            ++records;
            break;
        }
        offset += recordSize;
    }
    EmfHeader header{};
    header.bounds = ReadRect(p + kBoundsOffset);
    header.frame = ReadRect(p + kFrameOffset);
    header.deviceWidth = ReadI32(p + kDeviceOffset);
    header.deviceHeight = ReadI32(p + kDeviceOffset + 4);
    header.millimetersWidth = ReadI32(p + kMillimetersOffset);
    header.millimetersHeight = ReadI32(p + kMillimetersOffset + 4);
    header.records = records;
    if (header.deviceWidth <= 0 || header.deviceHeight <= 0 || header.millimetersWidth <= 0 ||
        header.millimetersHeight <= 0)
        ThrowInvalid(name, kKind, "the header gives no size for its reference device");
    return header;
}

// Like Windows, the frame's width is right - left: the frame is mapped onto
// the output rectangle edge to edge.
int64_t FrameWidth(const EmfHeader& h) { return int64_t{h.frame.right} - h.frame.left; }
int64_t FrameHeight(const EmfHeader& h) { return int64_t{h.frame.bottom} - h.frame.top; }

// libemf2svg turns text written as glyph indexes back into characters
// through the installed fonts and, when the selected font is Hebrew or
// Arabic, reverses the result without checking it: a glyph the lookup cannot
// name crashes it (found by fuzzing). Those text records become comments.
// Without a character libemf2svg draws nothing of them anyway, and what it
// named depended on the fonts installed, not on the file.
void DropGlyphTextOfRightToLeftFonts(std::vector<char>& contents, std::size_t size)
{
    constexpr uint32_t kEof = 14, kSaveDc = 33, kRestoreDc = 34, kSelectObject = 37, kDeleteObject = 40,
                       kComment = 70, kCreateFont = 82, kTextOutA = 83, kTextOutW = 84;
    constexpr uint32_t kGlyphIndexes = 0x10;  // ETO_GLYPH_INDEX
    constexpr uint32_t kStockObject = 0x80000000;
    constexpr std::size_t kCharSetOffset = 35;  // lfCharSet of the font's LOGFONTW
    constexpr std::size_t kTextOptionsOffset = 52;
    const auto rightToLeft = [](unsigned char charSet) { return charSet == 177 || charSet == 178; };

    auto* p = reinterpret_cast<unsigned char*>(contents.data());
    std::map<uint32_t, bool> fonts;  // object index -> right-to-left font
    bool selected = false;           // the selected font is right-to-left
    std::vector<bool> savedStates;
    for (std::size_t offset = 0; offset + 8 <= size;) {
        unsigned char* record = p + offset;
        const uint32_t type = ReadU32(record);
        const uint32_t recordSize = ReadU32(record + 4);
        if (recordSize < 8 || recordSize > size - offset)
            break;
        switch (type) {
        case kCreateFont:
            // libemf2svg keeps a font at the low 16 bits of its index, where
            // a later SelectObject of those bits finds it.
            if (recordSize > kCharSetOffset)
                fonts[ReadU32(record + 8) & 0xFFFF] = rightToLeft(record[kCharSetOffset]);
            break;
        case kSelectObject:
            if (recordSize >= 12) {
                const uint32_t object = ReadU32(record + 8);
                if (object & kStockObject) {
                    const uint32_t stock = object & ~kStockObject;
                    if ((stock >= 10 && stock <= 14) || stock == 16 || stock == 17)  // the stock fonts
                        selected = false;
                } else if (const auto font = fonts.find(object); font != fonts.end()) {
                    selected = font->second;
                }
            }
            break;
        case kDeleteObject:
            if (recordSize >= 12)
                fonts.erase(ReadU32(record + 8));
            break;
        case kSaveDc: savedStates.push_back(selected); break;
        case kRestoreDc:
            if (recordSize >= 12) {
                const int32_t relative = ReadI32(record + 8);
                for (int32_t i = 0; i < -int64_t{relative} && !savedStates.empty(); ++i) {
                    selected = savedStates.back();
                    savedStates.pop_back();
                }
            }
            break;
        case kTextOutA:
        case kTextOutW:
            if (selected && recordSize >= kTextOptionsOffset + 4 &&
                (ReadU32(record + kTextOptionsOffset) & kGlyphIndexes)) {
                std::memset(record + 8, 0, recordSize - 8);
                for (int k = 0; k < 4; ++k) {
                    record[k] = static_cast<unsigned char>(kComment >> (8 * k));
                    record[8 + k] = static_cast<unsigned char>((recordSize - 12) >> (8 * k));
                }
            }
            break;
        default: break;
        }
        if (type == kEof)
            break;
        offset += recordSize;
    }
}

std::string ConvertToSvg(std::string_view data, const std::string& name)
{
    std::vector<char> contents(data.begin(), data.end());
    contents.resize(data.size() + kConverterPadding, 0);
    DropGlyphTextOfRightToLeftFonts(contents, data.size());
    // libemf2svg divides by the bounds' width and height; a file whose
    // bounds are empty gets one device unit, which changes no coordinate.
    auto* bounds = reinterpret_cast<unsigned char*>(contents.data()) + kBoundsOffset;
    for (int axis = 0; axis < 2; ++axis) {
        const int32_t low = ReadI32(bounds + 4 * axis);
        if (ReadI32(bounds + 8 + 4 * axis) == low) {
            const uint32_t high = static_cast<uint32_t>(low) + 1;
            for (int k = 0; k < 4; ++k)
                bounds[8 + 4 * axis + k] = static_cast<unsigned char>(high >> (8 * k));
        }
    }

    generatorOptions options{};
    char noNamespace[] = "";
    options.nameSpace = noNamespace;
    options.svgDelimiter = true;
    // Windows plays the EMF records and skips the EMF+ ones; so do we.
    options.emfplus = false;
    char* out = nullptr;
    std::size_t outLength = 0;
    int converted = 0;
    {
        std::lock_guard lock(converterMutex);
        CLocaleScope cLocale;
        converted = emf2svg(contents.data(), data.size(), &out, &outLength, &options);
    }
    const std::unique_ptr<char, decltype(&std::free)> owner(out, &std::free);
    if (!converted || !out || outLength == 0)
        ThrowInvalid(name, kKind, "its records could not be converted");
    return std::string(out, outLength);
}

// End of the tag that starts at `start`, or npos.
std::size_t TagEnd(const std::string& svg, std::size_t start) { return svg.find('>', start); }

void EraseAttribute(std::string& svg, std::size_t tagStart, std::size_t& tagEnd, const std::string& attribute)
{
    const std::size_t at = svg.find(" " + attribute + "=\"", tagStart);
    if (at == std::string::npos || at > tagEnd)
        return;
    const std::size_t valueEnd = svg.find('"', at + attribute.size() + 3);
    if (valueEnd == std::string::npos || valueEnd > tagEnd)
        return;
    svg.erase(at, valueEnd + 1 - at);
    tagEnd -= valueEnd + 1 - at;
}

// Text larger than this fails in FreeType, and librsvg then aborts the
// program on a negative text height; 32768 device units is a letter over two
// feet high even on a 1200 dpi device.
constexpr double kMaxFontSize = 32768;

// Whatever the locale: SVG numbers take a decimal point.
std::string Number(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

// Sets the document's size to the bitmap's and its view box to the frame, in
// the coordinates that libemf2svg writes: device units of the recording
// device, shifted so that the bounds' top-left corner is the origin.
// Stretched bitmaps must fill the rectangle they are given, as in GDI.
void FitSvgToFrame(std::string& svg, const EmfHeader& h, int width, int height, const std::string& name)
{
    const std::size_t root = svg.find("<svg");
    std::size_t rootEnd = root == std::string::npos ? root : TagEnd(svg, root);
    if (rootEnd == std::string::npos)
        ThrowInvalid(name, kKind, "its records gave no drawing");
    EraseAttribute(svg, root, rootEnd, "width");
    EraseAttribute(svg, root, rootEnd, "height");
    const double unitsPerX = static_cast<double>(h.deviceWidth) / (h.millimetersWidth * 100.0);
    const double unitsPerY = static_cast<double>(h.deviceHeight) / (h.millimetersHeight * 100.0);
    const double boundsLeft = h.bounds.left, boundsTop = h.bounds.top;
    const std::string attributes =
        " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"" +
        Number(h.frame.left * unitsPerX - boundsLeft) + " " + Number(h.frame.top * unitsPerY - boundsTop) +
        " " + Number(static_cast<double>(FrameWidth(h)) * unitsPerX) + " " +
        Number(static_cast<double>(FrameHeight(h)) * unitsPerY) + "\" preserveAspectRatio=\"none\"";
    const std::size_t insertAt = svg[rootEnd - 1] == '/' ? rootEnd - 1 : rootEnd;
    svg.insert(insertAt, attributes);

    const std::string image = "<image";
    for (std::size_t at = svg.find(image); at != std::string::npos; at = svg.find(image, at + 1)) {
        const std::size_t end = TagEnd(svg, at);
        if (end == std::string::npos)
            break;
        if (svg.compare(at + image.size(), 1, " ") == 0 &&
            svg.substr(at, end - at).find("preserveAspectRatio") == std::string::npos)
            svg.insert(at + image.size(), " preserveAspectRatio=\"none\"");
    }
}

// Font sizes out of the range that text rendering survives (damaged files
// give millions, negative values or nan) are brought into it.
void ClampFontSizes(std::string& svg)
{
    const std::string attribute = "font-size=\"";
    for (std::size_t at = svg.find(attribute); at != std::string::npos; at = svg.find(attribute, at + 1)) {
        const std::size_t begin = at + attribute.size();
        const std::size_t end = svg.find('"', begin);
        if (end == std::string::npos)
            return;
        double size = 0;
        const auto parsed = std::from_chars(svg.data() + begin, svg.data() + end, size);
        if (parsed.ec == std::errc() && parsed.ptr == svg.data() + end && size >= 0 && size <= kMaxFontSize)
            continue;
        const bool tooLarge =
            parsed.ec == std::errc::result_out_of_range || (parsed.ec == std::errc() && size > 0);
        svg.replace(begin, end - begin, Number(tooLarge ? kMaxFontSize : 0));
    }
}

// Pango reports fonts that FreeType cannot scale (text of absurd sizes in
// damaged files) on the terminal; the picture is drawn without them. Its
// messages go through structured logging, which only a writer function
// catches: it drops Pango's warnings and passes everything else on.
GLogWriterOutput QuietPangoWriter(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
    const bool warningOrLess = (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) == 0;
    for (gsize i = 0; warningOrLess && i < count; ++i)
        if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0 && fields[i].length < 0 &&
            std::strcmp(static_cast<const char*>(fields[i].value), "Pango") == 0)
            return G_LOG_WRITER_HANDLED;
    return g_log_writer_default(level, fields, count, data);
}

void SilencePango()
{
    static std::once_flag once;
    std::call_once(once, [] { g_log_set_writer_func(QuietPangoWriter, nullptr, nullptr); });
}

struct GObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};

[[noreturn]] void ThrowRsvgError(const std::string& name, const char* what, GError* error)
{
    const std::unique_ptr<GError, ErrorDeleter> owner(error);
    ThrowInvalid(name, kKind,
                 std::string(what) + (error ? std::string(": ") + error->message : std::string()));
}

// One tile of the picture, drawn over white and copied into the bitmap.
void DrawTile(RsvgHandle* handle, Bitmap& bitmap, int left, int top, int width, int height,
              const std::string& name)
{
    ReservePictureMemory(name, width, height, 4);
    const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_data(surface.get()) == nullptr)
        throw EInvalidGraphic(name + ": the picture cannot be held in memory (" + std::to_string(width) +
                              " x " + std::to_string(height) + " pixels of a drawing tile)");
    {
        const std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        cairo_translate(cr.get(), -left, -top);
        const RsvgRectangle viewport{0, 0, static_cast<double>(bitmap.Width()),
                                     static_cast<double>(bitmap.Height())};
        GError* error = nullptr;
        if (!rsvg_handle_render_document(handle, cr.get(), &viewport, &error))
            ThrowRsvgError(name, "its drawing could not be rendered", error);
    }
    cairo_surface_flush(surface.get());
    const unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
        uint8_t* out = bitmap.ScanLine(top + y) + 3 * static_cast<std::ptrdiff_t>(left);
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = in[x];  // x, red, green, blue from the high byte down
            out[3 * x] = static_cast<uint8_t>(pixel);
            out[3 * x + 1] = static_cast<uint8_t>(pixel >> 8);
            out[3 * x + 2] = static_cast<uint8_t>(pixel >> 16);
        }
    }
}

Bitmap DrawSvg(const std::string& svg, int width, int height, const std::string& name)
{
    SilencePango();
    // librsvg lays text out through the thread's pango font map, whose fonts
    // libemf2svg's own font lookups leave unusable: the next drawing of the
    // same font then failed ("FreetypeError"), in whichever file came next on
    // that thread, or on another while a conversion ran. Each drawing gets a
    // fresh map, and none runs while a conversion does.
    const std::lock_guard lock(converterMutex);
    pango_cairo_font_map_set_default(nullptr);
    GError* error = nullptr;
    const std::unique_ptr<RsvgHandle, GObjectDeleter> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle)
        ThrowRsvgError(name, "its drawing could not be read", error);
    Bitmap bitmap(width, height);
    const int tileWidth = std::min(width, kTileWidth);
    const int tileHeight =
        static_cast<int>(std::clamp<int64_t>(kTileBytes / (4 * int64_t{tileWidth}), 1, height));
    for (int top = 0; top < height; top += tileHeight)
        for (int left = 0; left < width; left += tileWidth)
            DrawTile(handle.get(), bitmap, left, top, std::min(tileWidth, width - left),
                     std::min(tileHeight, height - top), name);
    return bitmap;
}

}  // namespace

Bitmap LoadEnhancedMetafile(std::string_view data, const std::string& name)
{
    const EmfHeader header = ValidateEnhancedMetafile(data, name);
    const int64_t width = PixelsAt96Dpi(FrameWidth(header), 2540);
    const int64_t height = PixelsAt96Dpi(FrameHeight(header), 2540);
    CheckPictureSize(width, height, name);
    // Within the decoded-size bound, the area cannot make the division wrap.
    if (header.records > kWorkBudget / (width * height))
        throw EInvalidGraphic(name + ": too much to draw (" + std::to_string(header.records) +
                              " records over " + std::to_string(width) + " x " + std::to_string(height) +
                              " pixels)");
    ReservePictureMemory(name, width, height, 3);
    std::string svg = ConvertToSvg(data, name);
    FitSvgToFrame(svg, header, static_cast<int>(width), static_cast<int>(height), name);
    ClampFontSizes(svg);
    return DrawSvg(svg, static_cast<int>(width), static_cast<int>(height), name);
}

}  // namespace zorvik::metafile
