// The C library's heap set up so that the large buffers of one file are
// reused by the next, not handed back to the kernel and faulted in again.
#pragma once

#include <cstddef>

namespace zorvik {

// Keeps every block up to `reserveBytes` in the one heap all threads share,
// never returned to the kernel while the process runs, and grows that heap
// once by `reserveBytes`, untouched, over a range advised for transparent
// huge pages. Call it before any thread starts. A no-op without glibc.
void KeepHeap(std::size_t reserveBytes);

}  // namespace zorvik
