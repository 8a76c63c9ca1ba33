// A drop on the window, processed away from the user-interface thread: its
// folders walked as `zorvik-batch -r` walks them, then its files through the
// shared file loop under the window's rules (the first error stops it).
#pragma once

#include "app/CopyPlace.h"
#include "app/FileWalk.h"
#include "app/Outcome.h"
#include "formats/OutputFormat.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zorvik {

// The files of a drop in the order given: a file as it is (the per-file job
// skips what is not a picture), a folder's pictures as `zorvik-batch -r`
// finds them. A folder that cannot be read ends the list where the walk met
// it, and `error` names it.
// A walk stopped through `control` ends the list where it was.
struct DroppedList {
    std::vector<std::string> files;
    std::string error;
    bool stopped = false;
};
DroppedList ListDroppedFiles(const std::vector<std::string>& paths, const WalkControl& control = {});

// How a drop ended.
struct DropResult {
    // The error that stopped it (of the first file in the list that failed).
    FileError error;
    int files = 0;                      // files listed
    int done = 0;                       // files finished
    int outputs = 0;                    // copies written
    bool stopped = false;               // stopped by Stop() before its end
    std::vector<FileWarning> warnings;  // copies written but not whole or not as asked, in the order met
    std::string lastOutputFolder;       // where the last file that was written to has its copies
    LookQualities looks;                // the copies whose quality their look chose
    // The "Zorvik" sub-folders that could not be made, each with the system's
    // reason (empty when nothing is in the way any more), in the order met.
    std::vector<std::pair<std::string, std::string>> folderFailures;
};

// What a drop tells the window, from the drop's own thread, one call at a
// time. None of them may wait for the window.
struct DropEvents {
    // The "Zorvik" sub-folder `folder` could not be made; the drop goes on.
    std::function<void(const std::string& folder)> folderFailed;
    // Pictures found so far while dropped folders are walked.
    std::function<void(int found)> walking;
    // Files done of the drop's total, first with none done.
    std::function<void(int done, int total)> progress;
    // The last call.
    std::function<void(const DropResult& result)> finished;
};

class DropJob {
public:
    // Starts at once on a thread of its own, with `threads` for the files.
    // The formats are the window's as they stand now: later edits do not
    // reach this drop.
    // `copies`: where the copies go and what they are called (the
    // original way when left empty).
    DropJob(std::vector<OutputFormat> formats, std::vector<std::string> paths, int threads, DropEvents events,
            CopyChoice copies = {});
    // Stops the drop and waits for the files in flight.
    ~DropJob();
    DropJob(const DropJob&) = delete;
    DropJob& operator=(const DropJob&) = delete;

    // No file is started after this; those already started finish, with all
    // their outputs. `finished` still comes.
    void Stop() { stop_.store(true); }
    // Returns once `finished` has been called.
    void Wait();

private:
    void Run();

    const std::vector<OutputFormat> formats_;
    const std::vector<std::string> paths_;
    const int threads_;
    const DropEvents events_;
    const CopyChoice copies_;
    std::atomic<bool> stop_{false};
    std::thread thread_;  // last: starts once everything it reads is in place
};

}  // namespace zorvik
