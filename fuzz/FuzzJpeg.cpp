// The JPEG object on arbitrary bytes: header read from memory, then a decode
// at each scale level, each on a fresh object as the loader uses it. Every
// failure must be an EJPEG; a decoded picture must have the size reported
// before decoding.
#include "codecs/MyJpeg.h"
#include "fuzz/FuzzSupport.h"

#include <sstream>

namespace {

// Decoding a picture this large from a few bytes only repeats the work of a
// smaller one, slowly; the 1 GiB bound itself is covered by the tests.
constexpr long long MaxFuzzedPixels = 1LL << 22;

void DecodeAtLevel(const std::string& bytes, uint8_t level)
{
    using namespace zorvik;
    TJpegImage jpeg;
    std::istringstream stream(bytes);
    jpeg.LoadFromStream(stream);
    jpeg.SetScaleLevel(level);
    const int32_t width = jpeg.GetWidth(), height = jpeg.GetHeight();
    fuzz::Require(width >= 0 && height >= 0, "negative reported size");
    if (static_cast<long long>(width) * height > MaxFuzzedPixels)
        return;
    Bitmap bitmap;
    jpeg.AssignTo(bitmap);
    fuzz::Require(bitmap.Width() == width && bitmap.Height() == height,
                  "decoded size differs from the reported one",
                  std::to_string(width) + "x" + std::to_string(height) + " reported, " +
                      std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height()) +
                      " decoded at level " + std::to_string(level));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (uint8_t level = 0; level <= 3; ++level) {
        try {
            DecodeAtLevel(bytes, level);
        } catch (const zorvik::EJPEG&) {
            // A refused JPEG: the expected outcome for most inputs.
        }
    }
    return 0;
}
