// The loop over a job's files, shared by the window's drops and zorvik-batch:
// every file through the per-file job (FileSteps: load once, then one output
// per format), on the threads of a TaskPool, the decoded pictures held at
// once bounded by a MemoryGate; here, the job's order and what waits for or
// stops what.
#pragma once

#include "app/CopyPlace.h"
#include "app/Outcome.h"
#include "app/SourceMemory.h"
#include "app/TaskPool.h"
#include "app/ZorvikMain.h"
#include "formats/OutputFormat.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zorvik {

// Files whose outputs have the same names (beach.jpg and beach.bmp in one
// folder), each group in the order given; the groups in the order of their
// first file. The folder part is compared after resolving links and "..", so
// two spellings of one folder share a group. (RunFileLoop also orders files
// whose output names differ only in case, as a memory card's file system
// takes them for the same: IMG_1.jpg and img_1.HEIC.)
// `place` says where the copies go and what they are called.
std::vector<std::vector<std::string>> GroupBySharedOutputs(const std::vector<std::string>& files,
                                                           const CopyPlace& place = CopyPlace());

// What became of one file that was started.
struct FileOutcome {
    std::string file;
    bool folderFailed = false;  // the "Zorvik" sub-folder could not be made: nothing written
    // It had failed for an earlier file of the same folder: this file was
    // not tried.
    bool folderFailedBefore = false;
    int outputs = 0;  // output files written
    FileError error;  // what failed (the first failing format in order)
    // What was written but is not as asked (a source that is not whole, a
    // budget not reached): loading's first, then each format's in order.
    std::vector<FileWarning> warnings;
    std::vector<CopyQuality> qualities;  // chosen by searches, in the formats' order
};

// Where the callers' loops differ.
struct LoopPolicy {
    // Threads, the calling one included; never more than there are format tasks.
    int threads = 1;
    // The window's rule: after an error no file is started, nor any further
    // format of the file that failed; files already started finish. Otherwise
    // (zorvik-batch) every file and every format is tried.
    bool stopAtFirstError = false;
    // With groups started largest first, a big photo is not left alone at the
    // end, and on one thread its buffers serve every later file; otherwise
    // the files start in the order given, a file waiting only for an earlier
    // one that makes outputs of the same names (what an error stops then is
    // what follows it in the list). Either order gives the same outputs.
    bool largestFirst = true;
    // Set from another thread to start no further file; files already
    // started finish, with all their outputs.
    const std::atomic<bool>* stop = nullptr;
    SourceOptions source;
    // Where the copies go and what they are called.
    CopyPlace copies;
    // Bytes of decoded pictures that may be held at once (an estimate made
    // from each file's header before it is loaded); a file waits while they
    // are spent, but one file always runs. 0: DefaultMemoryBudget().
    std::size_t memoryBudget = 0;
    // Starts one helper thread. A thread that cannot be started (a process
    // limit) leaves the work to those that did; tests make it fail here.
    ThreadStarter startThread;
};

struct LoopCallbacks {
    // After each file that was started, in the order they finish.
    std::function<void(const FileOutcome& outcome)> fileDone;
    // After each file: how many are done of how many.
    std::function<void(int done, int total)> progress;
};

struct LoopTotals {
    int done = 0;               // files finished, failed ones included
    int outputs = 0;            // output files written
    int failed = 0;             // files with an error
    int warned = 0;             // files with warnings
    FileError firstError;       // the error of the failed file that comes first in the list
    int threads = 0;            // threads that ran, the calling one included
    std::size_t peakBytes = 0;  // the most estimated bytes held at once
    int peakFiles = 0;          // the most files loaded at once
    // The copies' folders that could not be put on the disk at the end, each
    // error naming its folder: a failure of the run, though every file is.
    std::vector<std::string> folderErrors;
};

// Runs the files through the per-file job. Files that share output names run
// one after the other in the order given, so the outputs are those of a run
// on one thread. A file is loaded once; each of its formats is a task that an
// idle thread may take over. The callbacks are called one at a time, from any
// of the threads. Errors of a file, those of the callbacks included, are
// caught and reported as that file's, never thrown. When the "Zorvik"
// sub-folder of a folder cannot be made, the later files of that folder are
// reported as failing the same way without being tried.
LoopTotals RunFileLoop(const std::vector<OutputFormat>& formats, const std::vector<std::string>& files,
                       const LoopPolicy& policy, const LoopCallbacks& callbacks);

}  // namespace zorvik
