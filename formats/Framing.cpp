/*
 * Turns a format's framing choices into window sizes, positions, copied pixels and sharpening
 * values, and converts those choices to and from their words. CutWindow takes the size from
 * ShapeCutSize, then the position from PlacedWindow or, for the attention cut, from the pixels;
 * CopyWindow copies the rectangle it is given. Names, labels and ratios of the shapes share one
 * constant table, and no state is kept between calls.
 */
#include "formats/Framing.h"

#include "imaging/Attention.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>

namespace zorvik {

namespace {

struct ShapeEntry {
    Shape shape;
    // Must be lower case, because ShapeFromName lowers only the text it is given.
    std::string_view name;
    std::string_view label;
    // 64 bits wide, so that products with a 32-bit side are computed in 64 bits.
    int64_t longPart;  // the ratio long : short; 0 for "as the picture"
    int64_t shortPart;
};

// Each Shape needs a row here: EntryOf uses what it finds without testing for a miss.
constexpr std::array<ShapeEntry, 5> Shapes = {{
    {Shape::Ratio4x3, "4:3", "4x3", 4, 3},
    {Shape::Ratio3x2, "3:2", "3x2", 3, 2},
    {Shape::Ratio16x9, "16:9", "16x9", 16, 9},
    {Shape::Square, "1:1", "1x1", 1, 1},
    {Shape::Picture, "picture", "", 0, 0},
}};

const ShapeEntry& EntryOf(Shape shape)
{
    return *std::find_if(Shapes.begin(), Shapes.end(), [&](const ShapeEntry& e) { return e.shape == shape; });
}

// Works byte by byte, which is enough for the ASCII words compared here.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The cast matters: tolower is undefined for negative values other than EOF, which a plain
    // char above 127 can be.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

std::string_view ShapeName(Shape shape) { return EntryOf(shape).name; }

std::string_view ShapeLabel(Shape shape) { return EntryOf(shape).label; }

// Only the name is accepted, so "16:9" is read while the label "16x9" gives nothing.
std::optional<Shape> ShapeFromName(std::string_view name)
{
    const std::string lower = Lower(name);
    for (const ShapeEntry& entry : Shapes)
        if (lower == entry.name)
            return entry.shape;
    return std::nullopt;
}

std::string_view CutName(Cut cut)
{
    switch (cut) {
    case Cut::Centre: return "centre";
    case Cut::Attention: return "attention";
    default: return "top-left";
    }
}

// "Center" is read as Centre, and CutName writes it back as "centre".
std::optional<Cut> CutFromName(std::string_view name)
{
    const std::string lower = Lower(name);
    if (lower == "top-left")
        return Cut::TopLeft;
    if (lower == "centre" || lower == "center")
        return Cut::Centre;
    if (lower == "attention")
        return Cut::Attention;
    return std::nullopt;
}

std::string_view SharpeningName(Sharpening sharpening)
{
    switch (sharpening) {
    case Sharpening::Light: return "light";
    case Sharpening::Strong: return "strong";
    default: return "off";
    }
}

// Nothing is returned for an unknown word, which leaves the choice of a default to the caller.
std::optional<Sharpening> SharpeningFromName(std::string_view name)
{
    const std::string lower = Lower(name);
    if (lower == "off")
        return Sharpening::Off;
    if (lower == "light")
        return Sharpening::Light;
    if (lower == "strong")
        return Sharpening::Strong;
    return std::nullopt;
}

std::string_view EnlargeName(Enlarge enlarge) { return enlarge == Enlarge::No ? "no" : "yes"; }

// Digits are read but not written: "0" becomes No, which EnlargeName gives as "no".
std::optional<Enlarge> EnlargeFromName(std::string_view name)
{
    const std::string lower = Lower(name);
    if (lower == "yes" || lower == "1")
        return Enlarge::Yes;
    if (lower == "no" || lower == "0")
        return Enlarge::No;
    return std::nullopt;
}

int32_t ShapeShortSide(Shape shape, int32_t longSide)
{
    const ShapeEntry& entry = EntryOf(shape);
    // Must come before the division, as this shape's ratio is 0:0.
    if (entry.longPart == 0)
        return longSide;
    // Multiplies before dividing to lose no more than the final fraction: 4:3 with 1023 gives 3069
    // / 4 = 767.
    return static_cast<int32_t>(entry.shortPart * longSide / entry.longPart);
}

int32_t PictureShortSide(int32_t longSide, int32_t width, int32_t height)
{
    const int64_t longest = std::max(width, height);
    const int64_t shortest = std::min(width, height);
    if (shortest <= 0 || longSide <= 0)
        return 0;
    // Adding half the divisor rounds to nearest: long side 100 for 300 x 200 gives (40000 + 300) /
    // 600 = 67.
    const int64_t side = (2 * int64_t{longSide} * shortest + longest) / (2 * longest);
    // A very thin picture would round to 0: 100 for 10000 x 10 gives 12000 / 20000.
    return static_cast<int32_t>(std::max<int64_t>(side, 1));
}

std::pair<int32_t, int32_t> ShapeCutSize(Shape shape, int32_t width, int32_t height)
{
    const ShapeEntry& entry = EntryOf(shape);
    if (entry.longPart == 0)
        return {width, height};
    // 64-bit products: the sides come from file headers. With 4:3 these are
    // the original cut's own comparisons and divisions.
    const int64_t W = width, H = height, a = entry.longPart, b = entry.shortPart;
    // Cross products compare the ratios without fractions. For 4:3, 1600 x 1000 has 4800 > 4000,
    // so the width becomes 4000 / 3 = 1333; 1200 x 1000 has 3600 < 4000, so the height becomes
    // 900. A square goes to the turned branch: 1000 x 1000 becomes 750 x 1000.
    if (W > H) {
        if (b * W > a * H)
            return {static_cast<int32_t>((a * H) / b), height};
        if (b * W < a * H)
            return {width, static_cast<int32_t>((b * W) / a)};
    } else {
        if (a * W > b * H)
            return {static_cast<int32_t>((b * H) / a), height};
        if (a * W < b * H)
            return {width, static_cast<int32_t>((a * W) / b)};
    }
    return {width, height};
}

int32_t ShapeFramedLongSide(Shape shape, int32_t width, int32_t height)
{
    const auto [w, h] = ShapeCutSize(shape, width, height);
    // The long side is the height for a portrait, so the larger is taken.
    return std::max(w, h);
}

CutRect PlacedWindow(Cut cut, int32_t width, int32_t height, int32_t cutWidth, int32_t cutHeight)
{
    // Limiting the size first keeps the centred offsets from going negative.
    CutRect rect{0, 0, std::min(cutWidth, width), std::min(cutHeight, height)};
    if (cut == Cut::Centre) {
        // Rounds down: 1333 in 1600 leaves 267, so x is 133 and 134 columns go on the right.
        rect.x = (width - rect.width) / 2;
        rect.y = (height - rect.height) / 2;
    }
    return rect;
}

CutRect CutWindow(Shape shape, Cut cut, const Bitmap& picture)
{
    const auto [cutWidth, cutHeight] = ShapeCutSize(shape, picture.Width(), picture.Height());
    // Attention must branch off here, since PlacedWindow would place it at the top left.
    if (cut != Cut::Attention)
        return PlacedWindow(cut, picture.Width(), picture.Height(), cutWidth, cutHeight);
    const auto [x, y] = AttentionWindow(picture, cutWidth, cutHeight);
    return {x, y, cutWidth, cutHeight};
}

// The window must lie inside the picture, as nothing is clipped here.
Bitmap CopyWindow(const Bitmap& picture, const CutRect& window)
{
    Bitmap copy(window.width, window.height, picture.GetPixelFormat());
    // Pixels are copied as raw bytes, so a palette picture's indices need the same palette to keep
    // their colours.
    copy.Palette() = picture.Palette();
    if (copy.Empty())
        return copy;  // a 1 x 1 picture's 4:3 window has no width
    const std::size_t bytes =
        static_cast<std::size_t>(window.width) * static_cast<std::size_t>(picture.BytesPerPixel());
    // Copies row by row, because only the pixels within one row of the window are contiguous in
    // the picture.
    for (int32_t y = 0; y < window.height; ++y)
        std::memcpy(copy.ScanLine(y), picture.ScanLine(window.y + y) + window.x * picture.BytesPerPixel(),
                    bytes);
    return copy;
}

UnsharpMask MaskFor(Sharpening sharpening, bool doubled)
{
    // Tuned on reduced photos: light moves a typical copy by 1 to 3 levels
    // on average, strong by about twice that; differences of one level
    // (noise, gentle gradients) are left alone.
    UnsharpMask mask;
    // At twice the size a detail spans twice the pixels, so the radius doubles to have the same
    // reach after the reduction.
    mask.radius = doubled ? 2 : 1;
    // Off matches neither branch and keeps the amount that UnsharpMask starts with.
    if (sharpening == Sharpening::Light) {
        mask.amount = 224;
        mask.threshold = 1;
    } else if (sharpening == Sharpening::Strong) {
        mask.amount = 512;
        mask.threshold = 1;
    }
    return mask;
}

}  // namespace zorvik
