#include "app/DropJob.h"

#include "app/FileLoop.h"
#include "app/FileWalk.h"
#include "app/Pipeline.h"
#include "platform/FileOpen.h"

#include <exception>

namespace zorvik {

DroppedList ListDroppedFiles(const std::vector<std::string>& paths)
{
    DroppedList list;
    for (const std::string& path : paths) {
        if (!IsFolder(path)) {
            list.files.push_back(path);
            continue;
        }
        const FileList walked = CollectFiles({path}, true);
        const std::size_t found =
            walked.failures.empty() ? walked.pictures.size() : walked.failures.front().picturesBefore;
        list.files.insert(list.files.end(), walked.pictures.begin(), walked.pictures.begin() + found);
        if (!walked.failures.empty()) {
            const PathFailure& failure = walked.failures.front();
            list.error = failure.path + ": " + failure.reason;
            break;
        }
    }
    return list;
}

DropJob::DropJob(std::vector<OutputFormat> formats, std::vector<std::string> paths, bool useEnglish,
                 int threads, DropEvents events)
    : formats_(std::move(formats)),
      paths_(std::move(paths)),
      useEnglish_(useEnglish),
      threads_(threads),
      events_(std::move(events)),
      thread_([this] { Run(); })
{
}

DropJob::~DropJob()
{
    Stop();
    Wait();
}

void DropJob::Wait()
{
    if (thread_.joinable())
        thread_.join();
}

void DropJob::Run()
{
    std::string error;
    try {
        const DroppedList list = ListDroppedFiles(paths_);
        LoopPolicy policy;
        policy.threads = threads_;
        policy.stopAtFirstError = true;
        policy.largestFirst = false;  // an error stops what follows it in the drop
        policy.stop = &stop_;
        LoopCallbacks callbacks;
        callbacks.fileDone = [this](const FileOutcome& outcome) {
            if (outcome.folderFailed && events_.message)
                events_.message(SubfolderErrorText(useEnglish_));
        };
        callbacks.progress = events_.progress;
        if (events_.progress)
            events_.progress(0, static_cast<int>(list.files.size()));
        const LoopTotals totals = RunFileLoop(formats_, list.files, policy, callbacks);
        error = totals.firstError;
        // The walk stopped at an unreadable folder: the files before it were
        // all processed when nothing else stopped the drop.
        if (error.empty() && !stop_.load())
            error = list.error;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "An unexpected error occurred.";
    }
    if (events_.finished)
        events_.finished(error);
}

}  // namespace zorvik
