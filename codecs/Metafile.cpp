#include "codecs/Metafile.h"

#include "codecs/MetafileCommon.h"
#include "codecs/MetafileEmf.h"
#include "codecs/MetafileWmf.h"
#include "platform/Errors.h"
#include "platform/FileOpen.h"

#include <array>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace zorvik {

Bitmap LoadMetafile(const std::string& fileName, MetafileKind kind)
{
    return LoadMetafileFromData(ReadWholeFile(fileName), kind, fileName);
}

Bitmap LoadMetafileFromData(std::string_view data, MetafileKind kind, const std::string& name)
{
    return kind == MetafileKind::Emf ? metafile::LoadEnhancedMetafile(data, name)
                                     : metafile::LoadWindowsMetafile(data, name);
}

std::optional<DecodeCost> MetafileDecodeCost(const std::string& fileName, MetafileKind kind)
{
    if (kind != MetafileKind::Emf)
        return std::nullopt;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFileForReading(fileName), &std::fclose);
    std::array<unsigned char, 44> head{};
    struct stat info {};
    if (std::fread(head.data(), 1, head.size(), file.get()) != head.size() ||
        ::fstat(fileno(file.get()), &info) != 0 || metafile::ReadU32(head.data()) != 1 ||
        metafile::ReadU32(head.data() + 40) != 0x464D4520)  // EMR_HEADER, " EMF"
        return std::nullopt;
    // The frame, in hundredths of a millimetre, drawn at 96 pixels an inch.
    DecodeCost cost;
    cost.width = metafile::PixelsAt96Dpi(
        int64_t{metafile::ReadI32(head.data() + 32)} - metafile::ReadI32(head.data() + 24), 2540);
    cost.height = metafile::PixelsAt96Dpi(
        int64_t{metafile::ReadI32(head.data() + 36)} - metafile::ReadI32(head.data() + 28), 2540);
    if (cost.width <= 0 || cost.height <= 0)
        return std::nullopt;
    // A tile of at most 32 MiB, and the drawing as text and as librsvg's
    // tree, some tens of times the records' bytes.
    cost.readerBytes = (int64_t{32} << 20) + 40 * int64_t{info.st_size};
    return cost;
}

}  // namespace zorvik
