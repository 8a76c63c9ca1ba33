#include "cli/BatchRunner.h"

#include "app/Pipeline.h"
#include "app/ZorvikMain.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>

#include <sys/stat.h>

namespace zorvik {

namespace {

// The folder's path with links and ".." resolved, ending in '/'; the path as
// given when it cannot be resolved.
std::string ResolvedFolder(const std::string& folder)
{
    const std::string query = folder.empty() ? std::string(".") : folder;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(query.c_str(), nullptr), &std::free);
    if (!resolved)
        return folder;
    std::string path = resolved.get();
    return path.ends_with('/') ? path : path + "/";
}

// What every output name of the file starts with, e.g. "/photos/Zorvik/beach-".
std::string SharedOutputKey(const std::string& file)
{
    std::size_t nameStart = file.size();
    while (nameStart > 0 && !IsPathSeparator(file[nameStart - 1]))
        --nameStart;
    const std::string folder = ResolvedFolder(file.substr(0, nameStart));
    return OutputFileName(OutputBase(folder + file.substr(nameStart)), "");
}

long long FileBytes(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

// The groups, largest first by their files' bytes (a fair guess of the work):
// with several threads, a big photo taken last would leave the others idle
// at the end; on one thread, the buffers of the largest photo, taken first,
// hold every later one, where the heap left by smaller ones would have to
// grow for it. Groups write different files, so their order changes nothing
// in the results.
std::vector<std::size_t> LargestFirst(const std::vector<std::vector<std::string>>& groups)
{
    std::vector<long long> bytes;
    for (const auto& group : groups)
        bytes.push_back(std::accumulate(group.begin(), group.end(), 0LL,
                                        [](long long sum, const std::string& file) { return sum + FileBytes(file); }));
    std::vector<std::size_t> order(groups.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return bytes[a] > bytes[b]; });
    return order;
}

// One loaded file whose formats are being written, possibly by several
// threads: each format is a task that only reads the shared source.
struct FileInFlight {
    std::unique_ptr<Bitmap> source;
    std::string base;
    std::vector<std::string> errors;  // per format, empty when it went well
    std::vector<char> written;        // per format
    std::size_t pending = 0;          // tasks not finished, under the queue's lock
};

struct FormatTask {
    FileInFlight* file;
    std::size_t format;
};

class Runner {
public:
    Runner(const std::vector<const TZKFormatFrame*>& frames, const std::vector<std::vector<std::string>>& groups,
           std::vector<std::size_t> order, int total, std::size_t threads, const BatchCallbacks& callbacks,
           const SourceOptions& source)
        : frames_(frames), groups_(groups), order_(std::move(order)), callbacks_(callbacks), source_(source),
          shared_(threads > 1),
          loaders_(threads)
    {
        totals_.files = total;
    }

    // Takes groups until none is left, then helps with the formats of the
    // files still in flight until every file is done.
    void Work()
    {
        for (std::size_t i = next_++; i < order_.size(); i = next_++)
            for (const std::string& file : groups_[order_[i]])
                ProcessOne(file);
        if (!shared_)
            return;
        std::unique_lock lock(queueMutex_);
        if (--loaders_ == 0)
            changed_.notify_all();
        for (;;) {
            changed_.wait(lock, [&] { return !queue_.empty() || loaders_ == 0; });
            if (queue_.empty())
                return;
            RunQueued(lock);
        }
    }

    BatchTotals Totals() const { return totals_; }

private:
    void ProcessOne(const std::string& file)
    {
        std::string failure;
        int outputs = 0;
        try {
            DroppedSource loaded = LoadDroppedSource(frames_, file, source_);
            if (loaded.folderFailed)
                failure = FailureMessage(file, SubfolderErrorText(true) + " (" + OutputFolder(file) + ")");
            if (loaded.bitmap) {
                FileInFlight inFlight;
                inFlight.source = std::move(loaded.bitmap);
                // What the first resize would do: after it the formats only
                // read the source.
                if (inFlight.source->GetPixelFormat() != PixelFormat::pf24bit)
                    inFlight.source->SetPixelFormat(PixelFormat::pf24bit);
                inFlight.base = OutputBase(file);
                inFlight.errors.resize(frames_.size());
                inFlight.written.resize(frames_.size());
                WriteFormats(inFlight);
                // Every format is tried, so a failure leaves the same outputs
                // whatever the number of threads (a drop on the window stops
                // at it instead); the first failing format in frame order
                // names the file's failure.
                for (std::size_t f = 0; f < frames_.size(); ++f) {
                    outputs += inFlight.written[f];
                    if (failure.empty() && !inFlight.errors[f].empty())
                        failure = FailureMessage(file, inFlight.errors[f]);
                }
            }
        } catch (const std::exception& e) {
            failure = FailureMessage(file, e.what());
        }

        const std::lock_guard lock(reportMutex_);
        totals_.outputs += outputs;
        if (!failure.empty()) {
            ++totals_.failed;
            if (callbacks_.failure)
                callbacks_.failure(failure);
        }
        ++done_;
        if (callbacks_.progress)
            callbacks_.progress(done_, totals_.files);
    }

    // Runs the file's first format here and offers the others to idle
    // threads; until they are all done, this thread runs queued tasks too.
    void WriteFormats(FileInFlight& file)
    {
        if (!shared_ || frames_.size() < 2) {
            for (std::size_t f = 0; f < frames_.size(); ++f)
                RunTask({&file, f});
            return;
        }
        std::unique_lock lock(queueMutex_);
        file.pending = frames_.size();
        try {
            for (std::size_t f = 1; f < frames_.size(); ++f)
                queue_.push_back({&file, f});
        } catch (...) {
            // Nothing has taken them yet (the lock is held): no task may
            // outlive the file it points at.
            std::erase_if(queue_, [&](const FormatTask& task) { return task.file == &file; });
            throw;
        }
        changed_.notify_all();
        lock.unlock();
        RunTask({&file, 0});
        lock.lock();
        Finished(file);
        for (;;) {
            changed_.wait(lock, [&] { return !queue_.empty() || file.pending == 0; });
            if (file.pending == 0)
                return;
            RunQueued(lock);
        }
    }

    // Takes the oldest queued task and runs it without the lock held.
    void RunQueued(std::unique_lock<std::mutex>& lock)
    {
        const FormatTask task = queue_.front();
        queue_.pop_front();
        lock.unlock();
        RunTask(task);
        lock.lock();
        Finished(*task.file);
    }

    // Called with the queue's lock held.
    void Finished(FileInFlight& file)
    {
        if (--file.pending == 0)
            changed_.notify_all();
    }

    void RunTask(const FormatTask& task)
    {
        try {
            task.file->written[task.format] = SaveFormatOutput(*frames_[task.format], *task.file->source, task.file->base);
        } catch (const std::exception& e) {
            task.file->errors[task.format] = e.what();
        }
    }

    const std::vector<const TZKFormatFrame*>& frames_;
    const std::vector<std::vector<std::string>>& groups_;
    const std::vector<std::size_t> order_;
    const BatchCallbacks& callbacks_;
    const SourceOptions source_;
    const bool shared_;
    std::atomic<std::size_t> next_{0};

    std::mutex queueMutex_;
    std::condition_variable changed_;  // a task queued or finished, or a thread out of files
    std::deque<FormatTask> queue_;
    std::size_t loaders_;  // threads still starting files

    std::mutex reportMutex_;
    BatchTotals totals_;
    int done_ = 0;
};

}  // namespace

std::vector<std::vector<std::string>> GroupBySharedOutputs(const std::vector<std::string>& files)
{
    std::vector<std::vector<std::string>> groups;
    std::map<std::string, std::size_t> groupOfKey;
    for (const std::string& file : files) {
        const auto [at, added] = groupOfKey.try_emplace(SharedOutputKey(file), groups.size());
        if (added)
            groups.emplace_back();
        groups[at->second].push_back(file);
    }
    return groups;
}

std::string SharedOutputsText(const std::vector<std::string>& group)
{
    std::string names;
    for (std::size_t i = 0; i < group.size(); ++i)
        names += (i == 0 ? "" : i + 1 == group.size() ? " and " : ", ") + group[i];
    return "zorvik-batch: " + names + " make outputs of the same names; those of " + group.back() +
           ", written last, stay";
}

std::string FailureMessage(const std::string& path, const std::string& reason)
{
    if (reason.starts_with(path + ": "))
        return reason;
    return path + ": " + reason;
}

BatchTotals RunBatchFiles(const std::vector<const TZKFormatFrame*>& frames, const std::vector<std::string>& files,
                          int jobs, const BatchCallbacks& callbacks, const SourceOptions& source)
{
    const std::vector<std::vector<std::string>> groups = GroupBySharedOutputs(files);
    // No more threads than format tasks: a thread without work only costs.
    const std::size_t tasks = std::max<std::size_t>(files.size() * frames.size(), 1);
    const std::size_t threads = std::min(static_cast<std::size_t>(std::max(jobs, 1)), tasks);
    Runner runner(frames, groups, LargestFirst(groups), static_cast<int>(files.size()), threads, callbacks, source);
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back([&runner] { runner.Work(); });
    runner.Work();
    helpers.clear();  // joins
    return runner.Totals();
}

}  // namespace zorvik
