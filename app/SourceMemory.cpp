#include "app/SourceMemory.h"

#include "app/SourceLoading.h"

#include <QFile>
#include <QImageReader>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace zorvik {

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

// The memory limit of the process's control group (version 2); 0 when there
// is none or it cannot be read.
std::size_t ControlGroupLimit()
{
    std::ifstream limit("/sys/fs/cgroup/memory.max");
    std::string text;
    if (!(limit >> text) || text.empty() || !std::all_of(text.begin(), text.end(), ::isdigit))
        return 0;
    try {
        return static_cast<std::size_t>(std::stoull(text));
    } catch (const std::exception&) {
        return 0;
    }
}

std::size_t MachineMemory()
{
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGE_SIZE)
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
#endif
    return 4096 * MiB;
}

}  // namespace

std::size_t DefaultMemoryBudget()
{
    std::size_t memory = MachineMemory();
    if (const std::size_t limit = ControlGroupLimit(); limit > 0)
        memory = std::min(memory, limit);
    return std::max(memory / 2, 64 * MiB);
}

std::size_t EstimatedSourceBytes(const std::string& file, int32_t requestedSize)
{
    QImageReader reader(QFile::decodeName(file.c_str()));
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) {
        std::size_t width = static_cast<std::size_t>(size.width());
        std::size_t height = static_cast<std::size_t>(size.height());
        if (reader.format() == "jpeg") {
            // libjpeg rounds a scaled side up.
            const int level = ChooseScaleLevel(FramedLongSide(size.width(), size.height()), requestedSize);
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
