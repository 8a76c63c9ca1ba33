#include "app/ProgramMemory.h"

// Before the test of __GLIBC__, which the C library's headers define.
#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace zorvik {

namespace {

// Every file allocates buffers of tens of megabytes (libjpeg's coefficients
// of a progressive photo, the source bitmap). By default glibc maps each one
// afresh and unmaps it on release, so every file pays page faults and kernel
// zeroing again: about a fifth of the run's CPU time on large photos. Kept in
// the heap, they are reused from file to file.
//
// Even reused, the first touch of each page costs a fault; on a large
// progressive photo the faults and the zeroing of fresh pages were a quarter
// of its decode. So the heap is grown once, untouched, over a range marked
// for huge pages (one fault per 2 MiB where the kernel allows them, nothing
// where it does not), and every thread allocates from that one heap: a
// thread's own arena would map its large buffers outside it.
void PrepareHeap()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 1);
    constexpr std::size_t kReserve = 256u * 1024 * 1024;
    constexpr std::uintptr_t kHuge = 2u * 1024 * 1024;
    if (void* block = std::malloc(kReserve)) {
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        const std::uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
        const std::uintptr_t last = (start + kReserve) & ~(kHuge - 1);
        if (last > first)
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        std::free(block);
    }
#endif
}

}  // namespace

void PrepareProgramMemory() { PrepareHeap(); }

}  // namespace zorvik
