#include "cli/BatchMain.h"

#include "cli/BatchFormats.h"
#include "cli/BatchOptions.h"
#include "cli/BatchPaths.h"
#include "cli/BatchRunner.h"
#include "app/FileWalk.h"
#include "cli/Progress.h"

#include <sys/stat.h>

#include <exception>
#include <iostream>
#include <thread>

namespace zorvik {

namespace {

bool IsFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int JobCount(const BatchOptions& options)
{
    if (options.jobs > 0)
        return options.jobs;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

// Whether some format that is on draws a caption; only captions use fonts.
bool AnyCaptionDrawn(const std::vector<OutputFormat>& formats)
{
    for (const OutputFormat& format : formats)
        if (format.enabled && !format.caption.empty())
            return true;
    return false;
}

std::string NoFormatText(const std::string& settingsPath, const BatchOptions& options)
{
    std::string where = settingsPath.empty()   ? std::string("no settings file")
                        : IsFile(settingsPath) ? "settings file " + Printable(settingsPath)
                                               : "no settings file at " + Printable(settingsPath);
    if (options.only) {
        std::string names;
        for (const std::string& name : *options.only)
            names += (names.empty() ? "" : ",") + name;
        where += "; --only " + names + " leaves the others off";
    }
    return "zorvik-batch: no format is turned on (" + where +
           ").\nTurn one on for this run with -f, e.g. -f N=640 (long side 640 pixels), or tick it in the "
           "Zorvik window.\n";
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal,
             const std::function<void()>& needFonts, std::istream* in)
{
    BatchOptions options;
    try {
        options = ParseCommandLine(args);
        // The list is read before anything else is done, so that a list that
        // cannot be read stops the run as a bad command line does.
        if (options.filesFrom && !options.help && !options.version && !options.showSettingsPath) {
            const std::vector<std::string> listed =
                ReadNameList(*options.filesFrom, options.nullSeparated, in ? *in : std::cin);
            options.paths.insert(options.paths.end(), listed.begin(), listed.end());
        }
    } catch (const UsageError& e) {
        err << "zorvik-batch: " << Printable(e.what())
            << "\nTry 'zorvik-batch --help' for more information.\n";
        return ExitUsage;
    }
    if (options.help) {
        out << UsageText();
        return ExitSuccess;
    }
    if (options.version) {
        out << VersionText() << '\n';
        return ExitSuccess;
    }

    const std::string settingsPath = options.settingsFile.value_or(DefaultSettingsPath());
    if (options.showSettingsPath) {
        out << settingsPath << '\n';
        return ExitSuccess;
    }
    if (options.settingsFile && !IsFile(settingsPath)) {
        err << "zorvik-batch: settings file " << Printable(settingsPath) << " does not exist\n";
        return ExitUsage;
    }
    std::vector<OutputFormat> formats;
    try {
        formats = LoadBatchFormats(options, settingsPath, &err);
    } catch (const std::exception& e) {
        err << "zorvik-batch: " << Printable(e.what()) << '\n';
        return ExitUsage;
    }
    if (!AnyFormatProduces(formats)) {
        err << NoFormatText(settingsPath, options);
        return ExitUsage;
    }

    if (needFonts && AnyCaptionDrawn(formats))
        needFonts();

    ProgressLine progress(err, terminal && !options.quiet);
    FileList list = CollectFiles(options.paths, options.recursive);
    // Outputs of an earlier run, named one by one (find lists them), are
    // left out as their folders are.
    list.skipped += LeaveOutOutputs(list.pictures);
    for (const PathFailure& failure : list.failures)
        progress.Message(FailureMessage(failure.path, failure.reason));
    if (list.pictures.empty() && !options.recursive)
        if (const int folders = SubfoldersNotWalked(options.paths); folders > 0)
            progress.Message("zorvik-batch: no pictures found; " + std::to_string(folders) +
                             (folders == 1 ? " sub-folder" : " sub-folders") + " not walked: add -r");
    for (const std::vector<std::string>& group : GroupBySharedOutputs(list.pictures))
        if (group.size() > 1)
            progress.Message(SharedOutputsText(group));

    BatchCallbacks callbacks;
    callbacks.failure = [&](const std::string& message) { progress.Message(message); };
    callbacks.warning = [&](const std::string& message) { progress.Message("warning: " + message); };
    callbacks.progress = [&](int done, int total) { progress.Update(done, total); };
    const SourceOptions source{options.autoOrient, options.convertColours};
    const BatchTotals totals = RunBatchFiles(formats, list.pictures, JobCount(options), callbacks, source);

    progress.Clear();
    const int failed = totals.failed + static_cast<int>(list.failures.size());
    if (!options.quiet)
        err << SummaryText(totals.files, totals.outputs, list.skipped, failed, totals.warned,
                           progress.Seconds())
            << '\n';
    return failed > 0 || totals.failedFolders > 0 ? ExitFailure : ExitSuccess;
}

}  // namespace zorvik
