/*
 * Takes a picture file's name to a decoded bitmap cut to 4:3 or 3:4, and to the names of the JPEG
 * copies written for it. The upper-cased extension decides the reader: a JPEG is decoded at a
 * scale chosen from its full size, then colour-converted and turned, while the other kinds go
 * through one common reader. Both paths meet in the same cut, and errors on the way are thrown
 * again with the file's name in front. Output names are built in two steps, a base in the
 * sub-folder and then one name per format.
 */
#include "app/ZorvikMain.h"

#include "imaging/ColourProfile.h"
#include "imaging/Orientation.h"
#include "jpeg/JpegMetadata.h"
#include "jpeg/MyJpeg.h"
#include "platform/Cursor.h"
#include "platform/Errors.h"
#include "platform/Picture.h"

#include <array>
#include <string_view>

namespace zorvik {

namespace {

// Entries must be upper case and at most four letters, as ExtensionKey makes its keys; a longer
// one would never match.
constexpr std::array<std::string_view, 6> ExtensionTable = {"BMP", "JPG", "JPEG", "ICO", "EMF", "WMF"};

// Index of the last separator, or npos.
std::size_t LastSeparator(const std::string& path)
{
    // The index is tested before it is lowered, so the unsigned count stops at 0 and an empty path
    // runs no turn.
    for (std::size_t i = path.size(); i-- > 0;)
        if (IsPathSeparator(path[i]))
            return i;
    return std::string::npos;
}

// Index of the extension's '.', or npos when the file name has none.
std::size_t ExtensionStart(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t separator = LastSeparator(path);
    // A dot before the last separator belongs to a folder: "my.photos/cat" has no extension.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return std::string::npos;
    return dot;
}

// A photo as its viewer sees it: colours from its embedded profile to sRGB
// right after decoding, then turned upright. The decoding scale does not
// depend on the orientation: the framed long side is the same either way.
std::unique_ptr<Bitmap> LoadJpeg(const std::string& fileName, int32_t requestedSize, const SourceOptions& options)
{
    const JpegMetadata metadata =
        options.autoOrient || options.convertColours ? ReadJpegMetadata(fileName) : JpegMetadata{};
    const std::vector<uint8_t> noProfile;
    // Both choices are named vectors, so the profile is bound without a copy.
    const std::vector<uint8_t>& profile = options.convertColours ? metadata.iccProfile : noProfile;

    TJpegImage jpeg;
    // A CMYK profile works on the inks, before they become blue, green, red.
    const std::shared_ptr<const SrgbTransform> inks = SrgbTransform::For(profile, SrgbTransform::Kind::Cmyk);
    if (inks)
        jpeg.CmykConverter = [inks](const uint8_t* cmyk, uint8_t* bgr, unsigned width, bool inverted) {
            inks->ToBgr(cmyk, bgr, width, inverted);
        };
    jpeg.LoadFromJpegFile(fileName);
    const int32_t framed = FramedLongSide(jpeg.GetWidth(), jpeg.GetHeight());
    // Set between loading, which gives the full size to measure, and AssignTo, which fills the
    // bitmap.
    jpeg.SetScaleLevel(ChooseScaleLevel(framed, requestedSize));
    auto bitmap = std::make_unique<Bitmap>();
    jpeg.AssignTo(*bitmap);
    // With an ink converter the pixels are already sRGB; converting here too would apply the
    // profile twice.
    if (!inks)
        ConvertToSrgb(*bitmap, profile);
    if (options.autoOrient && metadata.orientation != 1)
        *bitmap = Oriented(*bitmap, metadata.orientation);
    return bitmap;
}

}  // namespace

// Call it only inside a catch block: the bare throw needs an exception in flight, or the program
// ends. The handlers are tried in order, so Exception must stay last for the kinds above it to
// keep their type.
[[noreturn]] void RethrowNamingFile(const std::string& fileName)
{
    const std::string prefix = fileName + ": ";
    try {
        throw;
    } catch (const EJPEG& e) {
        // Already named further down: the same exception goes on, so the name is not put in front
        // twice.
        if (std::string_view(e.what()).starts_with(prefix))
            throw;
        std::string message = prefix + e.what();
        if (!e.LibraryMessage().empty())
            message += " (" + e.LibraryMessage() + ")";
        throw EJPEG::Own(e.Code(), message);
    } catch (const EInvalidGraphic& e) {
        if (std::string_view(e.what()).starts_with(prefix))
            throw;
        throw EInvalidGraphic(prefix + e.what());
    } catch (const EWriteError& e) {
        // Looks anywhere in the message, not just at its start, for the file's name.
        if (std::string_view(e.what()).find(fileName) != std::string_view::npos)
            throw;
        throw EWriteError(prefix + e.what());
    } catch (const EInOutError& e) {
        if (std::string_view(e.what()).find(fileName) != std::string_view::npos)
            throw;
        throw EInOutError(prefix + e.what());
    } catch (const Exception& e) {
        throw Exception(prefix + e.what());
    }
}

bool IsPathSeparator(char c)
{
#ifdef _WIN32
    // The colon makes "C:cat.bmp" split after the drive.
    return c == '\\' || c == '/' || c == ':';
#else
    return c == '/';
#endif
}

std::string ExtensionKey(const std::string& fileName)
{
    const std::size_t dot = ExtensionStart(fileName);
    if (dot == std::string::npos)
        return {};
    // For a name ending in a dot the start equals the length, which substr allows, and the key is
    // empty.
    std::string key = fileName.substr(dot + 1, 4);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

bool IsSupportedPicture(const std::string& fileName)
{
    const std::string key = ExtensionKey(fileName);
    for (std::string_view entry : ExtensionTable)
        if (key == entry)
            return true;
    return false;
}

int32_t FramedLongSide(int32_t w, int32_t h)
{
    // 64-bit products: the sides come from file headers (up to 65535).
    const int64_t W = w, H = h;
    // 6000 x 3000 is too wide: 12000 < 18000, so the frame is 12000 / 3 = 4000 long. 4000 x 3000
    // fits exactly and keeps 4000.
    if (W > H)
        return static_cast<int32_t>(4 * H < 3 * W ? (4 * H) / 3 : W);
    return static_cast<int32_t>(4 * W < 3 * H ? (4 * W) / 3 : H);
}

int ChooseScaleLevel(int32_t framedLongSide, int32_t requestedSize)
{
    if (requestedSize <= 0)
        return 0;
    // Rounding down keeps the decoded side large enough: 4000 for a requested 900 gives 4, so a
    // quarter, and 1000 is still at least 900.
    const int32_t q = framedLongSide / requestedSize;
    if (q <= 1)
        return 0;
    if (q <= 3)
        return 1;
    if (q <= 7)
        return 2;
    return 3;
}

void CutTo4x3(Bitmap& bitmap)
{
    const int64_t W = bitmap.Width(), H = bitmap.Height();
    // 1920 x 1080 becomes 1440 x 1080, and 1280 x 1024 becomes 1280 x 960. A square takes the
    // other branch: 600 x 600 becomes 450 x 600. A picture already in shape is left alone.
    if (W > H) {
        if (3 * W > 4 * H)
            bitmap.SetWidth(static_cast<int>((4 * H) / 3));
        else if (3 * W < 4 * H)
            bitmap.SetHeight(static_cast<int>((3 * W) / 4));
    } else {
        if (4 * W > 3 * H)
            bitmap.SetWidth(static_cast<int>((3 * H) / 4));
        else if (4 * W < 3 * H)
            bitmap.SetHeight(static_cast<int>((4 * W) / 3));
    }
}

std::unique_ptr<Bitmap> LoadSourceBitmap(const std::string& fileName, int32_t requestedSize,
                                         const SourceOptions& options)
{
    const std::string key = ExtensionKey(fileName);
    if (!IsSupportedPicture(fileName))
        return nullptr;

    WaitCursor cursor;
    std::unique_ptr<Bitmap> bitmap;
    try {
        if (key == "JPG" || key == "JPEG") {
            bitmap = LoadJpeg(fileName, requestedSize, options);
        } else {
            // WMF is what remains after the extension check, so an extension added to the table
            // needs its own case here.
            const PictureKind kind = key == "BMP"   ? PictureKind::Bmp
                                     : key == "ICO" ? PictureKind::Ico
                                     : key == "EMF" ? PictureKind::Emf
                                                    : PictureKind::Wmf;
            bitmap = std::make_unique<Bitmap>(LoadPictureOverWhite(fileName, kind));
        }
    } catch (const Exception&) {
        // Does not return, so the bitmap is set when the cut below uses it.
        RethrowNamingFile(fileName);
    }
    CutTo4x3(*bitmap);
    return bitmap;
}

std::string OutputFolder(const std::string& fileName)
{
    const std::size_t separator = LastSeparator(fileName);
    // The separator stays in the folder part; a bare file name gives a folder relative to the
    // current one.
    const std::string folder = separator == std::string::npos ? std::string() : fileName.substr(0, separator + 1);
#ifdef _WIN32
    return folder + "Zorvik\\";
#else
    return folder + "Zorvik/";
#endif
}

std::string OutputBase(const std::string& fileName)
{
    const std::size_t separator = LastSeparator(fileName);
    // Keeps the source's extension: "/pics/cat.bmp" gives "/pics/Zorvik/cat.bmp", and
    // OutputFileName takes it off.
    return OutputFolder(fileName) + (separator == std::string::npos ? fileName : fileName.substr(separator + 1));
}

std::string OutputFileName(const std::string& outputBase, const std::string& formatName)
{
    const std::size_t dot = ExtensionStart(outputBase);
    // Only the last extension goes: "cat.v2.bmp" with format "Wide" gives "cat.v2-Wide.jpg".
    const std::string stem = dot == std::string::npos ? outputBase : outputBase.substr(0, dot);
    return stem + "-" + formatName + ".jpg";
}

}  // namespace zorvik
