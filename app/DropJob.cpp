#include "app/DropJob.h"

#include "app/FileLoop.h"
#include "app/FileNames.h"
#include "app/FileWalk.h"
#include "app/Pipeline.h"
#include "platform/FileOpen.h"

#include <chrono>
#include <exception>
#include <set>
#include <stdexcept>

namespace zorvik {

DroppedList ListDroppedFiles(const std::vector<std::string>& paths, const WalkControl& control)
{
    DroppedList list;
    for (const std::string& path : paths) {
        if (control.stop != nullptr && control.stop->load()) {
            list.stopped = true;
            break;
        }
        if (!IsFolder(path)) {
            list.files.push_back(path);
            continue;
        }
        // The count goes on from the files listed before this folder.
        WalkControl folderControl{control.stop, nullptr, control.outputFolder};
        if (control.found)
            folderControl.found = [&, before = list.files.size()](std::size_t found) {
                control.found(before + found);
            };
        const FileList walked = CollectFiles({path}, true, folderControl);
        const std::size_t found =
            walked.failures.empty() ? walked.pictures.size() : walked.failures.front().picturesBefore;
        list.files.insert(list.files.end(), walked.pictures.begin(), walked.pictures.begin() + found);
        if (!walked.failures.empty()) {
            const PathFailure& failure = walked.failures.front();
            list.error = failure.path + ": " + failure.reason;
            break;
        }
        if (walked.stopped) {
            list.stopped = true;
            break;
        }
    }
    return list;
}

DropJob::DropJob(std::vector<OutputFormat> formats, std::vector<std::string> paths, int threads,
                 DropEvents events, CopyChoice copies)
    : formats_(std::move(formats)),
      paths_(std::move(paths)),
      threads_(threads),
      events_(std::move(events)),
      copies_(std::move(copies)),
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
    DropResult result;
    try {
        WalkControl walk;
        walk.stop = &stop_;
        walk.outputFolder = copies_.folder;
        if (events_.walking)
            walk.found = [this, shown = std::chrono::steady_clock::time_point()](std::size_t found) mutable {
                // A few times a second is enough for the eye, and keeps a
                // quick walk from flooding the window with updates.
                const auto now = std::chrono::steady_clock::now();
                if (now - shown < std::chrono::milliseconds(100))
                    return;
                shown = now;
                events_.walking(static_cast<int>(found));
            };
        // Two formats writing one name would overwrite each other: the
        // formats may have changed since the pattern was typed.
        if (!copies_.pattern.empty())
            if (const PatternProblem problem = CheckNamePattern(copies_.pattern, formats_); problem.Found())
                throw std::runtime_error(PatternProblemText(problem));
        const DroppedList list = ListDroppedFiles(paths_, walk);
        result.files = static_cast<int>(list.files.size());
        LoopPolicy policy;
        policy.threads = threads_;
        policy.stopAtFirstError = true;
        policy.largestFirst = false;  // an error stops what follows it in the drop
        policy.stop = &stop_;
        // A dropped folder's tree is made again under the chosen folder.
        std::vector<std::string> roots;
        for (const std::string& path : paths_)
            if (IsFolder(path))
                roots.push_back(path);
        policy.copies = CopyPlace(copies_, std::move(roots));
        const CopyPlace& place = policy.copies;
        LoopCallbacks callbacks;
        // One box for a folder: its other files would fail the same way (on
        // several threads, more than one of them may have tried).
        std::set<std::string> folderFailures;
        callbacks.fileDone = [this, &result, &folderFailures, &place](const FileOutcome& outcome) {
            if (outcome.folderFailed) {
                // Keyed by the folder that failed: a chosen folder that
                // cannot be made is one box for all its sub-folders.
                const auto [failed, reason] = CopyFolderRefusal(place, outcome.file);
                if (folderFailures.insert(failed).second) {
                    result.folderFailures.emplace_back(failed, reason);
                    if (events_.folderFailed)
                        events_.folderFailed(failed);
                }
            }
            result.warnings.insert(result.warnings.end(), outcome.warnings.begin(), outcome.warnings.end());
            if (outcome.outputs > 0)
                result.lastOutputFolder = place.FolderOf(outcome.file);
            for (const CopyQuality& copy : outcome.qualities)
                result.looks.Add(copy);
        };
        callbacks.progress = events_.progress;
        if (events_.progress)
            events_.progress(0, static_cast<int>(list.files.size()));
        const LoopTotals totals = RunFileLoop(formats_, list.files, policy, callbacks);
        result.error = totals.firstError;
        result.done = totals.done;
        result.outputs = totals.outputs;
        if (!result.error.Failed() && !totals.folderErrors.empty())
            result.error = FileError::Of(totals.folderErrors.front());
        // The walk stopped at an unreadable folder: the files before it were
        // all processed when nothing else stopped the drop.
        if (!result.error.Failed() && !stop_.load() && !list.error.empty())
            result.error = FileError::Of(list.error);
    } catch (const std::exception& e) {
        result.error = FileError::Of(e.what());
    } catch (...) {
        result.error = FileError::Unknown();
    }
    result.stopped = stop_.load();
    if (events_.finished)
        events_.finished(result);
}

}  // namespace zorvik
