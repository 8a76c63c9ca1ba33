#include "imaging/ColourProfile.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace zorvik {

namespace {

constexpr int Intent = INTENT_RELATIVE_COLORIMETRIC;
// No one-pixel cache: it would make a transform unsafe to share between
// threads, and pictures rarely repeat a pixel anyway.
constexpr cmsUInt32Number Flags = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE;

// A profile that moves no sample by more than this is taken as sRGB itself:
// sRGB profiles from different makers differ by rounding, and a picture that
// is already right must keep its exact pixels.
constexpr int SameAsSrgb = 2;

struct Profile {
    cmsHPROFILE handle;
    explicit Profile(cmsHPROFILE h) : handle(h) {}
    ~Profile()
    {
        if (handle)
            cmsCloseProfile(handle);
    }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
};

cmsColorSpaceSignature SpaceOf(SrgbTransform::Kind kind)
{
    switch (kind) {
    case SrgbTransform::Kind::Gray: return cmsSigGrayData;
    case SrgbTransform::Kind::Cmyk: return cmsSigCmykData;
    default: return cmsSigRgbData;
    }
}

cmsUInt32Number InputFormat(SrgbTransform::Kind kind, bool inverted)
{
    switch (kind) {
    case SrgbTransform::Kind::Gray: return TYPE_GRAY_8;
    case SrgbTransform::Kind::Cmyk: return inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
    default: return TYPE_BGR_8;
    }
}

// Whether the transform leaves every sample of a grid through the colour cube
// (or the gray ramp) where it was, give or take SameAsSrgb.
bool LeavesSamplesAlone(cmsHTRANSFORM transform, SrgbTransform::Kind kind)
{
    std::vector<uint8_t> in, expected;
    if (kind == SrgbTransform::Kind::Gray) {
        for (int g = 0; g < 256; ++g) {
            in.push_back(static_cast<uint8_t>(g));
            expected.insert(expected.end(), 3, static_cast<uint8_t>(g));
        }
    } else {
        for (int b = 0; b < 256; b += 15)
            for (int g = 0; g < 256; g += 15)
                for (int r = 0; r < 256; r += 15)
                    for (const int v : {b, g, r})
                        in.push_back(static_cast<uint8_t>(v));
        expected = in;
    }
    std::vector<uint8_t> out(expected.size());
    cmsDoTransform(transform, in.data(), out.data(), static_cast<cmsUInt32Number>(expected.size() / 3));
    for (std::size_t i = 0; i < out.size(); ++i)
        if (std::abs(int(out[i]) - int(expected[i])) > SameAsSrgb)
            return false;
    return true;
}

struct CacheEntry {
    std::string profile;
    SrgbTransform::Kind kind;
    std::shared_ptr<const SrgbTransform> transform;
};

// Photos from one camera or phone carry the same profile: the transform is
// built once. The cache is small; the oldest entry makes room.
constexpr std::size_t CacheSize = 16;
std::mutex cacheLock;
std::vector<CacheEntry> cache;

}  // namespace

SrgbTransform::SrgbTransform(std::unique_ptr<MatrixShaperContext> context, void* transform,
                             void* invertedTransform, std::unique_ptr<MatrixShaper> shaper, Kind kind)
    : context_(std::move(context)),
      transform_(transform),
      invertedTransform_(invertedTransform),
      shaper_(std::move(shaper)),
      kind_(kind)
{
}

SrgbTransform::~SrgbTransform()
{
    cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
    if (invertedTransform_)
        cmsDeleteTransform(static_cast<cmsHTRANSFORM>(invertedTransform_));
}

std::shared_ptr<const SrgbTransform> SrgbTransform::For(std::span<const uint8_t> profile, Kind kind)
{
    // A profile shorter than its header says was cut short: Little CMS would
    // read what it has, and guess the rest.
    constexpr std::size_t HeaderSize = 128;
    if (profile.size() < HeaderSize || (uint32_t(profile[0]) << 24 | uint32_t(profile[1]) << 16 |
                                        uint32_t(profile[2]) << 8 | profile[3]) > profile.size())
        return nullptr;
    std::string key(reinterpret_cast<const char*>(profile.data()), profile.size());
    {
        std::lock_guard<std::mutex> lock(cacheLock);
        for (const CacheEntry& entry : cache)
            if (entry.kind == kind && entry.profile == key)
                return entry.transform;
    }

    std::shared_ptr<const SrgbTransform> made;
    // Profiles and transforms live in a context of their own, which also
    // hands over Little CMS's matrix-shaper tables for RGB profiles.
    auto context = std::make_unique<MatrixShaperContext>();
    const auto handle = static_cast<cmsContext>(context->Handle());
    Profile source(handle ? cmsOpenProfileFromMemTHR(handle, profile.data(),
                                                     static_cast<cmsUInt32Number>(profile.size()))
                          : nullptr);
    Profile srgb(handle ? cmsCreate_sRGBProfileTHR(handle) : nullptr);
    if (source.handle && srgb.handle && cmsGetColorSpace(source.handle) == SpaceOf(kind)) {
        const auto build = [&](bool inverted) {
            return cmsCreateTransformTHR(handle, source.handle, InputFormat(kind, inverted), srgb.handle,
                                         TYPE_BGR_8, Intent, Flags);
        };
        cmsHTRANSFORM plain = build(false);
        std::unique_ptr<MatrixShaper> shaper = kind == Kind::Rgb ? context->Take(plain) : nullptr;
        cmsHTRANSFORM inverted = plain && kind == Kind::Cmyk ? build(true) : nullptr;
        if (plain && (kind != Kind::Cmyk || inverted) &&
            (kind == Kind::Cmyk || !LeavesSamplesAlone(plain, kind))) {
            made.reset(new SrgbTransform(std::move(context), plain, inverted, std::move(shaper), kind));
        } else {
            if (plain)
                cmsDeleteTransform(plain);
            if (inverted)
                cmsDeleteTransform(inverted);
        }
    }

    std::lock_guard<std::mutex> lock(cacheLock);
    if (cache.size() >= CacheSize)
        cache.erase(cache.begin());
    cache.push_back({std::move(key), kind, made});
    return made;
}

void SrgbTransform::ToBgr(const uint8_t* samples, uint8_t* bgr, std::size_t count, bool inverted) const
{
    if (shaper_) {
        shaper_->ToBgr(samples, bgr, count);
        return;
    }
    void* transform = inverted && invertedTransform_ ? invertedTransform_ : transform_;
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform), samples, bgr, static_cast<cmsUInt32Number>(count));
}

void SrgbTransform::ConvertInPlace(uint8_t* bgr, std::size_t count) const
{
    if (shaper_) {
        shaper_->ToBgr(bgr, bgr, count);
        return;
    }
    // Little CMS's own loop reads and writes through a buffer of its own.
    constexpr std::size_t Pixels = 512;
    uint8_t converted[3 * Pixels];
    for (std::size_t done = 0; done < count; done += Pixels) {
        const std::size_t n = std::min(Pixels, count - done);
        ToBgr(bgr + 3 * done, converted, n);
        std::copy(converted, converted + 3 * n, bgr + 3 * done);
    }
}

bool ConvertToSrgb(Bitmap& bitmap, std::span<const uint8_t> profile)
{
    if (profile.empty() || bitmap.Empty())
        return false;
    if (bitmap.GetPixelFormat() == PixelFormat::pf24bit) {
        const auto transform = SrgbTransform::For(profile, SrgbTransform::Kind::Rgb);
        if (!transform)
            return false;
        for (int y = 0; y < bitmap.Height(); ++y)
            transform->ConvertInPlace(bitmap.ScanLine(y), static_cast<std::size_t>(bitmap.Width()));
        return true;
    }

    // An 8-bit picture (a gray JPEG) is its palette's colours: converting
    // those converts every pixel.
    auto& palette = bitmap.Palette();
    if (palette.empty())
        return false;
    std::shared_ptr<const SrgbTransform> transform = SrgbTransform::For(profile, SrgbTransform::Kind::Gray);
    std::vector<uint8_t> in;
    if (transform) {
        for (const PaletteEntry& entry : palette)
            in.push_back(entry.green);
    } else {
        transform = SrgbTransform::For(profile, SrgbTransform::Kind::Rgb);
        if (!transform)
            return false;
        for (const PaletteEntry& entry : palette)
            in.insert(in.end(), {entry.blue, entry.green, entry.red});
    }
    std::vector<uint8_t> out(palette.size() * 3);
    transform->ToBgr(in.data(), out.data(), palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {out[3 * i], out[3 * i + 1], out[3 * i + 2]};
    return true;
}

}  // namespace zorvik
