#include "app/FileLoop.h"

#include "app/Pipeline.h"
#include "app/SourceLoading.h"
#include "app/ZorvikMain.h"
#include "platform/AtomicFile.h"

#include <QString>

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
#include <set>
#include <thread>

#include <sys/stat.h>

namespace zorvik {

namespace {

constexpr std::size_t None = std::numeric_limits<std::size_t>::max();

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

// What every output name of the file starts with, e.g. "/photos/Zorvik/beach-";
// case folded for the loop: on a memory card's file system IMG_1.jpg and
// img_1.HEIC write the same files, and elsewhere grouping them only orders
// the work.
std::string SharedOutputKey(const std::string& file, bool foldCase)
{
    std::size_t nameStart = file.size();
    while (nameStart > 0 && !IsPathSeparator(file[nameStart - 1]))
        --nameStart;
    const std::string folder = ResolvedFolder(file.substr(0, nameStart));
    std::string key = OutputFileName(OutputBase(folder + file.substr(nameStart)), "");
    if (!foldCase)
        return key;
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())).toCaseFolded().toStdString();
}

using Group = std::vector<std::size_t>;  // indexes into the list of files

std::vector<Group> GroupIndexes(const std::vector<std::string>& files, bool foldCase)
{
    std::vector<Group> groups;
    std::map<std::string, std::size_t> groupOfKey;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto [at, added] = groupOfKey.try_emplace(SharedOutputKey(files[i], foldCase), groups.size());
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
std::vector<Group> LargestFirst(const std::vector<std::string>& files, std::vector<Group> groups)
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
    std::vector<Group> sorted;
    sorted.reserve(groups.size());
    for (const std::size_t g : order)
        sorted.push_back(std::move(groups[g]));
    return sorted;
}

// The units of work in the order threads take them. Largest first: each
// group whole, its files one after the other. In the order given: each file
// alone at its place, so that an error stops exactly what follows it.
std::vector<Group> WorkUnits(const std::vector<std::string>& files, const std::vector<Group>& groups,
                             bool largestFirst)
{
    if (largestFirst)
        return LargestFirst(files, groups);
    std::vector<Group> units(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        units[i] = {i};
    return units;
}

// For each file, the one before it in its group (which writes the same
// outputs and so must finish first); None for the first.
std::vector<std::size_t> Predecessors(std::size_t fileCount, const std::vector<Group>& groups)
{
    std::vector<std::size_t> before(fileCount, None);
    for (const Group& group : groups)
        for (std::size_t k = 1; k < group.size(); ++k)
            before[group[k]] = group[k - 1];
    return before;
}

std::jthread StartThread(std::function<void()> work) { return std::jthread(std::move(work)); }

// One loaded file whose formats are being written, possibly by several
// threads: each format is a task that only reads the shared source.
struct FileInFlight {
    std::size_t index = 0;  // in the list of files
    const WriteFormat* write = nullptr;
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
           std::vector<Group> units, std::vector<std::size_t> predecessors, std::size_t threads,
           const LoopPolicy& policy, const LoopCallbacks& callbacks)
        : formats_(formats),
          files_(files),
          units_(std::move(units)),
          predecessors_(std::move(predecessors)),
          policy_(policy),
          callbacks_(callbacks),
          shared_(threads > 1),
          budget_(policy.memoryBudget > 0 ? policy.memoryBudget : DefaultMemoryBudget()),
          requestedSize_(SourcePlan(formats).RequestedSize()),
          loaders_(threads),
          finished_(files.size(), 0)
    {
        totals_.threads = static_cast<int>(threads);
    }

    // Helper threads that could not be started: the others do their share.
    void ThreadsNotStarted(std::size_t count)
    {
        const std::lock_guard lock(queueMutex_);
        loaders_ -= count;
        totals_.threads -= static_cast<int>(count);
        changed_.notify_all();
    }

    // Takes units until none is left, then helps with the formats of the
    // files still in flight until every file is done.
    void Work()
    {
        for (std::size_t u = next_++; u < units_.size(); u = next_++)
            for (const std::size_t file : units_[u])
                TakeFile(file);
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

    LoopTotals Totals() const
    {
        LoopTotals totals = totals_;
        totals.peakBytes = peakBytes_;
        totals.peakFiles = shared_ ? peakFiles_ : std::min(totals.done, 1);
        return totals;
    }

private:
    // Whether file `index` may start: nothing stopped the run, and no file
    // before it in the list has failed (under the window's rule). Files
    // before a failing one are all processed.
    bool MayStart(std::size_t index) const
    {
        if (policy_.stop != nullptr && policy_.stop->load())
            return false;
        return !policy_.stopAtFirstError || firstFailed_.load() > index;
    }

    void TakeFile(std::size_t index)
    {
        std::size_t bytes = 0;
        try {
            if (MayStart(index)) {
                WaitForPredecessor(index);
                // An earlier file may have failed during the wait.
                if (MayStart(index)) {
                    // On one thread nothing else is held: no need to ask.
                    if (shared_ && IsSupportedPicture(files_[index]))
                        bytes = Reserve(index);
                    ProcessOne(index);
                }
            }
        } catch (...) {
            // Only the waiting above can throw (a memory shortage): the file
            // is reported as failed and the run goes on.
            NoteError(index);
            try {
                FileOutcome outcome;
                outcome.file = files_[index];
                outcome.error = FileError::Unknown();
                Report(index, outcome);
            } catch (...) {
            }
        }
        const std::lock_guard lock(queueMutex_);
        budgetUsed_ -= bytes;
        if (bytes > 0)
            --filesLoaded_;
        finished_[index] = 1;
        changed_.notify_all();
    }

    // Waits, helping with queued formats meanwhile, until the earlier file
    // that writes the same outputs is finished.
    void WaitForPredecessor(std::size_t index)
    {
        const std::size_t before = predecessors_[index];
        if (before == None)
            return;
        std::unique_lock lock(queueMutex_);
        while (!finished_[before]) {
            changed_.wait(lock, [&] { return finished_[before] || !queue_.empty(); });
            if (!finished_[before])
                RunQueued(lock);
        }
    }

    // Waits until the file's estimated bytes fit the budget, or no other
    // file is loaded, helping with queued formats meanwhile; returns them.
    std::size_t Reserve(std::size_t index)
    {
        const std::size_t bytes =
            std::max<std::size_t>(EstimatedSourceBytes(files_[index], requestedSize_), 1);
        std::unique_lock lock(queueMutex_);
        for (;;) {
            if (filesLoaded_ == 0 || budgetUsed_ + bytes <= budget_)
                break;
            changed_.wait(
                lock, [&] { return filesLoaded_ == 0 || budgetUsed_ + bytes <= budget_ || !queue_.empty(); });
            if (filesLoaded_ != 0 && budgetUsed_ + bytes > budget_ && !queue_.empty())
                RunQueued(lock);
        }
        budgetUsed_ += bytes;
        ++filesLoaded_;
        peakBytes_ = std::max(peakBytes_, budgetUsed_);
        peakFiles_ = std::max(peakFiles_, filesLoaded_);
        return bytes;
    }

    void NoteError(std::size_t index)
    {
        std::size_t seen = firstFailed_.load();
        while (index < seen && !firstFailed_.compare_exchange_weak(seen, index)) {
        }
    }

    bool FolderFailedBefore(const std::string& folder)
    {
        const std::lock_guard lock(folderMutex_);
        return failedFolders_.contains(folder);
    }

    void ProcessOne(std::size_t index)
    {
        FileOutcome outcome;
        try {
            outcome.file = files_[index];
            const std::string folder = OutputFolder(outcome.file);
            if (IsSupportedPicture(outcome.file) && FolderFailedBefore(folder)) {
                outcome.folderFailed = true;
                outcome.folderFailedBefore = true;
                Report(index, outcome);
                return;
            }
            DroppedFileResult done = ProcessDroppedFile(formats_, outcome.file, policy_.source,
                                                        [&](std::size_t, const WriteFormat& write) {
                                                            FileInFlight inFlight;
                                                            inFlight.index = index;
                                                            inFlight.write = &write;
                                                            WriteFormats(inFlight);
                                                        });
            outcome.folderFailed = done.folderFailed;
            outcome.outputs = done.outputs;
            outcome.warnings = std::move(done.warnings);
            outcome.error = std::move(done.error);
            if (done.folderFailed) {
                const std::lock_guard lock(folderMutex_);
                failedFolders_.insert(folder);
            }
        } catch (const std::exception& e) {
            outcome.error = FileError::Of(e.what());
        } catch (...) {
            outcome.error = FileError::Unknown();
        }
        if (outcome.error.Failed())
            NoteError(index);
        Report(index, outcome);
    }

    // Counts the file and tells the caller. What the callbacks throw (a
    // memory shortage in a handler) becomes this file's error.
    void Report(std::size_t index, const FileOutcome& outcome)
    {
        const std::lock_guard lock(reportMutex_);
        ++totals_.done;
        totals_.outputs += outcome.outputs;
        if (!outcome.warnings.empty())
            ++totals_.warned;
        FileError error = outcome.error;
        try {
            if (callbacks_.fileDone)
                callbacks_.fileDone(outcome);
            if (callbacks_.progress)
                callbacks_.progress(totals_.done, static_cast<int>(files_.size()));
        } catch (const std::exception& e) {
            if (!error.Failed())
                error = FileError::Of(e.what());
        } catch (...) {
            if (!error.Failed())
                error = FileError::Unknown();
        }
        if (!error.Failed())
            return;
        NoteError(index);
        ++totals_.failed;
        if (index < firstErrorIndex_) {
            firstErrorIndex_ = index;
            totals_.firstError = error;
        }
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

    // A task's failure is its format's error; nothing leaves here, so the
    // task is always counted as finished.
    void RunTask(const FormatTask& task)
    {
        FileInFlight& file = *task.file;
        if (policy_.stopAtFirstError && file.failed.load())
            return;  // on one thread, the formats after the failing one, as they come in order
        if (!(*file.write)(task.format)) {
            file.failed.store(true);
            NoteError(file.index);
        }
    }

    const std::vector<OutputFormat>& formats_;
    const std::vector<std::string>& files_;
    const std::vector<Group> units_;
    const std::vector<std::size_t> predecessors_;
    const LoopPolicy& policy_;
    const LoopCallbacks& callbacks_;
    const bool shared_;
    const std::size_t budget_;
    const int32_t requestedSize_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> firstFailed_{None};  // the first file in the list known to have failed

    std::mutex queueMutex_;
    std::condition_variable changed_;  // a task queued or finished, a file finished, a thread out of files
    std::deque<FormatTask> queue_;
    std::size_t loaders_;  // threads still starting files
    std::vector<char> finished_;
    std::size_t budgetUsed_ = 0;
    int filesLoaded_ = 0;
    std::size_t peakBytes_ = 0;
    int peakFiles_ = 0;

    std::mutex folderMutex_;
    std::set<std::string> failedFolders_;

    std::mutex reportMutex_;
    LoopTotals totals_;
    std::size_t firstErrorIndex_ = None;
};

}  // namespace

std::vector<std::vector<std::string>> GroupBySharedOutputs(const std::vector<std::string>& files)
{
    std::vector<std::vector<std::string>> groups;
    for (const Group& group : GroupIndexes(files, false)) {
        groups.emplace_back();
        for (const std::size_t file : group)
            groups.back().push_back(files[file]);
    }
    return groups;
}

LoopTotals RunFileLoop(const std::vector<OutputFormat>& formats, const std::vector<std::string>& files,
                       const LoopPolicy& policy, const LoopCallbacks& callbacks)
{
    const std::vector<Group> groups = GroupIndexes(files, true);
    std::vector<std::size_t> predecessors = Predecessors(files.size(), groups);
    std::vector<Group> units = WorkUnits(files, groups, policy.largestFirst);
    // No more threads than format tasks: a thread without work only costs.
    const std::size_t tasks = std::max<std::size_t>(files.size() * formats.size(), 1);
    const std::size_t threads = std::min(static_cast<std::size_t>(std::max(policy.threads, 1)), tasks);
    Runner runner(formats, files, std::move(units), std::move(predecessors), threads, policy, callbacks);
    const auto start = policy.startThread ? policy.startThread : StartThread;
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.push_back(start([&runner] { runner.Work(); }));
        } catch (...) {
            // A process limit, or no memory for a stack: the threads that
            // did start, this one at least, do the work.
            runner.ThreadsNotStarted(threads - t);
            break;
        }
    }
    runner.Work();
    helpers.clear();  // joins
    // The copies' folders on the disk once, at the end of the drop or batch,
    // rather than after each file.
    LoopTotals totals = runner.Totals();
    totals.folderErrors = SyncWrittenFolders();
    return totals;
}

}  // namespace zorvik
