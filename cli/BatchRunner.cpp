#include "cli/BatchRunner.h"

#include "app/Pipeline.h"
#include "app/ZorvikMain.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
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
// at the end. Groups write different files, so their order changes nothing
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

class Runner {
public:
    Runner(const std::vector<const TZKFormatFrame*>& frames, const std::vector<std::vector<std::string>>& groups,
           std::vector<std::size_t> order, int total, const BatchCallbacks& callbacks)
        : frames_(frames), groups_(groups), order_(std::move(order)), callbacks_(callbacks)
    {
        totals_.files = total;
    }

    // Takes groups until none is left.
    void Work()
    {
        for (std::size_t i = next_++; i < order_.size(); i = next_++)
            for (const std::string& file : groups_[order_[i]])
                ProcessOne(file);
    }

    BatchTotals Totals() const { return totals_; }

private:
    void ProcessOne(const std::string& file)
    {
        std::string failure;
        int outputs = 0;
        try {
            std::string folderMessage;
            const DroppedFileResult result =
                ProcessDroppedFile(frames_, file, true, [&](const std::string& text) { folderMessage = text; });
            if (result.folderFailed)
                failure = FailureMessage(file, folderMessage + " (" + OutputFolder(file) + ")");
            outputs = result.outputs;
        } catch (const std::exception& e) {
            failure = FailureMessage(file, e.what());
        }

        const std::lock_guard lock(mutex_);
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

    const std::vector<const TZKFormatFrame*>& frames_;
    const std::vector<std::vector<std::string>>& groups_;
    const std::vector<std::size_t> order_;
    const BatchCallbacks& callbacks_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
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

std::string FailureMessage(const std::string& path, const std::string& reason)
{
    if (reason.starts_with(path + ": "))
        return reason;
    return path + ": " + reason;
}

BatchTotals RunBatchFiles(const std::vector<const TZKFormatFrame*>& frames, const std::vector<std::string>& files,
                          int jobs, const BatchCallbacks& callbacks)
{
    const std::vector<std::vector<std::string>> groups = GroupBySharedOutputs(files);
    // No more threads than groups: a thread without work only costs.
    const std::size_t threads =
        std::min(static_cast<std::size_t>(std::max(jobs, 1)), std::max<std::size_t>(groups.size(), 1));
    std::vector<std::size_t> order(groups.size());
    std::iota(order.begin(), order.end(), 0);
    if (threads > 1)
        order = LargestFirst(groups);
    Runner runner(frames, groups, std::move(order), static_cast<int>(files.size()), callbacks);
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back([&runner] { runner.Work(); });
    runner.Work();
    helpers.clear();  // joins
    return runner.Totals();
}

}  // namespace zorvik
