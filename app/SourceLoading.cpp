#include "app/SourceLoading.h"

#include "app/FileErrors.h"
#include "app/FileNames.h"
#include "codecs/JpegMetadata.h"
#include "codecs/MyJpeg.h"
#include "codecs/Picture.h"
#include "codecs/PictureHeif.h"
#include "codecs/PictureJxl.h"
#include "imaging/ColourProfile.h"
#include "imaging/Orientation.h"
#include "platform/Cursor.h"
#include "platform/Errors.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace zorvik {

namespace {

enum class SourceKind { Jpeg, Bmp, Ico, Emf, Wmf, Png, Gif, Tiff, WebP, Heif, Jxl };

struct SourceExtension {
    std::string_view key;  // as ExtensionKey gives it
    SourceKind kind;
};

// Every picture kind read, by extension: the original six first, then those
// of today's cameras, phones and web.
constexpr std::array<SourceExtension, 15> ExtensionTable = {{
    {"BMP", SourceKind::Bmp},
    {"JPG", SourceKind::Jpeg},
    {"JPEG", SourceKind::Jpeg},
    {"ICO", SourceKind::Ico},
    {"EMF", SourceKind::Emf},
    {"WMF", SourceKind::Wmf},
    {"PNG", SourceKind::Png},
    {"GIF", SourceKind::Gif},
    {"TIF", SourceKind::Tiff},
    {"TIFF", SourceKind::Tiff},
    {"WEBP", SourceKind::WebP},
    {"HEIC", SourceKind::Heif},
    {"HEIF", SourceKind::Heif},
    {"AVIF", SourceKind::Heif},
    {"JXL", SourceKind::Jxl},
}};

const SourceExtension* FindExtension(const std::string& fileName)
{
    const std::string key = ExtensionKey(fileName);
    for (const SourceExtension& entry : ExtensionTable)
        if (key == entry.key)
            return &entry;
    return nullptr;
}

using namespace std::string_view_literals;

// How a file of a kind read begins: `head` at its first byte and, when set,
// `tail` at byte `tailAt` (a HEIF box's size comes first, then its type).
struct ContentSignature {
    SourceKind kind;
    std::string_view head;
    std::size_t tailAt = 0;
    std::string_view tail = {};
};

// The kinds read by their content when their name says another kind (a PNG
// saved as .jpg).
constexpr std::array<ContentSignature, 21> SignatureTable = {{
    {SourceKind::Jpeg, "\xFF\xD8\xFF"sv},
    {SourceKind::Png, "\x89PNG\r\n\x1A\n"sv},
    {SourceKind::Gif, "GIF87a"sv},
    {SourceKind::Gif, "GIF89a"sv},
    {SourceKind::Tiff, "II*\0"sv},
    {SourceKind::Tiff, "MM\0*"sv},
    {SourceKind::WebP, "RIFF"sv, 8, "WEBP"sv},
    {SourceKind::Bmp, "BM"sv},
    {SourceKind::Heif, ""sv, 4, "ftypheic"sv},
    {SourceKind::Heif, ""sv, 4, "ftypheix"sv},
    {SourceKind::Heif, ""sv, 4, "ftyphevc"sv},
    {SourceKind::Heif, ""sv, 4, "ftyphevx"sv},
    {SourceKind::Heif, ""sv, 4, "ftypheim"sv},
    {SourceKind::Heif, ""sv, 4, "ftypheis"sv},
    {SourceKind::Heif, ""sv, 4, "ftyphevm"sv},
    {SourceKind::Heif, ""sv, 4, "ftypmif1"sv},
    {SourceKind::Heif, ""sv, 4, "ftypmsf1"sv},
    {SourceKind::Heif, ""sv, 4, "ftypavif"sv},
    {SourceKind::Heif, ""sv, 4, "ftypavis"sv},
    {SourceKind::Jxl, "\xFF\x0A"sv},                  // a bare JPEG XL codestream
    {SourceKind::Jxl, "\0\0\0\x0CJXL \r\n\x87\n"sv},  // the JPEG XL container
}};

// The kind the file's first bytes say it is; none when no signature fits or
// the file cannot be read.
std::optional<SourceKind> ContentKind(const std::string& fileName)
{
    std::array<char, 16> bytes{};
    std::ifstream file(fileName, std::ios::binary);
    file.read(bytes.data(), bytes.size());
    const std::string_view head(bytes.data(), static_cast<std::size_t>(file.gcount()));
    for (const ContentSignature& signature : SignatureTable)
        if (head.starts_with(signature.head) &&
            (signature.tail.empty() ||
             head.substr(std::min(signature.tailAt, head.size())).starts_with(signature.tail)))
            return signature.kind;
    return std::nullopt;
}

// A photo turned upright while it is decoded: each band of rows, while it is
// fresh in the cache, has the part that reaches the copies converted to sRGB
// (24-bit pictures) and is moved to where the viewer sees it. The same
// pixels as turning and converting the whole decoded picture, without it.
class UprightBands final : public TJpegImage::BandReceiver {
public:
    // `whole`: the whole turned picture, for formats that cut their own.
    UprightBands(int orientation, std::span<const uint8_t> profile, bool whole)
        : orientation_(orientation), profile_(profile), whole_(whole)
    {
    }

    void Begin(int32_t width, int32_t height, PixelFormat format,
               const std::vector<PaletteEntry>& palette) override
    {
        const bool swap = OrientationSwapsSides(orientation_);
        const auto [cutWidth, cutHeight] = whole_
                                               ? (swap ? std::pair(height, width) : std::pair(width, height))
                                           : swap ? CutSize(height, width)
                                                  : CutSize(width, height);
        builder_.emplace(width, height, format, palette, orientation_, cutWidth, cutHeight);
        if (format == PixelFormat::pf24bit)
            transform_ = SrgbTransform::For(profile_, SrgbTransform::Kind::Rgb);
    }

    void Take(uint8_t* rows, std::ptrdiff_t distance, int32_t first, int32_t count) override
    {
        if (transform_)
            for (int32_t k = 0; k < count; ++k)
                if (builder_->Keeps(first + k))
                    transform_->ConvertInPlace(
                        rows + k * distance + std::ptrdiff_t{3} * builder_->FirstKeptColumn(),
                        static_cast<std::size_t>(builder_->KeptColumns()));
        builder_->Add(rows, distance, first, count);
    }

    // The upright picture; an 8-bit one still has its palette to convert.
    Bitmap Result() { return builder_ ? builder_->Take() : Bitmap(); }

private:
    int orientation_;
    std::span<const uint8_t> profile_;
    bool whole_;
    std::optional<OrientedBuilder> builder_;
    std::shared_ptr<const SrgbTransform> transform_;
};

// One line for a picture that libjpeg decoded only in part.
void ReportDamage(const std::string& fileName, const JpegWarnings& decoded,
                  std::vector<std::string>* warnings)
{
    if (!warnings || decoded.damage == JpegWarnings::Damage::None)
        return;
    warnings->push_back(fileName + (decoded.damage == JpegWarnings::Damage::EndsEarly
                                        ? ": the picture's data end early; the copy is incomplete"
                                        : ": the picture's data are corrupt; the copy may show it"));
}

// A photo as its viewer sees it, cut to 4:3 or 3:4: colours from its
// embedded profile to sRGB, turned upright, then cut once. The decoding scale
// does not depend on the orientation: the framed long side is the same
// either way. Both steps touch only the pixels the copies are made of.
//
// With `whole` (formats that cut their own windows), nothing is cut and the
// scale serves each of them.
std::unique_ptr<Bitmap> LoadJpeg(const std::string& fileName, int32_t requestedSize,
                                 const SourceOptions& options, std::vector<std::string>* warnings,
                                 const std::vector<OutputFormat>* whole)
{
    const JpegMetadata metadata =
        options.autoOrient || options.convertColours ? ReadJpegMetadata(fileName) : JpegMetadata{};
    const std::vector<uint8_t> noProfile;
    const std::vector<uint8_t>& profile = options.convertColours ? metadata.iccProfile : noProfile;

    TJpegImage jpeg;
    // A CMYK profile works on the inks, before they become blue, green, red.
    const std::shared_ptr<const SrgbTransform> inks = SrgbTransform::For(profile, SrgbTransform::Kind::Cmyk);
    if (inks)
        jpeg.CmykConverter = [inks](const uint8_t* cmyk, uint8_t* bgr, unsigned width, bool inverted) {
            inks->ToBgr(cmyk, bgr, width, inverted);
        };
    const std::span<const uint8_t> rgbProfile = inks ? std::span<const uint8_t>() : profile;
    jpeg.LoadFromJpegFile(fileName);
    if (whole) {
        jpeg.SetScaleLevel(WholeScaleLevel(*whole, jpeg.GetWidth(), jpeg.GetHeight()));
    } else {
        const int32_t framed = FramedLongSide(jpeg.GetWidth(), jpeg.GetHeight());
        jpeg.SetScaleLevel(ChooseScaleLevel(framed, requestedSize));
    }
    const bool turn = options.autoOrient && metadata.orientation != 1;

    auto bitmap = std::make_unique<Bitmap>();
    UprightBands upright(metadata.orientation, rgbProfile, whole != nullptr);
    if (turn && jpeg.DecodeInBands(upright)) {
        ReportDamage(fileName, jpeg.DecodeWarnings(), warnings);
        *bitmap = upright.Result();
        if (bitmap->GetPixelFormat() != PixelFormat::pf24bit)
            ConvertToSrgb(*bitmap, rgbProfile);  // a gray picture's palette
        return bitmap;
    }
    *bitmap = jpeg.TakePicture();
    ReportDamage(fileName, jpeg.DecodeWarnings(), warnings);
    if (turn && whole) {
        *bitmap = Oriented(*bitmap, metadata.orientation);
    } else if (turn) {
        // Turned and cut in one copy.
        const bool swap = OrientationSwapsSides(metadata.orientation);
        const auto [width, height] =
            swap ? CutSize(bitmap->Height(), bitmap->Width()) : CutSize(bitmap->Width(), bitmap->Height());
        *bitmap = Oriented(*bitmap, metadata.orientation, width, height);
    } else if (!whole) {
        CutTo4x3(*bitmap);
    }
    ConvertToSrgb(*bitmap, rgbProfile);
    return bitmap;
}

// Bitmaps, icons and metafiles: drawn over white, as they always were.
std::unique_ptr<Bitmap> LoadOriginalKind(const std::string& fileName, SourceKind kind, bool whole)
{
    const PictureKind picture = kind == SourceKind::Bmp   ? PictureKind::Bmp
                                : kind == SourceKind::Ico ? PictureKind::Ico
                                : kind == SourceKind::Emf ? PictureKind::Emf
                                                          : PictureKind::Wmf;
    auto bitmap = std::make_unique<Bitmap>(LoadPictureOverWhite(fileName, picture));
    if (!whole)
        CutTo4x3(*bitmap);
    return bitmap;
}

// PNG, GIF, TIFF, WebP, HEIF, AVIF and JPEG XL: drawn over white, turned
// upright by their reader, then converted from their colour profile as a
// JPEG is.
std::unique_ptr<Bitmap> LoadPhoto(const std::string& fileName, SourceKind kind, int32_t requestedSize,
                                  const SourceOptions& options, bool whole)
{
    ProfiledPicture picture;
    if (kind == SourceKind::Heif) {
        picture = LoadHeifPicture(fileName, requestedSize, options.autoOrient);
    } else if (kind == SourceKind::Jxl) {
        picture = LoadJxlPicture(fileName, options.autoOrient);
    } else {
        const PhotoKind photo = kind == SourceKind::Png    ? PhotoKind::Png
                                : kind == SourceKind::Gif  ? PhotoKind::Gif
                                : kind == SourceKind::Tiff ? PhotoKind::Tiff
                                                           : PhotoKind::WebP;
        picture = LoadPhotoOverWhite(fileName, photo, options.autoOrient);
    }
    if (options.convertColours)
        ConvertToSrgb(picture.bitmap, picture.iccProfile);
    if (!whole)
        CutTo4x3(picture.bitmap);
    return std::make_unique<Bitmap>(std::move(picture.bitmap));
}

std::unique_ptr<Bitmap> LoadKind(const std::string& fileName, SourceKind kind, int32_t requestedSize,
                                 const SourceOptions& options, std::vector<std::string>* warnings,
                                 const std::vector<OutputFormat>* whole)
{
    switch (kind) {
    case SourceKind::Jpeg: return LoadJpeg(fileName, requestedSize, options, warnings, whole);
    case SourceKind::Bmp:
    case SourceKind::Ico:
    case SourceKind::Emf:
    case SourceKind::Wmf: return LoadOriginalKind(fileName, kind, whole != nullptr);
    default: return LoadPhoto(fileName, kind, requestedSize, options, whole != nullptr);
    }
}

std::unique_ptr<Bitmap> LoadAnyKind(const std::string& fileName, int32_t requestedSize,
                                    const SourceOptions& options, std::vector<std::string>* warnings,
                                    const std::vector<OutputFormat>* whole)
{
    const SourceExtension* extension = FindExtension(fileName);
    if (!extension)
        return nullptr;

    WaitCursor cursor;
    std::unique_ptr<Bitmap> bitmap;
    try {
        try {
            bitmap = LoadKind(fileName, extension->kind, requestedSize, options, warnings, whole);
        } catch (const EInvalidGraphic&) {
            // Misnamed pictures (a PNG saved as .jpg) are read by what they
            // hold; a picture of its named kind that failed keeps its error.
            const std::optional<SourceKind> content = ContentKind(fileName);
            if (!content || *content == extension->kind)
                throw;
            bitmap = LoadKind(fileName, *content, requestedSize, options, warnings, whole);
        }
    } catch (const Exception&) {
        RethrowNamingFile(fileName);
    }
    // Every kind comes cut to 4:3 or 3:4, once (or whole): a second cut may
    // take another line off a side that is not a multiple of 3 or 4.
    // A gray JPEG decodes to 8 bits with a palette; every format reads 24
    // bits, made once here, after the cut, from the pixels kept.
    if (bitmap->GetPixelFormat() != PixelFormat::pf24bit)
        bitmap->SetPixelFormat(PixelFormat::pf24bit);
    return bitmap;
}

}  // namespace

bool IsSupportedPicture(const std::string& fileName) { return FindExtension(fileName) != nullptr; }

std::string SupportedExtensionsText()
{
    std::string text;
    for (const SourceExtension& entry : ExtensionTable) {
        if (!text.empty())
            text += ", ";
        for (const char c : entry.key)
            text += static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

int32_t FramedLongSide(int32_t w, int32_t h)
{
    // 64-bit products: the sides come from file headers (up to 65535).
    const int64_t W = w, H = h;
    if (W > H)
        return static_cast<int32_t>(4 * H < 3 * W ? (4 * H) / 3 : W);
    return static_cast<int32_t>(4 * W < 3 * H ? (4 * W) / 3 : H);
}

int ChooseScaleLevel(int32_t framedLongSide, int32_t requestedSize)
{
    if (requestedSize <= 0)
        return 0;
    const int32_t q = framedLongSide / requestedSize;
    if (q <= 1)
        return 0;
    if (q <= 3)
        return 1;
    if (q <= 7)
        return 2;
    return 3;
}

std::pair<int32_t, int32_t> CutSize(int32_t width, int32_t height)
{
    const int64_t W = width, H = height;
    if (W > H) {
        if (3 * W > 4 * H)
            return {static_cast<int32_t>((4 * H) / 3), height};
        if (3 * W < 4 * H)
            return {width, static_cast<int32_t>((3 * W) / 4)};
    } else {
        if (4 * W > 3 * H)
            return {static_cast<int32_t>((3 * H) / 4), height};
        if (4 * W < 3 * H)
            return {width, static_cast<int32_t>((4 * W) / 3)};
    }
    return {width, height};
}

void CutTo4x3(Bitmap& bitmap)
{
    const auto [width, height] = CutSize(bitmap.Width(), bitmap.Height());
    if (width != bitmap.Width())
        bitmap.SetWidth(width);
    else if (height != bitmap.Height())
        bitmap.SetHeight(height);
}

std::unique_ptr<Bitmap> LoadSourceBitmap(const std::string& fileName, int32_t requestedSize,
                                         const SourceOptions& options, std::vector<std::string>* warnings)
{
    return LoadAnyKind(fileName, requestedSize, options, warnings, nullptr);
}

bool AllOriginalCuts(const std::vector<OutputFormat>& formats)
{
    return std::all_of(formats.begin(), formats.end(),
                       [](const OutputFormat& format) { return !format.Produces() || format.OriginalCut(); });
}

int WholeScaleLevel(const std::vector<OutputFormat>& formats, int32_t width, int32_t height)
{
    int level = 3;
    bool any = false;
    for (const OutputFormat& format : formats)
        if (format.Produces()) {
            any = true;
            level = std::min(
                level, ChooseScaleLevel(ShapeFramedLongSide(format.shape, width, height), format.longSide));
        }
    return any ? level : 0;
}

int32_t SourceRequestedSize(const std::vector<OutputFormat>& formats)
{
    const bool original = AllOriginalCuts(formats);
    int32_t requested = 0;
    for (const OutputFormat& format : formats) {
        if (!format.enabled || format.longSide <= 0)
            continue;
        const int32_t size = !original && format.shape == Shape::Square
                                 ? static_cast<int32_t>((int64_t{format.longSide} * 4 + 2) / 3)
                                 : format.longSide;
        requested = std::max(requested, size);
    }
    return requested;
}

std::unique_ptr<Bitmap> LoadWholeSourceBitmap(const std::string& fileName,
                                              const std::vector<OutputFormat>& formats,
                                              const SourceOptions& options,
                                              std::vector<std::string>* warnings)
{
    return LoadAnyKind(fileName, SourceRequestedSize(formats), options, warnings, &formats);
}

}  // namespace zorvik
