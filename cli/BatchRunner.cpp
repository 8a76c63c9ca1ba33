/*
 * Runs a batch of files through RunFileLoop and turns what comes back into counts and message
 * lines. RunBatchFiles fills a policy and hands over a callback that gets each file's outcome,
 * adds to the shared totals and passes warnings, chosen qualities and failures to the caller.
 * FailureMessage gives warnings and failures their "PATH: " form. What is known only after the
 * loop, such as the outputs written and the folder errors, is added once it has returned.
 */
#include "cli/BatchRunner.h"

#include "app/OutcomeText.h"

namespace zorvik {

namespace {

// When a folder under --output cannot be made.
constexpr const char* OutputFolderErrorText = "Error creating the output folder!";

}  // namespace

// The group must not be empty, as its last file is named on its own. Three files read "a, b and
// c", two "a and b".
std::string SharedOutputsText(const std::vector<std::string>& group)
{
    std::string names;
    for (std::size_t i = 0; i < group.size(); ++i)
        names += (i == 0 ? "" : i + 1 == group.size() ? " and " : ", ") + group[i];
    return "zorvik-batch: " + names + " make outputs of the same names; those of " + group.back() +
           ", written last, stay";
}

std::string FailureMessage(const std::string& path, const std::string& reason)
{
    // Keeps the path from showing twice: for a.jpg, "a.jpg: damaged" stays as it is and "damaged"
    // becomes "a.jpg: damaged".
    if (reason.starts_with(path + ": "))
        return reason;
    return path + ": " + reason;
}

BatchTotals RunBatchFiles(const std::vector<OutputFormat>& formats, const std::vector<std::string>& files,
                          int jobs, const BatchCallbacks& callbacks, const SourceOptions& source,
                          const std::atomic<bool>* stop, const CopyPlace& place)
{
    BatchTotals totals;
    LoopPolicy policy;
    policy.threads = jobs;
    // Every file and format is tried and namesakes keep their order, so the
    // order changes no output: the largest first, that none is left alone at
    // the end.
    policy.largestFirst = true;
    policy.stop = stop;
    policy.source = source;
    policy.copies = place;
    LoopCallbacks loop;
    // The loop calls these one at a time: the count needs no lock.
    loop.fileDone = [&](const FileOutcome& outcome) {
        // Counts the file once, however many warnings it has.
        if (!outcome.warnings.empty()) {
            ++totals.warned;
            if (callbacks.warning)
                for (const FileWarning& warning : outcome.warnings)
                    callbacks.warning(FailureMessage(outcome.file, WarningText(warning)));
        }
        if (callbacks.quality)
            for (const CopyQuality& copy : outcome.qualities)
                callbacks.quality(QualityText(copy));
        std::string failure;
        // A failed folder goes before the file's own error, so at most one failure is reported and
        // counted for a file.
        if (outcome.folderFailed) {
            const auto [folder, reason] = CopyFolderRefusal(place, outcome.file);
            const char* what = place.Beside() ? SubfolderErrorText : OutputFolderErrorText;
            failure = FailureMessage(outcome.file,
                                     what + (" (" + folder) + (reason.empty() ? "" : ": " + reason) + ")");
        } else if (outcome.error.Failed())
            failure = FailureMessage(outcome.file, ErrorText(outcome.error));
        if (failure.empty())
            return;
        ++totals.failed;
        if (callbacks.failure)
            callbacks.failure(failure);
    };
    loop.progress = callbacks.progress;
    const LoopTotals done = RunFileLoop(formats, files, policy, loop);
    // The files given, not those finished: after a stop, done can be smaller.
    totals.files = static_cast<int>(files.size());
    totals.done = done.done;
    totals.outputs = done.outputs;
    for (const std::string& error : done.folderErrors) {
        ++totals.failedFolders;
        if (callbacks.failure)
            callbacks.failure(error);
    }
    return totals;
}

}  // namespace zorvik
