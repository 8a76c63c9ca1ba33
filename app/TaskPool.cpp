#include "app/TaskPool.h"

#include <utility>

namespace zorvik {

namespace {

std::jthread StartThread(std::function<void()> work) { return std::jthread(std::move(work)); }

// Work or a task that throws ends the program here, as the contract says,
// rather than leaving the other threads waiting for it forever.
void Call(const std::function<void()>& work) noexcept { work(); }

}  // namespace

TaskPool::TaskPool(std::size_t threads, ThreadStarter start)
    : threads_(threads > 0 ? threads : 1), start_(start ? std::move(start) : StartThread)
{
}

int TaskPool::Run(const std::function<void()>& work)
{
    working_ = threads_;
    std::vector<std::jthread> helpers;
    std::size_t started = 1;
    for (; started < threads_; ++started) {
        try {
            helpers.push_back(start_([this, &work] {
                Call(work);
                HelpUntilAllWorkDone();
            }));
        } catch (...) {
            // A process limit, or no memory for a stack: the threads that
            // did start do the work.
            const std::lock_guard lock(mutex_);
            working_ -= threads_ - started;
            changed_.notify_all();
            break;
        }
    }
    Call(work);
    HelpUntilAllWorkDone();
    helpers.clear();  // joins
    return static_cast<int>(started);
}

void TaskPool::Post(std::vector<Task> tasks)
{
    const std::lock_guard lock(mutex_);
    const std::size_t before = queue_.size();
    try {
        for (Task& task : tasks)
            queue_.push_back(std::move(task));
    } catch (...) {
        // No thread has taken any of them: the lock is held.
        queue_.resize(before);
        throw;
    }
    changed_.notify_all();
}

void TaskPool::HelpUntil(const std::function<bool()>& done)
{
    std::unique_lock lock(mutex_);
    // `done` is asked once per turn: it may take what it waits for.
    while (!done()) {
        if (queue_.empty())
            changed_.wait(lock);
        else
            RunOldest(lock);
    }
}

void TaskPool::Notify()
{
    // Taken so that a thread between asking its condition and waiting
    // cannot miss the change.
    const std::lock_guard lock(mutex_);
    changed_.notify_all();
}

void TaskPool::HelpUntilAllWorkDone()
{
    std::unique_lock lock(mutex_);
    if (--working_ == 0)
        changed_.notify_all();
    for (;;) {
        changed_.wait(lock, [&] { return !queue_.empty() || working_ == 0; });
        if (queue_.empty())
            return;
        RunOldest(lock);
    }
}

void TaskPool::RunOldest(std::unique_lock<std::mutex>& lock)
{
    const Task task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    Call(task);
    lock.lock();
}

}  // namespace zorvik
