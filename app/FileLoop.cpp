#include "app/FileLoop.h"

#include "app/Pipeline.h"
#include "app/ZorvikMain.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <limits>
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

using Group = std::vector<std::size_t>;  // indexes into the list of files

std::vector<Group> GroupIndexes(const std::vector<std::string>& files)
{
    std::vector<Group> groups;
    std::map<std::string, std::size_t> groupOfKey;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto [at, added] = groupOfKey.try_emplace(SharedOutputKey(files[i]), groups.size());
        if (added)
            groups.emplace_back();
        groups[at->second].push_back(i);
    }
    return groups;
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
// grow for it.
std::vector<std::size_t> LargestFirst(const std::vector<std::string>& files, const std::vector<Group>& groups)
{
    std::vector<long long> bytes;
    bytes.reserve(groups.size());
    for (const Group& group : groups)
        bytes.push_back(
            std::accumulate(group.begin(), group.end(), 0LL,
                            [&](long long sum, std::size_t file) { return sum + FileBytes(files[file]); }));
    std::vector<std::size_t> order(groups.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return bytes[a] > bytes[b]; });
    return order;
}

// One loaded file whose formats are being written, possibly by several
// threads: each format is a task that only reads the shared source.
struct FileInFlight {
    std::unique_ptr<const Bitmap> source;
    std::string base;
    std::vector<std::string> errors;  // per format, empty when it went well
    std::vector<std::vector<std::string>> warnings;  // per format
    std::vector<char> written;        // per format
    std::atomic<bool> failed{false};  // some format failed
    std::size_t pending = 0;          // tasks not finished, under the queue's lock
};

struct FormatTask {
    FileInFlight* file;
    std::size_t format;
};

class Runner {
public:
    Runner(const std::vector<OutputFormat>& formats, const std::vector<std::string>& files,
           std::vector<Group> groups, std::vector<std::size_t> order, std::size_t threads,
           const LoopPolicy& policy, const LoopCallbacks& callbacks)
        : formats_(formats),
          files_(files),
          groups_(std::move(groups)),
          order_(std::move(order)),
          policy_(policy),
          callbacks_(callbacks),
          shared_(threads > 1),
          loaders_(threads)
    {
    }

    // Takes groups until none is left (or the run stops), then helps with
    // the formats of the files still in flight until every file is done.
    void Work()
    {
        for (std::size_t i = next_++; i < order_.size() && !Stopping(); i = next_++)
            for (const std::size_t file : groups_[order_[i]]) {
                if (Stopping())
                    break;
                ProcessOne(file);
            }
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

    LoopTotals Totals() const { return totals_; }

private:
    bool Stopping() const
    {
        return (policy_.stop != nullptr && policy_.stop->load()) ||
               (policy_.stopAtFirstError && errorSeen_.load());
    }

    void NoteError()
    {
        if (policy_.stopAtFirstError)
            errorSeen_.store(true);
    }

    void ProcessOne(std::size_t index)
    {
        FileOutcome outcome;
        outcome.file = files_[index];
        try {
            DroppedSource loaded = LoadDroppedSource(formats_, outcome.file, policy_.source);
            outcome.folderFailed = loaded.folderFailed;
            outcome.warnings = std::move(loaded.warnings);
            if (loaded.bitmap) {
                FileInFlight inFlight;
                inFlight.source = std::move(loaded.bitmap);
                inFlight.base = OutputBase(outcome.file);
                inFlight.errors.resize(formats_.size());
                inFlight.written.resize(formats_.size());
                inFlight.warnings.resize(formats_.size());
                WriteFormats(inFlight);
                // The first failing format in order names the file's
                // failure, whichever thread met it first.
                for (std::size_t f = 0; f < formats_.size(); ++f) {
                    outcome.outputs += inFlight.written[f];
                    for (std::string& warning : inFlight.warnings[f])
                        outcome.warnings.push_back(std::move(warning));
                    if (outcome.error.empty())
                        outcome.error = inFlight.errors[f];
                }
            }
        } catch (const std::exception& e) {
            outcome.error = e.what();
            NoteError();
        } catch (...) {
            outcome.error = "An unexpected error occurred.";
            NoteError();
        }
        Report(index, outcome);
    }

    void Report(std::size_t index, const FileOutcome& outcome)
    {
        const std::lock_guard lock(reportMutex_);
        ++totals_.done;
        totals_.outputs += outcome.outputs;
        if (!outcome.warnings.empty())
            ++totals_.warned;
        if (!outcome.error.empty()) {
            ++totals_.failed;
            if (index < firstErrorIndex_) {
                firstErrorIndex_ = index;
                totals_.firstError = outcome.error;
            }
        }
        if (callbacks_.fileDone)
            callbacks_.fileDone(outcome);
        if (callbacks_.progress)
            callbacks_.progress(totals_.done, static_cast<int>(files_.size()));
    }

    // Runs the file's first format here and offers the others to idle
    // threads; until they are all done, this thread runs queued tasks too.
    void WriteFormats(FileInFlight& file)
    {
        if (!shared_ || formats_.size() < 2) {
            for (std::size_t f = 0; f < formats_.size(); ++f)
                RunTask({&file, f});
            return;
        }
        std::unique_lock lock(queueMutex_);
        file.pending = formats_.size();
        try {
            for (std::size_t f = 1; f < formats_.size(); ++f)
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
        FileInFlight& file = *task.file;
        if (policy_.stopAtFirstError && file.failed.load())
            return;  // on one thread, the formats after the failing one, as they come in order
        try {
            file.written[task.format] = SaveFormatOutput(formats_[task.format], *file.source, file.base,
                                                         &file.warnings[task.format]);
        } catch (const std::exception& e) {
            file.errors[task.format] = e.what();
        } catch (...) {
            file.errors[task.format] = "An unexpected error occurred.";
        }
        if (!file.errors[task.format].empty()) {
            file.failed.store(true);
            NoteError();
        }
    }

    const std::vector<OutputFormat>& formats_;
    const std::vector<std::string>& files_;
    const std::vector<Group> groups_;
    const std::vector<std::size_t> order_;
    const LoopPolicy& policy_;
    const LoopCallbacks& callbacks_;
    const bool shared_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> errorSeen_{false};

    std::mutex queueMutex_;
    std::condition_variable changed_;  // a task queued or finished, or a thread out of files
    std::deque<FormatTask> queue_;
    std::size_t loaders_;  // threads still starting files

    std::mutex reportMutex_;
    LoopTotals totals_;
    std::size_t firstErrorIndex_ = std::numeric_limits<std::size_t>::max();
};

}  // namespace

std::vector<std::vector<std::string>> GroupBySharedOutputs(const std::vector<std::string>& files)
{
    std::vector<std::vector<std::string>> groups;
    for (const Group& group : GroupIndexes(files)) {
        groups.emplace_back();
        for (const std::size_t file : group)
            groups.back().push_back(files[file]);
    }
    return groups;
}

LoopTotals RunFileLoop(const std::vector<OutputFormat>& formats, const std::vector<std::string>& files,
                       const LoopPolicy& policy, const LoopCallbacks& callbacks)
{
    std::vector<Group> groups = GroupIndexes(files);
    std::vector<std::size_t> order(groups.size());
    if (policy.largestFirst)
        order = LargestFirst(files, groups);
    else
        std::iota(order.begin(), order.end(), 0);
    // No more threads than format tasks: a thread without work only costs.
    const std::size_t tasks = std::max<std::size_t>(files.size() * formats.size(), 1);
    const std::size_t threads = std::min(static_cast<std::size_t>(std::max(policy.threads, 1)), tasks);
    Runner runner(formats, files, std::move(groups), std::move(order), threads, policy, callbacks);
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back([&runner] { runner.Work(); });
    runner.Work();
    helpers.clear();  // joins
    return runner.Totals();
}

}  // namespace zorvik
