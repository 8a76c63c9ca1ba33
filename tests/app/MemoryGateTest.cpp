// The gate's rule, one take at a time and on real threads: bytes pass while
// they fit the bound, one holder always passes whatever it asks, and sums
// near the limits of a size do not wrap around into a pass.
#include "app/MemoryGate.h"
#include "app/TaskPool.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

using namespace zorvik;

namespace {

struct Step {
    bool take;  // false: give back
    std::size_t bytes;
    bool passes;  // for a take
};

}  // namespace

TEST(MemoryGate, BytesPassWhileTheyFitAndOneHolderAlwaysPasses)
{
    constexpr std::size_t Max = SIZE_MAX;
    struct Case {
        const char* name;
        std::size_t bound;
        std::vector<Step> steps;
        std::size_t peakBytes;
        int peakHolders;
    };
    const std::vector<Case> cases = {
        {"fits, then full, then room again",
         100,
         {{true, 60, true},
          {true, 50, false},
          {true, 40, true},
          {true, 1, false},
          {false, 60, true},
          {true, 50, true}},
         100,
         2},
        {"larger than the bound: alone",
         100,
         {{true, 500, true}, {true, 1, false}, {false, 500, true}, {true, 1, true}, {true, 500, false}},
         500,
         1},
        {"a bound of nothing: one at a time",
         0,
         {{true, 1, true}, {true, 1, false}, {false, 1, true}, {true, 7, true}},
         7,
         1},
        {"a sum that would wrap around",
         Max - 10,
         {{true, Max - 20, true}, {true, 20, false}, {true, Max, false}, {true, 10, true}},
         Max - 10,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryGate gate(c.bound);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            if (step.take)
                EXPECT_EQ(gate.TryTake(step.bytes), step.passes) << "step " << i;
            else
                gate.Give(step.bytes);
        }
        EXPECT_EQ(gate.PeakBytes(), c.peakBytes);
        EXPECT_EQ(gate.PeakHolders(), c.peakHolders);
    }
}

// Threads of a pool take and give back sizes of every kind, some larger
// than the whole bound, waiting at the gate as the file loop does. What is
// held at any moment (counted apart, a subset of what the gate holds) stays
// within the bound unless one holder has it all, and every take ends up
// passing.
TEST(MemoryGate, ThreadsWaitingAtTheGateStayWithinTheBound)
{
    constexpr std::size_t Bound = 1000;
    constexpr int TakesPerThread = 300;
    const std::vector<std::size_t> sizes = {1, 300, 999, 1000, 2500, 450, 20};
    MemoryGate gate(Bound);
    TaskPool pool(6);
    std::mutex mutex;
    std::size_t held = 0;
    int holders = 0;
    int faults = 0;
    std::atomic<int> passed{0};
    std::atomic<std::size_t> nextThread{0};
    pool.Run([&] {
        const std::size_t thread = nextThread++;
        for (int i = 0; i < TakesPerThread; ++i) {
            const std::size_t bytes = sizes[(thread + static_cast<std::size_t>(i)) % sizes.size()];
            pool.HelpUntil([&] { return gate.TryTake(bytes); });
            {
                const std::lock_guard lock(mutex);
                held += bytes;
                ++holders;
                if (holders > 1 && held > Bound)
                    ++faults;
            }
            ++passed;
            {
                const std::lock_guard lock(mutex);
                held -= bytes;
                --holders;
            }
            gate.Give(bytes);
            pool.Notify();
        }
    });
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(passed.load(), 6 * TakesPerThread);
    // The largest size passed, and alone: with any other beside it the peak would be higher.
    EXPECT_EQ(gate.PeakBytes(), 2500u);
}
