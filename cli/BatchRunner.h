// Runs the window's per-file pipeline over many files, several at once.
#pragma once

#include "app/ZorvikMain.h"

#include <functional>
#include <string>
#include <vector>

namespace zorvik {

class TZKFormatFrame;

// Files whose outputs have the same names (beach.jpg and beach.bmp in one
// folder), each group in the order given; the groups in the order of their
// first file. The folder part is compared after resolving links and "..", so
// two spellings of one folder share a group.
std::vector<std::vector<std::string>> GroupBySharedOutputs(const std::vector<std::string>& files);

// The warning for a group of files that make outputs of the same names: they
// are written one after the other, and the last file's outputs stay.
std::string SharedOutputsText(const std::vector<std::string>& group);

// "PATH: reason"; the reason alone when it already begins with "PATH: ".
std::string FailureMessage(const std::string& path, const std::string& reason);

struct BatchCallbacks {
    // A file that failed, as FailureMessage gives it.
    std::function<void(const std::string& message)> failure;
    // After each file: how many are done of how many.
    std::function<void(int done, int total)> progress;
};

struct BatchTotals {
    int files = 0;    // files processed, failed ones included
    int outputs = 0;  // output files written
    int failed = 0;
};

// Processes every file as ProcessDroppedFile does (English messages) on up to
// `jobs` threads, the calling one included: a file is loaded once, then each
// format's output is a task that an idle thread may take over. Files that
// share output names run one after the other, in the order given, so the
// result is that of a run on one thread. On one thread the files go in the
// order given; on several, the largest groups start first. Every format of a
// file is tried; a file that fails is reported once, with its first failing
// format in frame order, and the others go on. The callbacks are called one
// at a time.
BatchTotals RunBatchFiles(const std::vector<const TZKFormatFrame*>& frames, const std::vector<std::string>& files,
                          int jobs, const BatchCallbacks& callbacks, const SourceOptions& source = {});

}  // namespace zorvik
