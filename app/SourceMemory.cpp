#include "app/SourceMemory.h"

#include "app/SourceLoading.h"
#include "app/SourcePlan.h"
#include "codecs/JpegCodec.h"
#include "codecs/JpegGlue.h"
#include "codecs/JpegMetadata.h"
#include "platform/Errors.h"
#include "platform/FileOpen.h"
#include "platform/MemoryLimit.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace zorvik {

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

// What a JPEG's header says of the memory its decoding holds.
struct JpegHeld {
    std::size_t width = 0;  // the picture's full sides
    std::size_t height = 0;
    // A progressive (or otherwise multi-scan) picture's coefficients, which
    // libjpeg keeps whole, at the full size whatever the scale, until its
    // last row is out; 0 for a single scan, which holds a row of blocks.
    uint64_t coefficientBytes = 0;
};

// From libjpeg's own reading of the header, which knows the scans and the
// sampling; from the frame header alone where libjpeg gives up before the
// first scan (the file's own error comes when it is loaded). None for other kinds.
std::optional<JpegHeld> JpegHeaderHeld(const std::string& path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(TryOpenFileForReading(path), &std::fclose);
    std::array<unsigned char, 2> head{};
    if (!file || std::fread(head.data(), 1, head.size(), file.get()) != head.size() || head[0] != 0xFF ||
        head[1] != 0xD8)
        return std::nullopt;
    try {
        std::rewind(file.get());
        FileJpegInput input(file.get());
        JpegDecompressor decompressor(input);
        decompressor.ReadHeader();
        jpeg_decompress_struct& info = decompressor.Info();
        if (info.image_width > 0 && info.image_height > 0)
            return JpegHeld{info.image_width, info.image_height,
                            jpeg_has_multiple_scans(&info) ? WholeCoefficientBytes(info) : 0};
    } catch (const Exception&) {
    }
    const JpegMetadata metadata = ReadJpegMetadata(path);
    if (metadata.width <= 0 || metadata.height <= 0)
        return std::nullopt;
    return JpegHeld{static_cast<std::size_t>(metadata.width), static_cast<std::size_t>(metadata.height)};
}

// What any other kind's reader holds, with the decoded picture and a copy:
// from its header; one that its reader will refuse before decoding holds
// next to nothing.
std::optional<std::size_t> OtherKindBytes(const std::string& file, int32_t requestedSize)
{
    std::optional<DecodeCost> cost;
    try {
        cost = SourceDecodeCost(file, requestedSize);
    } catch (const Exception&) {
        return std::nullopt;  // the file's own error comes when it is loaded
    }
    if (!cost || cost->width <= 0 || cost->height <= 0)
        return std::nullopt;
    if (DecodeTooLarge(*cost))
        return MiB;
    return static_cast<std::size_t>(2 * 3 * cost->width * cost->height + cost->readerBytes);
}

}  // namespace

std::size_t DefaultMemoryBudget() { return std::max(ProcessMemoryLimit() / 2, 64 * MiB); }

std::size_t EstimatedSourceBytes(const std::string& file, int32_t requestedSize)
{
    if (const std::optional<JpegHeld> held = JpegHeaderHeld(file)) {
        // Past these a picture is refused anyway; the products stay in range.
        constexpr std::size_t Largest = std::size_t{1} << 20;
        if (held->coefficientBytes > static_cast<uint64_t>(MaxDecodedBytes))
            return MiB;  // refused before its coefficients are taken
        std::size_t width = std::min(held->width, Largest);
        std::size_t height = std::min(held->height, Largest);
        // libjpeg rounds a scaled side up.
        const int level = ChooseScaleLevel(
            ShapeFramedLongSide(Shape::Ratio4x3, static_cast<int32_t>(width), static_cast<int32_t>(height)),
            requestedSize);
        width = (width + (std::size_t{1} << level) - 1) >> level;
        height = (height + (std::size_t{1} << level) - 1) >> level;
        return 2 * 3 * width * height + static_cast<std::size_t>(held->coefficientBytes);
    }
    if (const std::optional<std::size_t> bytes = OtherKindBytes(file, requestedSize))
        return *bytes;
    // Compressed pictures are seldom more than a tenth of their pixels' bytes.
    struct stat info {};
    const std::size_t bytes = ::stat(file.c_str(), &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
    return std::max(2 * 10 * bytes, MiB);
}

}  // namespace zorvik
