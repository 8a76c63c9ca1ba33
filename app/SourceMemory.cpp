#include "app/SourceMemory.h"

#include "app/SourcePlan.h"
#include "codecs/JpegMetadata.h"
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
#include <utility>

namespace zorvik {

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

using Size = std::pair<std::size_t, std::size_t>;  // width, height

uint32_t BigEndian32(const unsigned char* bytes)
{
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// The size a file's header gives, for the kinds that say it in a few bytes
// (JPEG, PNG): read here rather than through a picture reader, since this
// runs on the loop's own threads before each file. Others: none.
std::optional<Size> HeaderSize(const std::string& path, bool& jpeg)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(TryOpenFileForReading(path), &std::fclose);
    std::array<unsigned char, 24> head{};
    if (!file || std::fread(head.data(), 1, head.size(), file.get()) != head.size())
        return std::nullopt;
    jpeg = head[0] == 0xFF && head[1] == 0xD8;
    if (jpeg) {
        const JpegMetadata metadata = ReadJpegMetadata(path);
        if (metadata.width <= 0 || metadata.height <= 0)
            return std::nullopt;
        return Size{static_cast<std::size_t>(metadata.width), static_cast<std::size_t>(metadata.height)};
    }
    constexpr std::array<unsigned char, 8> Png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::equal(Png.begin(), Png.end(), head.begin()))
        return Size{BigEndian32(&head[16]), BigEndian32(&head[20])};
    return std::nullopt;
}

}  // namespace

std::size_t DefaultMemoryBudget() { return std::max(ProcessMemoryLimit() / 2, 64 * MiB); }

std::size_t EstimatedSourceBytes(const std::string& file, int32_t requestedSize)
{
    bool jpeg = false;
    if (const std::optional<Size> size = HeaderSize(file, jpeg);
        size && size->first > 0 && size->second > 0) {
        // Past these a picture is refused anyway; the products stay in range.
        constexpr std::size_t Largest = std::size_t{1} << 20;
        std::size_t width = std::min(size->first, Largest);
        std::size_t height = std::min(size->second, Largest);
        if (jpeg) {
            // libjpeg rounds a scaled side up.
            const int level =
                ChooseScaleLevel(ShapeFramedLongSide(Shape::Ratio4x3, static_cast<int32_t>(width),
                                                     static_cast<int32_t>(height)),
                                 requestedSize);
            width = (width + (std::size_t{1} << level) - 1) >> level;
            height = (height + (std::size_t{1} << level) - 1) >> level;
        }
        return 2 * 3 * width * height;
    }
    // Compressed pictures are seldom more than a tenth of their pixels' bytes.
    struct stat info {};
    const std::size_t bytes = ::stat(file.c_str(), &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
    return std::max(2 * 10 * bytes, MiB);
}

}  // namespace zorvik
