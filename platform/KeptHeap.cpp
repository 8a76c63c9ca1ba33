#include "platform/KeptHeap.h"

// Before the test of __GLIBC__, which the C library's headers define.
#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace zorvik {

// Every file allocates buffers of tens of megabytes (libjpeg's coefficients
// of a progressive photo, the source bitmap). By default glibc maps each one
// afresh and unmaps it on release, so every file pays page faults and the
// kernel's zeroing again. Kept in the heap, they are reused from file to file.
//
// Even reused, the first touch of each page costs a fault and the zeroing of
// the page. So the heap is grown once, untouched, over a range marked for huge
// pages (one fault per 2 MiB where the kernel allows them, nothing where it
// does not), and every thread allocates from that one heap: a thread's own
// arena would map its large buffers outside it. Past the reserve the heap
// grows in 4 KiB pages, a fault each: on every core, files in flight at once
// took the heap past a small reserve, so it is sized by the caller from what
// the job may hold.
void KeepHeap(std::size_t reserveBytes)
{
#ifdef __GLIBC__
    constexpr std::size_t kHuge = 2u * 1024 * 1024;
    constexpr std::size_t kLargest = 1024u * 1024 * 1024;
    const std::size_t reserve = reserveBytes < kLargest ? reserveBytes : kLargest;
    // mallopt takes an int; both stay below 2 GiB. Both must be above the
    // reserve: a block of the mmap threshold's size is mapped on its own, and
    // a free top of the heap past the trim threshold is handed back.
    const std::size_t mapped = reserve + kHuge > kLargest / 2 ? reserve + kHuge : kLargest / 2;
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(mapped));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kLargest + 2 * kHuge));
    mallopt(M_ARENA_MAX, 1);
    if (reserve < 2 * kHuge)
        return;
    if (void* block = std::malloc(reserve)) {
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        const std::uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
        const std::uintptr_t last = (start + reserve) & ~(kHuge - 1);
        if (last > first)
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        std::free(block);
    }
#else
    (void)reserveBytes;
#endif
}

}  // namespace zorvik
