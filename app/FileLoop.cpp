#include "app/FileLoop.h"

#include "app/FileNames.h"
#include "app/FileSteps.h"
#include "app/FileErrors.h"
#include "app/MemoryGate.h"
#include "app/SourceMemory.h"
#include "app/TaskPool.h"
#include "platform/AtomicFile.h"
#include "platform/MemoryLimit.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>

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
std::string SharedOutputKey(const std::string& file, bool foldCase, const CopyPlace& place)
{
    std::size_t nameStart = file.size();
    while (nameStart > 0 && !IsPathSeparator(file[nameStart - 1]))
        --nameStart;
    std::string key;
    if (place.Beside()) {
        const std::string folder = ResolvedFolder(file.substr(0, nameStart));
        key = OutputFolder(folder + file.substr(nameStart)) + place.NameKey(file);
    } else {
        key = ResolvedFolder(place.FolderOf(file)) + place.NameKey(file);
    }
    if (!foldCase)
        return key;
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())).toCaseFolded().toStdString();
}

using Group = std::vector<std::size_t>;  // indexes into the list of files

std::vector<Group> GroupIndexes(const std::vector<std::string>& files, bool foldCase, const CopyPlace& place)
{
    std::vector<Group> groups;
    std::map<std::string, std::size_t> groupOfKey;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto [at, added] =
            groupOfKey.try_emplace(SharedOutputKey(files[i], foldCase, place), groups.size());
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

// The first file in the list known to have failed, whichever thread met it.
class FirstFailure {
public:
    void Note(std::size_t index)
    {
        std::size_t seen = first_.load();
        while (index < seen && !first_.compare_exchange_weak(seen, index)) {
        }
    }
    bool AtOrBefore(std::size_t index) const { return first_.load() <= index; }

private:
    std::atomic<std::size_t> first_{None};
};

// The folders whose "Zorvik" sub-folder could not be made: their other
// files are not tried again.
class FailedFolders {
public:
    bool Contains(const std::string& folder) const
    {
        const std::lock_guard lock(mutex_);
        return folders_.contains(folder);
    }
    void Add(const std::string& folder)
    {
        const std::lock_guard lock(mutex_);
        folders_.insert(folder);
    }

private:
    mutable std::mutex mutex_;
    std::set<std::string> folders_;
};

// Counts each file's outcome and tells the caller, one file at a time.
class Reports {
public:
    Reports(const LoopCallbacks& callbacks, std::size_t files, FirstFailure& failure)
        : callbacks_(callbacks), files_(static_cast<int>(files)), failure_(failure)
    {
    }

    // What the callbacks throw (a memory shortage in a handler) becomes
    // this file's error.
    void Report(std::size_t index, const FileOutcome& outcome)
    {
        const std::lock_guard lock(mutex_);
        ++totals_.done;
        totals_.outputs += outcome.outputs;
        if (!outcome.warnings.empty())
            ++totals_.warned;
        FileError error = outcome.error;
        try {
            if (callbacks_.fileDone)
                callbacks_.fileDone(outcome);
            if (callbacks_.progress)
                callbacks_.progress(totals_.done, files_);
        } catch (const std::exception& e) {
            if (!error.Failed())
                error = FileError::Of(e.what());
        } catch (...) {
            if (!error.Failed())
                error = FileError::Unknown();
        }
        if (!error.Failed())
            return;
        failure_.Note(index);
        ++totals_.failed;
        if (index < firstErrorIndex_) {
            firstErrorIndex_ = index;
            totals_.firstError = error;
        }
    }

    // Once every thread is done.
    const LoopTotals& Totals() const { return totals_; }

private:
    const LoopCallbacks& callbacks_;
    const int files_;
    FirstFailure& failure_;
    std::mutex mutex_;
    LoopTotals totals_;
    std::size_t firstErrorIndex_ = None;
};

// One loaded file whose formats are being written, possibly by several
// threads: each format is a task that only reads the shared source.
struct FileInFlight {
    std::size_t index = 0;                // in the list of files
    const WriteFormat* write = nullptr;   // the per-file job's writer of one format
    std::atomic<bool> failed{false};      // some format failed
    std::atomic<std::size_t> pending{0};  // format tasks not finished
};

// The job's policy over the pool and the memory gate: which file starts
// when, what waits for what, and what an error stops.
class Runner {
public:
    Runner(const std::vector<OutputFormat>& formats, const std::vector<std::string>& files,
           std::vector<Group> units, std::vector<std::size_t> predecessors, std::size_t threads,
           const LoopPolicy& policy, const LoopCallbacks& callbacks)
        : steps_(formats, policy.source, policy.copies),
          files_(files),
          units_(std::move(units)),
          predecessors_(std::move(predecessors)),
          policy_(policy),
          shared_(threads > 1),
          pool_(threads, policy.startThread),
          gate_(policy.memoryBudget > 0 ? policy.memoryBudget : DefaultMemoryBudget()),
          finished_(files.size()),
          reports_(callbacks, files.size(), firstFailure_)
    {
    }

    LoopTotals Run()
    {
        const int threads = pool_.Run([this] { TakeFiles(); });
        LoopTotals totals = reports_.Totals();
        totals.threads = threads;
        totals.peakBytes = gate_.PeakBytes();
        totals.peakFiles = shared_ ? gate_.PeakHolders() : std::min(totals.done, 1);
        return totals;
    }

private:
    // Takes units until none is left; the pool then has this thread help
    // with the formats of the files still in flight.
    void TakeFiles()
    {
        for (std::size_t u = next_++; u < units_.size(); u = next_++)
            for (const std::size_t file : units_[u])
                TakeFile(file);
    }

    // Whether file `index` may start: nothing stopped the run, and no file
    // before it in the list has failed (under the window's rule). Files
    // before a failing one are all processed.
    bool MayStart(std::size_t index) const
    {
        if (policy_.stop != nullptr && policy_.stop->load())
            return false;
        return !policy_.stopAtFirstError || !firstFailure_.AtOrBefore(index);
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
                    if (shared_ && FileSteps::IsPicture(files_[index]))
                        bytes = Reserve(index);
                    FileOutcome outcome = ProcessOne(index);
                    if (shared_ && outcome.error.memoryShort) {
                        // The memory the others held may be what it lacked
                        // (an address-space limit counts every thread's heap
                        // and stack): once they are done, it runs again alone.
                        gate_.Give(std::exchange(bytes, 0));
                        bytes = ReserveAlone();
                        outcome = ProcessOne(index);
                    }
                    Report(index, outcome);
                }
            }
        } catch (...) {
            // Only the waiting above can throw (a memory shortage): the file
            // is reported as failed and the run goes on.
            firstFailure_.Note(index);
            try {
                FileOutcome outcome;
                outcome.file = files_[index];
                outcome.error = FileError::Unknown();
                reports_.Report(index, outcome);
            } catch (...) {
            }
        }
        if (bytes > 0)
            gate_.Give(bytes);
        finished_[index].store(true);
        pool_.Notify();
    }

    // Waits, helping with queued formats meanwhile, until the earlier file
    // that writes the same outputs is finished.
    void WaitForPredecessor(std::size_t index)
    {
        const std::size_t before = predecessors_[index];
        if (before != None)
            pool_.HelpUntil([&] { return finished_[before].load(); });
    }

    // Waits until the file's estimated bytes pass the gate, helping with
    // queued formats meanwhile; returns them.
    std::size_t Reserve(std::size_t index)
    {
        const std::size_t bytes = steps_.EstimatedBytes(files_[index]);
        pool_.HelpUntil([&] { return gate_.TryTake(bytes); });
        return bytes;
    }

    // Waits until no other file holds memory, then takes all of the gate.
    std::size_t ReserveAlone()
    {
        const std::size_t all = gate_.Bound();
        pool_.HelpUntil([&] { return gate_.TryTake(all); });
        return all;
    }

    void Report(std::size_t index, const FileOutcome& outcome)
    {
        if (outcome.error.Failed())
            firstFailure_.Note(index);
        reports_.Report(index, outcome);
    }

    FileOutcome ProcessOne(std::size_t index)
    {
        FileOutcome outcome;
        try {
            outcome.file = files_[index];
            const std::string folder = policy_.copies.FolderOf(outcome.file);
            if (FileSteps::IsPicture(outcome.file) && failedFolders_.Contains(folder)) {
                outcome.folderFailed = true;
                outcome.folderFailedBefore = true;
                return outcome;
            }
            DroppedFileResult done =
                steps_.Process(outcome.file, [this, index](std::size_t count, const WriteFormat& write) {
                    FileInFlight file;
                    file.index = index;
                    file.write = &write;
                    WriteFormats(file, count);
                });
            outcome.folderFailed = done.folderFailed;
            outcome.outputs = done.outputs;
            outcome.warnings = std::move(done.warnings);
            outcome.qualities = std::move(done.qualities);
            outcome.error = std::move(done.error);
            if (done.folderFailed)
                failedFolders_.Add(folder);
        } catch (const std::exception& e) {
            outcome.error = FileError::Of(e.what());
            outcome.error.memoryShort = CaughtMemoryShortage();
        } catch (...) {
            outcome.error = FileError::Unknown();
        }
        return outcome;
    }

    // Runs the file's first format here and offers the others to idle
    // threads; until they are all done, this thread runs queued tasks too.
    void WriteFormats(FileInFlight& file, std::size_t formats)
    {
        if (!shared_ || formats < 2) {
            for (std::size_t f = 0; f < formats; ++f)
                WriteOne(file, f);
            return;
        }
        file.pending.store(formats);
        std::vector<TaskPool::Task> tasks;
        tasks.reserve(formats - 1);
        for (std::size_t f = 1; f < formats; ++f)
            tasks.emplace_back([this, &file, f] {
                WriteOne(file, f);
                Finished(file);
            });
        // All or none are queued: no task may outlive the file it points at.
        pool_.Post(std::move(tasks));
        WriteOne(file, 0);
        Finished(file);
        pool_.HelpUntil([&] { return file.pending.load() == 0; });
    }

    void Finished(FileInFlight& file)
    {
        if (file.pending.fetch_sub(1) == 1)
            pool_.Notify();
    }

    // The writer records a format's failure as the file's; nothing leaves
    // here, so a task is always counted as finished.
    void WriteOne(FileInFlight& file, std::size_t format)
    {
        if (policy_.stopAtFirstError && file.failed.load())
            return;  // on one thread, the formats after the failing one, as they come in order
        if (!(*file.write)(format)) {
            file.failed.store(true);
            firstFailure_.Note(file.index);
        }
    }

    const FileSteps steps_;
    const std::vector<std::string>& files_;
    const std::vector<Group> units_;
    const std::vector<std::size_t> predecessors_;
    const LoopPolicy& policy_;
    const bool shared_;
    TaskPool pool_;
    MemoryGate gate_;
    std::atomic<std::size_t> next_{0};
    std::vector<std::atomic<bool>> finished_;
    FirstFailure firstFailure_;
    FailedFolders failedFolders_;
    Reports reports_;
};

// Under an address-space limit every thread reserves addresses besides what
// its file holds: its stack and a heap of its own (glibc gives each thread
// one, of 64 MiB of addresses), which stay after it is done. No more threads
// than give each a quarter of a gigabyte of what is left.
std::size_t ThreadsForAddressSpace(std::size_t threads, std::size_t addressSpaceLeft)
{
    constexpr std::size_t PerThread = std::size_t{256} << 20;
    if (addressSpaceLeft == 0)
        return threads;
    return std::clamp<std::size_t>(addressSpaceLeft / PerThread, 1, threads);
}

}  // namespace

std::vector<std::vector<std::string>> GroupBySharedOutputs(const std::vector<std::string>& files,
                                                           const CopyPlace& place)
{
    std::vector<std::vector<std::string>> groups;
    for (const Group& group : GroupIndexes(files, false, place)) {
        groups.emplace_back();
        for (const std::size_t file : group)
            groups.back().push_back(files[file]);
    }
    return groups;
}

LoopTotals RunFileLoop(const std::vector<OutputFormat>& formats, const std::vector<std::string>& files,
                       const LoopPolicy& policy, const LoopCallbacks& callbacks)
{
    const std::vector<Group> groups = GroupIndexes(files, true, policy.copies);
    std::vector<std::size_t> predecessors = Predecessors(files.size(), groups);
    std::vector<Group> units = WorkUnits(files, groups, policy.largestFirst);
    // No more threads than format tasks: a thread without work only costs.
    const std::size_t tasks = std::max<std::size_t>(files.size() * formats.size(), 1);
    const std::size_t threads = ThreadsForAddressSpace(
        std::min(static_cast<std::size_t>(std::max(policy.threads, 1)), tasks), AddressSpaceLeft());
    Runner runner(formats, files, std::move(units), std::move(predecessors), threads, policy, callbacks);
    LoopTotals totals = runner.Run();
    // The copies' folders on the disk once, at the end of the drop or batch,
    // rather than after each file.
    totals.folderErrors = SyncWrittenFolders();
    return totals;
}

}  // namespace zorvik
