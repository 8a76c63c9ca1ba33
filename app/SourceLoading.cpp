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
#include "platform/Errors.h"
#include "platform/FileOpen.h"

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
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(TryOpenFileForReading(fileName), &std::fclose);
    const std::size_t count = file ? std::fread(bytes.data(), 1, bytes.size(), file.get()) : 0;
    const std::string_view head(bytes.data(), count);
    for (const ContentSignature& signature : SignatureTable)
        if (head.starts_with(signature.head) &&
            (signature.tail.empty() ||
             head.substr(std::min(signature.tailAt, head.size())).starts_with(signature.tail)))
            return signature.kind;
    return std::nullopt;
}

// A decoded picture and what is left to do to it.
struct Decoded {
    Bitmap bitmap;
    int orientation = 1;           // to be turned upright by; 1: it is upright
    bool kept = false;             // turned and cut already, as it was decoded
    std::vector<uint8_t> profile;  // to be converted to sRGB from; empty: none left
    SourceFrame frame;             // where the bitmap is in the upright picture, once kept
};

// What the loader aims to keep of the upright width x height picture: the
// part every format's window is in when its caller finds them there (the
// frame is asked for), else what the plan keeps.
CutRect AimedWindow(const SourcePlan& plan, bool shared, int32_t width, int32_t height)
{
    return shared ? plan.SharedWindow(width, height) : plan.KeptWindow(width, height);
}

// The top-left part of the picture that holds `window`: what a turner or a
// reader that cuts only from the far sides keeps.
CutRect ReachOf(const CutRect& window) { return {0, 0, window.x + window.width, window.y + window.height}; }

// A photo turned upright while it is decoded: each band of rows, while it is
// fresh in the cache, has the part that reaches the copies converted to sRGB
// (24-bit pictures) and is moved to where the viewer sees it. The same
// pixels as turning and converting the whole decoded picture, without it.
// `kept` is the upright window kept, of the whole turned picture; the
// decoder may hand over only the part of the stored picture it comes from
// (StoredPartKept).
class UprightBands final : public TJpegImage::BandReceiver {
public:
    UprightBands(const CutRect& kept, int orientation, std::span<const uint8_t> profile)
        : kept_(kept), orientation_(orientation), profile_(profile)
    {
    }

    void Begin(int32_t width, int32_t height, PixelFormat format,
               const std::vector<PaletteEntry>& palette) override
    {
        builder_.emplace(width, height, format, palette, orientation_, kept_.width, kept_.height);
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
    CutRect kept_;
    int orientation_;
    std::span<const uint8_t> profile_;
    std::optional<OrientedBuilder> builder_;
    std::shared_ptr<const SrgbTransform> transform_;
};

// The columns and rows at the top left of a stored picture turned by
// `orientation` (1 to 8) that hold the top-left window `kept` of the upright
// picture; 0 for a side the window needs whole or from its far end. Handing
// a turner only that part of the picture moves no pixel: each side cut is
// one the turner counts from its start.
struct StoredPart {
    int32_t columns = 0;
    int32_t rows = 0;
};
StoredPart StoredPartKept(int orientation, const CutRect& kept)
{
    switch (orientation) {
    case 2: return {0, kept.height};           // mirrored left to right: the top rows
    case 4: return {kept.width, 0};            // upside down, mirrored: the left columns
    case 5: return {kept.height, kept.width};  // turned and mirrored about the diagonal
    case 6: return {kept.height, 0};           // turned a quarter clockwise: the left columns
    case 8: return {0, kept.width};            // a quarter anticlockwise: the top rows
    case 3:
    case 7: return {};
    default: return {kept.width, kept.height};  // upright
    }
}

// What libjpeg decoded only in part.
void ReportDamage(const std::string& fileName, const JpegWarnings& decoded,
                  std::vector<FileWarning>* warnings)
{
    if (!warnings || decoded.damage == JpegWarnings::Damage::None)
        return;
    warnings->push_back({decoded.damage == JpegWarnings::Damage::EndsEarly ? FileWarning::Kind::EndsEarly
                                                                           : FileWarning::Kind::Corrupt,
                         fileName});
}

// A photo at the plan's scale, with its orientation and colour profile. A
// turned one is turned, cut and converted a band at a time as it is decoded,
// where the decoder can; the scale does not depend on the orientation.
Decoded DecodeJpeg(const std::string& fileName, const SourcePlan& plan, bool shared,
                   const SourceOptions& options, std::vector<FileWarning>* warnings)
{
    JpegMetadata metadata =
        options.autoOrient || options.convertColours ? ReadJpegMetadata(fileName) : JpegMetadata{};
    Decoded decoded;
    if (options.convertColours)
        decoded.profile = std::move(metadata.iccProfile);

    TJpegImage jpeg;
    // A CMYK profile works on the inks, before they become blue, green, red.
    const std::shared_ptr<const SrgbTransform> inks =
        SrgbTransform::For(decoded.profile, SrgbTransform::Kind::Cmyk);
    if (inks) {
        jpeg.CmykConverter = [inks](const uint8_t* cmyk, uint8_t* bgr, unsigned width, bool inverted) {
            inks->ToBgr(cmyk, bgr, width, inverted);
        };
        decoded.profile.clear();
    }
    jpeg.LoadFromJpegFile(fileName);
    jpeg.SetScaleLevel(plan.ScaleLevel(jpeg.GetWidth(), jpeg.GetHeight()));
    if (!options.autoOrient || metadata.orientation == 1) {
        // Upright as stored: only the window kept is decoded (with a margin
        // the decoder may add, and from where it may start), then cut to its
        // right and bottom.
        const int32_t width = jpeg.GetWidth(), height = jpeg.GetHeight();
        const CutRect aim = AimedWindow(plan, shared, width, height);
        jpeg.KeptColumns = aim.x + aim.width;
        jpeg.KeptRows = aim.y + aim.height;
        jpeg.FirstColumn = aim.x;
        jpeg.FirstRow = aim.y;
        decoded.bitmap = jpeg.TakePicture();
        ReportDamage(fileName, jpeg.DecodeWarnings(), warnings);
        const JpegOrigin origin = jpeg.DecodedOrigin();
        CutRect kept{origin.column, origin.row, aim.x + aim.width - origin.column,
                     aim.y + aim.height - origin.row};
        if (shared && plan.Whole()) {
            // The formats find their windows in the part as decoded, its
            // margin too: no row is moved to cut it. (The original cut's
            // part is every format's window itself: it is cut.)
            kept.width = decoded.bitmap.Width();
            kept.height = decoded.bitmap.Height();
        } else if (decoded.bitmap.Width() != kept.width || decoded.bitmap.Height() != kept.height) {
            decoded.bitmap.SetSize(kept.width, kept.height);
        }
        decoded.kept = true;
        decoded.frame = {width, height, kept};
        return decoded;
    }
    decoded.orientation = metadata.orientation;
    const bool swap = OrientationSwapsSides(decoded.orientation);
    const int32_t width = swap ? jpeg.GetHeight() : jpeg.GetWidth();
    const int32_t height = swap ? jpeg.GetWidth() : jpeg.GetHeight();
    const CutRect kept = ReachOf(AimedWindow(plan, shared, width, height));
    const StoredPart part = StoredPartKept(decoded.orientation, kept);
    jpeg.KeptColumns = part.columns;
    jpeg.KeptRows = part.rows;
    UprightBands upright(kept, decoded.orientation, decoded.profile);
    if (jpeg.DecodeInBands(upright)) {
        ReportDamage(fileName, jpeg.DecodeWarnings(), warnings);
        decoded.bitmap = upright.Result();
        decoded.kept = true;
        decoded.frame = {width, height, kept};
        if (decoded.bitmap.GetPixelFormat() == PixelFormat::pf24bit)
            decoded.profile.clear();  // converted band by band; a gray picture's palette is left
        return decoded;
    }
    // The vendor codec turns nothing while it decodes: the whole picture,
    // turned after.
    jpeg.KeptColumns = 0;
    jpeg.KeptRows = 0;
    decoded.bitmap = jpeg.TakePicture();
    ReportDamage(fileName, jpeg.DecodeWarnings(), warnings);
    return decoded;
}

// Bitmaps, icons and metafiles: drawn over white, as they always were.
Decoded DecodeOriginalKind(const std::string& fileName, SourceKind kind)
{
    const PictureKind picture = kind == SourceKind::Bmp   ? PictureKind::Bmp
                                : kind == SourceKind::Ico ? PictureKind::Ico
                                : kind == SourceKind::Emf ? PictureKind::Emf
                                                          : PictureKind::Wmf;
    Decoded decoded;
    decoded.bitmap = LoadPictureOverWhite(fileName, picture);
    return decoded;
}

// PNG, GIF, TIFF, WebP, HEIF, AVIF and JPEG XL: drawn over white and turned
// upright by their reader; their colour profile is converted as a JPEG's is.
Decoded DecodePhoto(const std::string& fileName, SourceKind kind, const SourcePlan& plan,
                    const SourceOptions& options)
{
    ProfiledPicture picture;
    if (kind == SourceKind::Heif) {
        picture = LoadHeifPicture(fileName, plan.RequestedSize(), options.autoOrient);
    } else if (kind == SourceKind::Jxl) {
        picture = LoadJxlPicture(fileName, options.autoOrient);
    } else {
        const PhotoKind photo = kind == SourceKind::Png    ? PhotoKind::Png
                                : kind == SourceKind::Gif  ? PhotoKind::Gif
                                : kind == SourceKind::Tiff ? PhotoKind::Tiff
                                                           : PhotoKind::WebP;
        picture = LoadPhotoOverWhite(fileName, photo, options.autoOrient);
    }
    Decoded decoded;
    decoded.bitmap = std::move(picture.bitmap);
    if (options.convertColours)
        decoded.profile = std::move(picture.iccProfile);
    return decoded;
}

Decoded DecodeKind(const std::string& fileName, SourceKind kind, const SourcePlan& plan, bool shared,
                   const SourceOptions& options, std::vector<FileWarning>* warnings)
{
    switch (kind) {
    case SourceKind::Jpeg: return DecodeJpeg(fileName, plan, shared, options, warnings);
    case SourceKind::Bmp:
    case SourceKind::Ico:
    case SourceKind::Emf:
    case SourceKind::Wmf: return DecodeOriginalKind(fileName, kind);
    default: return DecodePhoto(fileName, kind, plan, options);
    }
}

// Turns the picture upright and cuts what the plan keeps, in one copy when
// it turns; a picture that stays as it is keeps its top-left part in place.
// The cut is made once: a second may take another line off a side that is
// not a multiple of 3 or 4.
void OrientAndCut(Decoded& decoded, const SourcePlan& plan, bool shared)
{
    if (decoded.kept)
        return;
    Bitmap& bitmap = decoded.bitmap;
    const bool swap = OrientationSwapsSides(decoded.orientation);
    const int32_t width = swap ? bitmap.Height() : bitmap.Width();
    const int32_t height = swap ? bitmap.Width() : bitmap.Height();
    const CutRect kept = ReachOf(AimedWindow(plan, shared, width, height));
    decoded.frame = {width, height, kept};
    if (decoded.orientation != 1)
        bitmap = Oriented(bitmap, decoded.orientation, kept.width, kept.height);
    else {
        if (kept.width != bitmap.Width())
            bitmap.SetWidth(kept.width);
        if (kept.height != bitmap.Height())
            bitmap.SetHeight(kept.height);
    }
}

// The steps after the reader's: upright, cut, colours converted on the
// pixels kept only.
Bitmap LoadKind(const std::string& fileName, SourceKind kind, const SourcePlan& plan,
                const SourceOptions& options, std::vector<FileWarning>* warnings, SourceFrame* frame)
{
    Decoded decoded = DecodeKind(fileName, kind, plan, frame != nullptr, options, warnings);
    OrientAndCut(decoded, plan, frame != nullptr);
    ConvertToSrgb(decoded.bitmap, decoded.profile);
    if (frame)
        *frame = decoded.frame;
    return std::move(decoded.bitmap);
}

Bitmap LoadAnyKind(const std::string& fileName, SourceKind named, const SourcePlan& plan,
                   const SourceOptions& options, std::vector<FileWarning>* warnings, SourceFrame* frame)
{
    try {
        try {
            return LoadKind(fileName, named, plan, options, warnings, frame);
        } catch (const EInvalidGraphic&) {
            // Misnamed pictures (a PNG saved as .jpg) are read by what they
            // hold; a picture of its named kind that failed keeps its error.
            const std::optional<SourceKind> content = ContentKind(fileName);
            if (!content || *content == named)
                throw;
            return LoadKind(fileName, *content, plan, options, warnings, frame);
        }
    } catch (const Exception&) {
        RethrowNamingFile(fileName);
    }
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

std::optional<DecodeCost> SourceDecodeCost(const std::string& fileName, int32_t requestedSize)
{
    const SourceExtension* extension = FindExtension(fileName);
    const std::optional<SourceKind> content = ContentKind(fileName);
    if (!extension && !content)
        return std::nullopt;
    // The reader its bytes call for: the one that reads it, named rightly or not.
    switch (content.value_or(extension->kind)) {
    case SourceKind::Jpeg: return std::nullopt;
    case SourceKind::Bmp: return PictureDecodeCost(fileName, PictureKind::Bmp);
    case SourceKind::Ico: return PictureDecodeCost(fileName, PictureKind::Ico);
    case SourceKind::Emf: return PictureDecodeCost(fileName, PictureKind::Emf);
    case SourceKind::Wmf: return PictureDecodeCost(fileName, PictureKind::Wmf);
    case SourceKind::Png: return PhotoDecodeCost(fileName, PhotoKind::Png);
    case SourceKind::Gif: return PhotoDecodeCost(fileName, PhotoKind::Gif);
    case SourceKind::Tiff: return PhotoDecodeCost(fileName, PhotoKind::Tiff);
    case SourceKind::WebP: return PhotoDecodeCost(fileName, PhotoKind::WebP);
    case SourceKind::Heif: return HeifDecodeCost(fileName, requestedSize);
    case SourceKind::Jxl: return JxlDecodeCost(fileName);
    }
    return std::nullopt;
}

std::unique_ptr<Bitmap> LoadSource(const std::string& fileName, const SourcePlan& plan,
                                   const SourceOptions& options, std::vector<FileWarning>* warnings,
                                   SourceFrame* frame)
{
    const SourceExtension* extension = FindExtension(fileName);
    if (!extension)
        return nullptr;
    auto bitmap =
        std::make_unique<Bitmap>(LoadAnyKind(fileName, extension->kind, plan, options, warnings, frame));
    // A gray JPEG decodes to 8 bits with a palette; every format reads 24
    // bits, made once here, from the pixels kept.
    if (bitmap->GetPixelFormat() != PixelFormat::pf24bit)
        bitmap->SetPixelFormat(PixelFormat::pf24bit);
    return bitmap;
}

std::unique_ptr<Bitmap> LoadSourceBitmap(const std::string& fileName, int32_t requestedSize,
                                         const SourceOptions& options, std::vector<FileWarning>* warnings)
{
    return LoadSource(fileName, SourcePlan::Original(requestedSize), options, warnings);
}

}  // namespace zorvik
