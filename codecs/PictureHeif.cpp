#include "codecs/PictureHeif.h"

#include "codecs/HeifLibrary.h"
#include "platform/Bitmap.h"
#include "platform/Errors.h"
#include "platform/FileOpen.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace zorvik {

namespace {

[[noreturn]] void Fail(const std::string& fileName, const std::string& why)
{
    throw EInvalidGraphic(fileName + ": " + why);
}

void Check(const heif_error& error, const std::string& fileName)
{
    if (error.code != heif_error_Ok)
        Fail(fileName,
             std::string("not a valid HEIF or AVIF picture (") + (error.message ? error.message : "") + ")");
}

struct ContextDeleter {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageDeleter {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsDeleter {
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;

// The long side of the largest 4:3 or 3:4 frame inside a picture.
int64_t FramedLongSide(int64_t w, int64_t h)
{
    if (w > h)
        return 4 * h < 3 * w ? (4 * h) / 3 : w;
    return 4 * w < 3 * h ? (4 * w) / 3 : h;
}

// The smallest thumbnail whose framed long side still reaches
// `requestedSize`, or the primary image itself.
Handle ChooseImage(Handle primary, int32_t requestedSize)
{
    if (requestedSize <= 0)
        return primary;
    const int count = heif_image_handle_get_number_of_thumbnails(primary.get());
    if (count <= 0)
        return primary;
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), ids.data(), count);
    Handle best;
    for (const heif_item_id id : ids) {
        heif_image_handle* raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary.get(), id, &raw).code != heif_error_Ok || !raw)
            continue;
        Handle thumbnail(raw);
        const int w = heif_image_handle_get_width(raw), h = heif_image_handle_get_height(raw);
        if (FramedLongSide(w, h) < requestedSize)
            continue;
        if (!best || int64_t{w} * h < int64_t{heif_image_handle_get_width(best.get())} *
                                          heif_image_handle_get_height(best.get()))
            best = std::move(thumbnail);
    }
    return best ? std::move(best) : std::move(primary);
}

// An RGB profile for colour primaries and a transfer curve that are not
// sRGB's; empty for sRGB's own, and for what it cannot describe (HDR curves).
std::vector<uint8_t> ProfileFromPrimaries(const heif_color_profile_nclx& nclx)
{
    const auto primaries = nclx.color_primaries;
    const auto transfer = nclx.transfer_characteristics;
    const bool srgbPrimaries =
        primaries == heif_color_primaries_ITU_R_BT_709_5 || primaries == heif_color_primaries_unspecified;
    const bool srgbCurve = transfer == heif_transfer_characteristic_IEC_61966_2_1 ||
                           transfer == heif_transfer_characteristic_unspecified;
    if (srgbPrimaries && srgbCurve)
        return {};

    cmsToneCurve* curve = nullptr;
    switch (transfer) {
    case heif_transfer_characteristic_IEC_61966_2_1:
    case heif_transfer_characteristic_unspecified: {
        const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
        break;
    }
    case heif_transfer_characteristic_ITU_R_BT_709_5:
    case heif_transfer_characteristic_ITU_R_BT_601_6:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_10bit:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_12bit: {
        const cmsFloat64Number bt709[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
        curve = cmsBuildParametricToneCurve(nullptr, 4, bt709);
        break;
    }
    case heif_transfer_characteristic_linear: curve = cmsBuildGamma(nullptr, 1.0); break;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_M: curve = cmsBuildGamma(nullptr, 2.2); break;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G: curve = cmsBuildGamma(nullptr, 2.8); break;
    default: return {};  // PQ, HLG and the rest: not for an 8-bit web copy
    }
    if (!curve)
        return {};
    const cmsCIExyY white = {nclx.color_primary_white_x, nclx.color_primary_white_y, 1.0};
    const cmsCIExyYTRIPLE colorants = {{nclx.color_primary_red_x, nclx.color_primary_red_y, 1.0},
                                       {nclx.color_primary_green_x, nclx.color_primary_green_y, 1.0},
                                       {nclx.color_primary_blue_x, nclx.color_primary_blue_y, 1.0}};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    std::vector<uint8_t> bytes;
    if (cmsHPROFILE profile = cmsCreateRGBProfile(&white, &colorants, curves)) {
        cmsUInt32Number size = 0;
        if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
            bytes.resize(size);
            if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
                bytes.clear();
        }
        cmsCloseProfile(profile);
    }
    cmsFreeToneCurve(curve);
    return bytes;
}

std::vector<uint8_t> ColourProfile(const heif_image_handle* handle)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        std::vector<uint8_t> icc(heif_image_handle_get_raw_color_profile_size(handle));
        if (!icc.empty() && heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok)
            return icc;
        return {};
    }
    // The library may hand out a profile along with an error (values it does
    // not know): it is ours to free either way.
    heif_color_profile_nclx* nclx = nullptr;
    const heif_error error = heif_image_handle_get_nclx_color_profile(handle, &nclx);
    std::unique_ptr<heif_color_profile_nclx, void (*)(heif_color_profile_nclx*)> owned(
        nclx, heif_nclx_color_profile_free);
    if (error.code != heif_error_Ok || !nclx)
        return {};
    return ProfileFromPrimaries(*nclx);
}

// a * colour + (1 - a) * white, rounded.
inline uint8_t OverWhite(uint8_t colour, uint8_t alpha)
{
    const unsigned t = unsigned(colour) * alpha + 255u * (255u - alpha) + 127u;
    return static_cast<uint8_t>(t / 255u);
}

// What decoding the image holds besides the 24-bit result: the codec's
// frame and libheif's copy of it, each of three full planes at worst (4:4:4)
// and an alpha plane, at 2 bytes a sample past 8 bits, then the interleaved
// picture of 8-bit samples.
DecodeCost HandleCost(const heif_image_handle* handle)
{
    DecodeCost cost;
    cost.width = heif_image_handle_get_width(handle);
    cost.height = heif_image_handle_get_height(handle);
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    const int64_t sample = heif_image_handle_get_luma_bits_per_pixel(handle) > 8 ? 2 : 1;
    const int64_t pixels = std::max<int64_t>(cost.width, 0) * std::max<int64_t>(cost.height, 0);
    cost.readerBytes = pixels * (2 * (alpha ? 4 : 3) * sample + (alpha ? 4 : 3));
    return cost;
}

// The file read and the image the loader decodes chosen.
Handle OpenImage(heif_context* context, const std::string& fileName, int32_t requestedSize,
                 std::vector<uint8_t>* primaryProfile)
{
    Check(heif_context_read_from_file(context, fileName.c_str(), nullptr), fileName);
    heif_image_handle* rawPrimary = nullptr;
    Check(heif_context_get_primary_image_handle(context, &rawPrimary), fileName);
    Handle primary(rawPrimary);
    if (primaryProfile)
        *primaryProfile = ColourProfile(primary.get());
    return ChooseImage(std::move(primary), requestedSize);
}

}  // namespace

std::optional<DecodeCost> HeifDecodeCost(const std::string& fileName, int32_t requestedSize)
{
    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context)
        throw std::bad_alloc();
    try {
        return HandleCost(OpenImage(context.get(), fileName, requestedSize, nullptr).get());
    } catch (const EInvalidGraphic&) {
        return std::nullopt;
    }
}

ProfiledPicture LoadHeifPicture(const std::string& fileName, int32_t requestedSize, bool autoOrient)
{
    std::fclose(OpenFileForReading(fileName));  // the program's own error for a missing file or a folder

    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context)
        throw std::bad_alloc();
    // A thumbnail shows the same picture: it takes the primary image's
    // profile when it has none of its own.
    std::vector<uint8_t> primaryProfile;
    const Handle handle = OpenImage(context.get(), fileName, requestedSize, &primaryProfile);

    const int64_t width = heif_image_handle_get_width(handle.get());
    const int64_t height = heif_image_handle_get_height(handle.get());
    RefuseOversizedDecode(fileName, HandleCost(handle.get()));

    std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
    options->ignore_transformations = autoOrient ? 0 : 1;
    options->convert_hdr_to_8bit = 1;
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const bool premultiplied = alpha && heif_image_handle_is_premultiplied_alpha(handle.get()) != 0;
    const int step = alpha ? 4 : 3;
    // The library's interleaved plane, then the bitmap: each checked before
    // it is made, as the library holds the decoded picture whole.
    ReservePictureMemory(fileName, width, height, step);
    heif_image* rawImage = nullptr;
    Check(
        heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get()),
        fileName);
    std::unique_ptr<heif_image, ImageDeleter> image(rawImage);

    const int w = heif_image_get_width(rawImage, heif_channel_interleaved);
    const int h = heif_image_get_height(rawImage, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(rawImage, heif_channel_interleaved, &stride);
    if (!plane || w <= 0 || h <= 0 ||
        heif_image_get_bits_per_pixel_range(rawImage, heif_channel_interleaved) != 8)
        Fail(fileName, "not a valid HEIF or AVIF picture (no 8-bit picture decoded)");
    // A plane whose rows are shorter than its pixels would be read past.
    if (stride <= 0 || int64_t{stride} < int64_t{w} * step)
        Fail(fileName, "not a valid HEIF or AVIF picture (a decoded plane shorter than its pixels)");
    RefuseOversizedPicture(fileName, w, h);
    ReservePictureMemory(fileName, w, h, 3);

    ProfiledPicture picture;
    picture.bitmap.SetSizeForOverwrite(w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* from = plane + std::ptrdiff_t{y} * stride;
        uint8_t* to = picture.bitmap.ScanLine(y);
        for (int x = 0; x < w; ++x, from += step, to += 3) {
            const uint8_t a = alpha ? from[3] : 255;
            for (int c = 0; c < 3; ++c)
                to[c] = premultiplied ? static_cast<uint8_t>(std::min(255, from[2 - c] + 255 - a))
                                      : OverWhite(from[2 - c], a);
        }
    }
    picture.iccProfile = ColourProfile(handle.get());
    if (picture.iccProfile.empty())
        picture.iccProfile = primaryProfile;
    return picture;
}

}  // namespace zorvik
