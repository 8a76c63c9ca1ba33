// The pool on real threads: every task runs once and before Run returns, a
// wait runs the tasks it depends on even when every thread waits, an idle
// thread takes a busy one's tasks, a Notify is never missed, and helper
// threads that cannot start leave the work to those that did. A fault here
// shows as a wrong count or as a test that never ends.
#include "app/TaskPool.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cstddef>
#include <latch>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using namespace zorvik;

namespace {

// A starter that fails at its call number `failAt` (counting from 0), as a
// process limit would; never when `failAt` is negative.
ThreadStarter FailingStarter(int failAt, std::atomic<int>& calls)
{
    return [failAt, &calls](std::function<void()> work) {
        if (calls++ == failAt)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::jthread(std::move(work));
    };
}

}  // namespace

// Each thread's work posts batches of tasks, waiting for some and leaving
// others to whoever is free; a thread that fails to start takes its work
// with it. Whatever the count of threads, every posted task ran exactly
// once when Run returns, and Run says how many threads ran.
TEST(TaskPool, EveryTaskRunsOnceBeforeRunReturns)
{
    struct Case {
        std::size_t threads;
        int failAt;  // the helper that cannot start, -1 for none
        int ran;
    };
    const std::vector<Case> cases = {{1, -1, 1}, {2, -1, 2}, {8, -1, 8}, {5, 0, 1}, {5, 1, 2}, {5, 3, 4}};
    constexpr std::size_t Batches = 40;
    constexpr std::size_t PerBatch = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, failing at " + std::to_string(c.failAt));
        std::atomic<int> calls{0};
        TaskPool pool(c.threads, FailingStarter(c.failAt, calls));
        const std::size_t slots = c.threads * Batches * PerBatch;
        const auto runs = std::make_unique<std::atomic<int>[]>(slots);
        std::atomic<std::size_t> nextThread{0};
        std::atomic<int> works{0};
        const int ran = pool.Run([&] {
            ++works;
            const std::size_t thread = nextThread++;
            for (std::size_t b = 0; b < Batches; ++b) {
                // Every other batch is waited for; the others run whenever.
                const bool waited = b % 2 == 0;
                std::atomic<std::size_t> left{PerBatch};
                std::vector<TaskPool::Task> tasks;
                for (std::size_t t = 0; t < PerBatch; ++t) {
                    std::atomic<int>& count = runs[(thread * Batches + b) * PerBatch + t];
                    if (waited)
                        tasks.emplace_back([&pool, &count, &left] {
                            ++count;
                            if (--left == 0)
                                pool.Notify();
                        });
                    else
                        tasks.emplace_back([&count] { ++count; });
                }
                pool.Post(std::move(tasks));
                if (waited)
                    pool.HelpUntil([&] { return left.load() == 0; });
            }
        });
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(works.load(), c.ran);
        const std::size_t used = static_cast<std::size_t>(c.ran) * Batches * PerBatch;
        for (std::size_t slot = 0; slot < slots; ++slot)
            ASSERT_EQ(runs[slot].load(), slot < used ? 1 : 0) << "task " << slot;
    }
}

// Every thread posts a task, then all of them wait at once, each for the
// task of another thread: with no thread free, only a wait that runs queued
// tasks ends.
TEST(TaskPool, AWaitRunsTheTasksItDependsOnWhenEveryThreadWaits)
{
    for (const std::size_t threads : {std::size_t{1}, std::size_t{2}, std::size_t{6}}) {
        SCOPED_TRACE(threads);
        TaskPool pool(threads);
        const auto set = std::make_unique<std::atomic<bool>[]>(threads);
        std::atomic<std::size_t> nextThread{0};
        std::latch allPosted(static_cast<std::ptrdiff_t>(threads));
        pool.Run([&] {
            const std::size_t thread = nextThread++;
            pool.Post({[&, thread] {
                set[thread].store(true);
                pool.Notify();
            }});
            allPosted.arrive_and_wait();
            const std::size_t other = (thread + 1) % threads;
            pool.HelpUntil([&] { return set[other].load(); });
        });
        for (std::size_t t = 0; t < threads; ++t)
            EXPECT_TRUE(set[t].load()) << t;
    }
}

// One thread posts a task and waits without helping: a thread whose own
// work is done must take it, or the run never ends.
TEST(TaskPool, ThreadsWithoutWorkTakeTheTasksOfOthers)
{
    TaskPool pool(4);
    std::atomic<bool> first{true};
    std::atomic<std::thread::id> ranOn;
    std::thread::id poster;
    pool.Run([&] {
        if (!first.exchange(false))
            return;
        poster = std::this_thread::get_id();
        std::latch done(1);
        pool.Post({[&] {
            ranOn.store(std::this_thread::get_id());
            done.count_down();
        }});
        done.wait();
    });
    EXPECT_NE(ranOn.load(), poster);
}

// Two threads hand a turn back and forth, each waking the other by Notify
// from outside any task: a change made between a waiter's look at its
// condition and its sleep must still wake it, or the exchange stops.
TEST(TaskPool, AWaitWakesForEveryNotify)
{
    constexpr int Turns = 10000;
    TaskPool pool(2);
    std::atomic<int> turn{0};  // even: the first thread's move, odd: the second's
    std::atomic<int> nextThread{0};
    pool.Run([&] {
        const int me = nextThread++;
        for (int t = me; t < Turns; t += 2) {
            // The yield widens the gap between the look and the sleep, where
            // a Notify that does not take the pool's lock would be lost.
            pool.HelpUntil([&] {
                const bool mine = turn.load() == t;
                std::this_thread::yield();
                return mine;
            });
            turn.store(t + 1);
            pool.Notify();
        }
    });
    EXPECT_EQ(turn.load(), Turns);
}
