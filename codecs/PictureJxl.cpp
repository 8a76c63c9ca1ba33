#include "codecs/PictureJxl.h"

#include "codecs/JxlLibrary.h"
#include "codecs/DecodeCost.h"
#include "platform/Errors.h"
#include "platform/FileOpen.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace zorvik {

namespace {

[[noreturn]] void Fail(const std::string& fileName, const std::string& why)
{
    throw EInvalidGraphic(fileName + ": not a valid JPEG XL picture" + (why.empty() ? "" : " (" + why + ")"));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The file handed to the decoder a piece at a time, so that the compressed
// bytes of a large picture are not all held at once.
class Input {
public:
    explicit Input(const std::string& fileName) : fileName_(fileName), file_(OpenFileForReading(fileName)) {}

    // Gives the decoder the bytes it has not used yet, then the next piece of
    // the file. False when the file has nothing more.
    bool Feed(JxlDecoder* decoder)
    {
        const std::size_t unused = JxlDecoderReleaseInput(decoder);
        std::memmove(buffer_.data(), buffer_.data() + (held_ - unused), unused);
        // The decoder keeps every byte of a part it cannot finish yet: the
        // buffer grows until that part fits.
        if (unused == buffer_.size())
            buffer_.resize(buffer_.size() * 2);
        const std::size_t got = std::fread(buffer_.data() + unused, 1, buffer_.size() - unused, file_.get());
        if (std::ferror(file_.get()))
            throw EInOutError(fileName_ + ": the file cannot be read");
        held_ = unused + got;
        if (got == 0)
            return false;
        if (JxlDecoderSetInput(decoder, buffer_.data(), held_) != JXL_DEC_SUCCESS)
            Fail(fileName_, "");
        if (std::feof(file_.get()))
            JxlDecoderCloseInput(decoder);
        return true;
    }

private:
    std::string fileName_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(std::size_t{1} << 16);
    std::size_t held_ = 0;
};

bool IsSrgb(const JxlColorEncoding& c)
{
    const bool rgb = c.color_space == JXL_COLOR_SPACE_RGB && c.primaries == JXL_PRIMARIES_SRGB;
    return (rgb || c.color_space == JXL_COLOR_SPACE_GRAY) && c.white_point == JXL_WHITE_POINT_D65 &&
           c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

// The profile of the pixels the decoder will give; empty for sRGB's own.
std::vector<uint8_t> DataProfile(JxlDecoder* decoder, const JxlBasicInfo& info)
{
    // A lossy picture is stored in the codec's own space and comes out in the
    // one its header names; with only an ICC profile it would come out in
    // linear sRGB, which 8 bits a sample would band: sRGB instead.
    JxlColorEncoding original;
    if (!info.uses_original_profile &&
        JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL, &original) !=
            JXL_DEC_SUCCESS) {
        JxlColorEncoding srgb;
        JxlColorEncodingSetToSRGB(&srgb, info.num_color_channels == 1 ? JXL_TRUE : JXL_FALSE);
        JxlDecoderSetPreferredColorProfile(decoder, &srgb);  // the decoder says below what it chose
    }
    JxlColorEncoding encoding;
    if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) ==
            JXL_DEC_SUCCESS &&
        IsSrgb(encoding))
        return {};
    std::size_t size = 0;
    if (JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) !=
        JXL_DEC_SUCCESS)
        return {};
    std::vector<uint8_t> icc(size);
    if (JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, icc.data(),
                                       icc.size()) != JXL_DEC_SUCCESS)
        return {};
    return icc;
}

// a * colour + (1 - a) * white, rounded.
inline uint8_t OverWhite(uint8_t colour, uint8_t alpha)
{
    const unsigned t = unsigned(colour) * alpha + 255u * (255u - alpha) + 127u;
    return static_cast<uint8_t>(t / 255u);
}

// Runs of decoded red-green-blue(-alpha) pixels written into the bitmap as
// blue-green-red over white, as the decoder hands them out.
struct Rows {
    Bitmap* bitmap;
    int channels;

    static void Take(void* opaque, std::size_t x, std::size_t y, std::size_t count, const void* pixels)
    {
        const Rows& rows = *static_cast<const Rows*>(opaque);
        Bitmap& bitmap = *rows.bitmap;
        const auto width = static_cast<std::size_t>(bitmap.Width());
        if (y >= static_cast<std::size_t>(bitmap.Height()) || x >= width || count > width - x)
            return;
        const auto* from = static_cast<const uint8_t*>(pixels);
        uint8_t* to = bitmap.ScanLine(static_cast<int>(y)) + 3 * x;
        for (std::size_t i = 0; i < count; ++i, from += rows.channels, to += 3) {
            const uint8_t a = rows.channels == 4 ? from[3] : 255;
            for (int c = 0; c < 3; ++c)
                to[c] = OverWhite(from[2 - c], a);
        }
    }
};

// What libjxl holds for a picture: its frame whole, every channel in 32-bit
// floating point (the colours in three, or one for gray). A header may claim
// sides and extra channels whose product passes 64 bits: it is taken in 128
// and held at the largest 64-bit count, which is refused all the same.
DecodeCost JxlCost(const JxlBasicInfo& info)
{
    const uint64_t channels = (info.num_color_channels == 1 ? 1 : 3) + uint64_t{info.num_extra_channels};
    const unsigned __int128 bytes = static_cast<unsigned __int128>(4 * channels) * info.xsize * info.ysize;
    constexpr int64_t Most = std::numeric_limits<int64_t>::max();
    return {info.xsize, info.ysize,
            bytes > static_cast<unsigned __int128>(Most) ? Most : static_cast<int64_t>(bytes)};
}

}  // namespace

std::optional<DecodeCost> JxlDecodeCost(const std::string& fileName)
{
    Input input(fileName);
    const JxlDecoderPtr owned = JxlDecoderMake(nullptr);
    if (!owned)
        throw std::bad_alloc();
    JxlDecoder* decoder = owned.get();
    if (JxlDecoderSubscribeEvents(decoder, JXL_DEC_BASIC_INFO) != JXL_DEC_SUCCESS || !input.Feed(decoder))
        return std::nullopt;
    for (;;) {
        switch (JxlDecoderProcessInput(decoder)) {
        case JXL_DEC_NEED_MORE_INPUT:
            if (!input.Feed(decoder))
                return std::nullopt;
            break;
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info{};
            if (JxlDecoderGetBasicInfo(decoder, &info) != JXL_DEC_SUCCESS)
                return std::nullopt;
            return JxlCost(info);
        }
        default: return std::nullopt;
        }
    }
}

ProfiledPicture LoadJxlPicture(const std::string& fileName, bool autoOrient)
{
    Input input(fileName);
    const JxlDecoderPtr owned = JxlDecoderMake(nullptr);
    if (!owned)
        throw std::bad_alloc();
    JxlDecoder* decoder = owned.get();
    if (JxlDecoderSubscribeEvents(
            decoder, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetKeepOrientation(decoder, autoOrient ? JXL_FALSE : JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetUnpremultiplyAlpha(decoder, JXL_TRUE) != JXL_DEC_SUCCESS)
        throw EInvalidGraphic(fileName + ": the JPEG XL decoder cannot be set up");

    ProfiledPicture picture;
    JxlBasicInfo info{};
    Rows rows{&picture.bitmap, 3};
    if (!input.Feed(decoder))
        Fail(fileName, "empty file");
    for (;;) {
        switch (JxlDecoderProcessInput(decoder)) {
        case JXL_DEC_NEED_MORE_INPUT:
            if (!input.Feed(decoder))
                Fail(fileName, "cut short");
            break;
        case JXL_DEC_BASIC_INFO:
            if (JxlDecoderGetBasicInfo(decoder, &info) != JXL_DEC_SUCCESS)
                Fail(fileName, "");
            RefuseOversizedDecode(fileName, JxlCost(info));
            break;
        case JXL_DEC_COLOR_ENCODING: picture.iccProfile = DataProfile(decoder, info); break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            // The sides as decoded: libjxl gives them turned when it turns the picture.
            const auto width = static_cast<int>(info.xsize);
            const auto height = static_cast<int>(info.ysize);
            rows.channels = info.alpha_bits > 0 ? 4 : 3;
            const JxlPixelFormat format = {static_cast<uint32_t>(rows.channels), JXL_TYPE_UINT8,
                                           JXL_NATIVE_ENDIAN, 0};
            std::size_t bytes = 0;
            if (JxlDecoderImageOutBufferSize(decoder, &format, &bytes) != JXL_DEC_SUCCESS ||
                bytes != std::size_t(width) * std::size_t(height) * std::size_t(rows.channels))
                Fail(fileName, "");
            picture.bitmap.SetSizeForOverwrite(width, height);
            if (JxlDecoderSetImageOutCallback(decoder, &format, &Rows::Take, &rows) != JXL_DEC_SUCCESS)
                Fail(fileName, "");
            break;
        }
        case JXL_DEC_FULL_IMAGE: return picture;  // of an animation, its first frame
        case JXL_DEC_SUCCESS: Fail(fileName, "no picture");
        default: Fail(fileName, "");
        }
    }
}

}  // namespace zorvik
