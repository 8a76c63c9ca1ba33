// A few threads, the calling one among them, that each run the same work
// and share a queue of small tasks: a thread that has to wait runs queued
// tasks meanwhile, so no wait can hold up a task that it depends on.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zorvik {

// Starts one thread that runs `work`; throws when none can be started.
using ThreadStarter = std::function<std::jthread(std::function<void()> work)>;

class TaskPool {
public:
    // Neither a task nor the work of Run may throw (the program ends): the
    // caller keeps their errors, as a helper thread could tell no one.
    using Task = std::function<void()>;

    // `threads` counts the calling one; no thread starts before Run.
    explicit TaskPool(std::size_t threads, ThreadStarter start = {});
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Runs `work` on every thread, then has each one run queued tasks until
    // every thread's work has returned and the queue is empty; joins. A
    // helper thread that cannot be started (a process limit) leaves the work
    // to those that did, the calling one at least. Returns how many threads
    // ran, the calling one included. Call once.
    int Run(const std::function<void()>& work);

    // Queues the tasks, all of them or, when that throws, none.
    void Post(std::vector<Task> tasks);

    // Returns once `done` returns true, running queued tasks meanwhile.
    // `done` is called under the pool's lock, so it must not call into the
    // pool; it is asked again after each task this thread runs and after each
    // Notify, and only until it returns true, so it may take what it waited
    // for (a share of a budget).
    void HelpUntil(const std::function<bool()>& done);

    // To be called after a change that may make a waiting thread's `done`
    // true (a change made outside the pool's tasks, or by a task without
    // the pool's lock, which the tasks never hold).
    void Notify();

private:
    void HelpUntilAllWorkDone();
    // Takes the oldest task and runs it with the lock released.
    void RunOldest(std::unique_lock<std::mutex>& lock);

    const std::size_t threads_;
    const ThreadStarter start_;
    std::mutex mutex_;
    std::condition_variable changed_;  // a task queued, a wait's condition may hold, a thread's work done
    std::deque<Task> queue_;
    std::size_t working_ = 0;  // threads whose work has not returned
};

}  // namespace zorvik
