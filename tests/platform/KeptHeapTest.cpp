#include "platform/KeptHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace zorvik;

namespace {

constexpr std::size_t MiB = 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool OwnAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool OwnAllocator = false;
#else
constexpr bool OwnAllocator = true;
#endif
#else
constexpr bool OwnAllocator = true;
#endif

bool HugePagesOnAdvice()
{
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(file, line);
    return line.find("[always]") != std::string::npos || line.find("[madvise]") != std::string::npos;
}

// The VmFlags of the mapping that holds `address`, from /proc/self/smaps.
std::string MappingFlags(const void* address)
{
    const auto where = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        if (line.rfind("VmFlags:", 0) == 0) {
            if (inside)
                return line;
            continue;
        }
        const std::size_t dash = line.find('-');
        const std::size_t space = line.find(' ');
        if (dash == std::string::npos || space == std::string::npos || dash > space)
            continue;
        try {
            const std::uintptr_t start = std::stoull(line.substr(0, dash), nullptr, 16);
            const std::uintptr_t end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
            inside = where >= start && where < end;
        } catch (const std::exception&) {
            // A field line whose name happens to hold a dash.
        }
    }
    return {};
}

struct ReserveCase {
    std::size_t requested;
    std::size_t kept;  // the reserve KeepHeap grows, after its cap
};

class KeptHeapTest : public ::testing::TestWithParam<ReserveCase> {};

}  // namespace

// A block the size of the reserve comes from the heap that was grown for it
// (not from a mapping of its own, nor from growing the heap again), lies on
// memory advised for huge pages, and stays in the heap when freed, for the
// next file's buffers. A reserve at the mmap threshold itself was mapped and
// unmapped at once, and one past the trim threshold handed straight back.
TEST_P(KeptHeapTest, ABlockOfTheReserveIsTakenFromItAndKeptAfterRelease)
{
#ifndef __GLIBC__
    GTEST_SKIP() << "the heap is tuned only with glibc";
#else
    if (!OwnAllocator)
        GTEST_SKIP() << "a sanitizer's allocator replaces glibc's";
    const ReserveCase reserve = GetParam();
    KeepHeap(reserve.requested);
    const struct mallinfo2 kept = mallinfo2();
    EXPECT_GE(kept.arena, reserve.kept);
    EXPECT_LT(kept.arena, reserve.kept + 256 * MiB);

    const std::size_t size = reserve.kept - 2 * MiB;
    void* block = std::malloc(size);
    ASSERT_NE(block, nullptr);
    const struct mallinfo2 taken = mallinfo2();
    EXPECT_EQ(taken.hblkhd, kept.hblkhd) << "the block was mapped on its own";
    EXPECT_EQ(taken.arena, kept.arena) << "the heap grew again for the block";
    if (HugePagesOnAdvice()) {
        EXPECT_NE(MappingFlags(static_cast<char*>(block) + size / 2).find(" hg"), std::string::npos);
    }
    std::free(block);
    EXPECT_EQ(mallinfo2().arena, kept.arena) << "the freed block went back to the kernel";
#endif
}

INSTANTIATE_TEST_SUITE_P(Reserves, KeptHeapTest,
                         ::testing::Values(ReserveCase{256 * MiB, 256 * MiB},
                                           ReserveCase{1024 * MiB, 1024 * MiB},
                                           ReserveCase{4096 * MiB, 1024 * MiB}));
