// The source loader end to end, from a file whose extension the first byte
// picks and a requested size the second byte picks. A supported file gives a
// 4:3 (or 3:4) picture or a zorvik::Exception naming the file.
#include "app/ZorvikMain.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Errors.h"

#include <array>
#include <string>

namespace {

constexpr std::array<const char*, 13> FileNames = {
    "fuzz.jpg", "fuzz.JPEG", "fuzz.bmp",  "fuzz.ico",  "fuzz.emf",  "fuzz.wmf", "fuzz.png",
    "fuzz.gif", "fuzz.tif",  "fuzz.webp", "fuzz.heic", "fuzz.avif", "fuzz.jxl"};
// Without 0 (full size): a garbage JPEG whose header claims 16384 x 16384
// pixels would then decode, legitimately, for many seconds.
constexpr std::array<int32_t, 8> RequestedSizes = {1, 48, 64, 320, 640, 800, 1024, 1200};

constexpr long long MaxFuzzedPixels = 1LL << 22;

// Whether the sides have the ratio the loader cuts to.
bool Is4x3(int64_t w, int64_t h)
{
    if (w == 0 || h == 0)
        return true;
    if (w > h)
        return w == (4 * h) / 3 || h == (3 * w) / 4;
    return w == (3 * h) / 4 || h == (4 * w) / 3;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zorvik::fuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace zorvik;
    if (size < 2)
        return 0;
    const std::string name = FileNames[data[0] % FileNames.size()];
    const int32_t requested = RequestedSizes[data[1] % RequestedSizes.size()];
    const std::string key = ExtensionKey(name);
    if ((key == "EMF" || key == "WMF") &&
        fuzz::MetafileClaimsMoreThan(data + 2, size - 2, key == "EMF", MaxFuzzedPixels))
        return 0;
    if (key == "JXL" && fuzz::JpegXlClaimsMoreThan(data + 2, size - 2, MaxFuzzedPixels))
        return 0;
    const std::string path = fuzz::ScratchPath(name);
    fuzz::WriteScratch(path, data + 2, size - 2);
    try {
        const std::unique_ptr<Bitmap> bitmap = LoadSourceBitmap(path, requested);
        fuzz::Require((bitmap == nullptr) == !IsSupportedPicture(path), "supported file without picture",
                      path);
        if (bitmap)
            fuzz::Require(Is4x3(bitmap->Width(), bitmap->Height()), "picture not cut to 4:3",
                          std::to_string(bitmap->Width()) + "x" + std::to_string(bitmap->Height()));
    } catch (const Exception& e) {
        fuzz::Require(std::string(e.what()).find(path) != std::string::npos, "error does not name the file",
                      e.what());
    }
    return 0;
}
