/*
 * Counts bytes and holders under one mutex. Give must return the same amount as its TryTake, or
 * the count drifts.
 */
#include "app/MemoryGate.h"

#include <algorithm>

namespace zorvik {

MemoryGate::MemoryGate(std::size_t bound) : bound_(bound) {}

// With a bound of 100 and 70 held, 30 fit and 31 don't. A lone take of 150 makes held_ exceed
// bound_, where the subtraction would wrap.
bool MemoryGate::TryTake(std::size_t bytes)
{
    const std::lock_guard lock(mutex_);
    // Written as a difference: a sum of estimates must not wrap around.
    if (holders_ > 0 && (held_ > bound_ || bytes > bound_ - held_))
        return false;
    held_ += bytes;
    ++holders_;
    peakBytes_ = std::max(peakBytes_, held_);
    peakHolders_ = std::max(peakHolders_, holders_);
    return true;
}

void MemoryGate::Give(std::size_t bytes)
{
    const std::lock_guard lock(mutex_);
    held_ -= bytes;
    --holders_;
}

std::size_t MemoryGate::PeakBytes() const
{
    const std::lock_guard lock(mutex_);
    return peakBytes_;
}

int MemoryGate::PeakHolders() const
{
    const std::lock_guard lock(mutex_);
    return peakHolders_;
}

}  // namespace zorvik
