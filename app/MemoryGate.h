// A bound on the bytes that the files of a job hold at once, where one file
// always runs: a file larger than the whole bound still gets through, alone,
// so that no job can wait forever.
#pragma once

#include <cstddef>
#include <mutex>

namespace zorvik {

class MemoryGate {
public:
    explicit MemoryGate(std::size_t bound);

    // Takes `bytes` and returns true when they fit beside the bytes held, or
    // nothing is held; otherwise takes nothing. Never waits: the caller waits
    // (TaskPool::HelpUntil) and asks again after a Give.
    bool TryTake(std::size_t bytes);
    // Gives back what one successful TryTake took.
    void Give(std::size_t bytes);

    std::size_t Bound() const { return bound_; }
    std::size_t PeakBytes() const;  // the most bytes held at once
    int PeakHolders() const;        // the most successful takes held at once

private:
    const std::size_t bound_;
    mutable std::mutex mutex_;
    std::size_t held_ = 0;
    int holders_ = 0;
    std::size_t peakBytes_ = 0;
    int peakHolders_ = 0;
};

}  // namespace zorvik
