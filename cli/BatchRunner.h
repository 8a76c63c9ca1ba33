// zorvik-batch's use of the shared file loop: every file tried, each failure
// reported as a line of its own.
#pragma once

#include "app/CopyPlace.h"
#include "app/FileLoop.h"
#include "app/Pipeline.h"  // FolderRefusal
#include "app/ZorvikMain.h"
#include "formats/OutputFormat.h"

#include <functional>
#include <string>
#include <vector>

namespace zorvik {

// The warning for a group of files that make outputs of the same names: they
// are written one after the other, and the last file's outputs stay.
std::string SharedOutputsText(const std::vector<std::string>& group);

// "PATH: reason"; the reason alone when it already begins with "PATH: ".
std::string FailureMessage(const std::string& path, const std::string& reason);

struct BatchCallbacks {
    // A file that failed, as FailureMessage gives it.
    std::function<void(const std::string& message)> failure;
    // Each warning of a file (written, but not whole or not as asked), as
    // FailureMessage gives it.
    std::function<void(const std::string& message)> warning;
    // Each quality a search chose (-v): "PATH: quality Q" and its score.
    std::function<void(const std::string& message)> quality;
    // After each file: how many are done of how many.
    std::function<void(int done, int total)> progress;
};

struct BatchTotals {
    int files = 0;    // files given, failed ones included
    int done = 0;     // files finished: all of them unless the run was stopped
    int outputs = 0;  // output files written
    int failed = 0;
    int warned = 0;  // files written with warnings
    // Folders of copies that could not be put on the disk at the end: the
    // run fails, though no file is counted as failed.
    int failedFolders = 0;
};

// Processes every file through RunFileLoop on up to `jobs` threads, the
// largest groups of files first. Every format of a file is tried; a file that
// fails (a sub-folder that cannot be made included, in English) is reported
// once, with its first failing format in order, and the others go on. A
// sub-folder that could not be made is reported with the system's reason.
// The callbacks are called one at a time. When `stop` is set (from another
// thread or a signal handler) no further file starts. `place` says where the
// copies go and what they are called.
BatchTotals RunBatchFiles(const std::vector<OutputFormat>& formats, const std::vector<std::string>& files,
                          int jobs, const BatchCallbacks& callbacks, const SourceOptions& source = {},
                          const std::atomic<bool>* stop = nullptr, const CopyPlace& place = CopyPlace());

}  // namespace zorvik
