/*
 * Carries one run from its arguments to an exit status. RunBatch settles the command line,
 * settings, formats and naming first, and returns early on any error there, before a folder is
 * walked or a copy written. It then collects the pictures, drops those that need no work and hands
 * the rest to RunBatchFiles, with messages going through one ProgressLine. The flag `interrupted`
 * ties the stages together: the signal handler sets it, the walk and the file runner are given its
 * address, and the exit status depends on it.
 */
#include "cli/BatchMain.h"

#include "cli/BatchFormats.h"
#include "cli/BatchOptions.h"
#include "cli/BatchPaths.h"
#include "cli/BatchRunner.h"
#include "app/FileWalk.h"
#include "platform/Errors.h"
#include "cli/Progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <exception>
#include <iostream>
#include <thread>
#include <utility>

namespace zorvik {

namespace {

// stat follows symbolic links, so a link to a regular file counts as one. A path that cannot be
// examined is simply not a file.
bool IsFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Set by Ctrl+C; a lock-free atomic is safe to store from a signal handler.
std::atomic<bool> interrupted{false};
// A lock inside the atomic could deadlock if the signal came while the same thread held it; such a
// platform is refused at compile time.
static_assert(std::atomic<bool>::is_always_lock_free);

// Only the store is done here, since little else may be called from a signal handler. Printing and
// cleaning up are left to RunBatch.
extern "C" void OnInterrupt(int /*signal*/) { interrupted.store(true); }

// While a run is under way, Ctrl+C starts no further file, so that the run
// ends with its summary; SA_RESETHAND gives the next Ctrl+C its default
// action, which ends the program at once.
class InterruptCatcher {
public:
    // The flag is cleared before the handler is installed: a Ctrl+C left from an earlier run in
    // the same process does not stop this one, and one that comes right after installing is not
    // wiped out.
    InterruptCatcher()
    {
        interrupted.store(false);
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(SIGINT, &action, &previous_);
    }
    // Puts back the action SIGINT had before the run, also when SA_RESETHAND has already reset it
    // to the default.
    ~InterruptCatcher() { ::sigaction(SIGINT, &previous_, nullptr); }
    // A copy would restore the old action a second time, perhaps while another catcher is in
    // force.
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

private:
    struct sigaction previous_ {};
};

// An exact comparison is enough, because ParseFormatOverride stores the name as FormatNames spells
// it, whatever case was typed.
bool GivenWithF(const BatchOptions& options, const std::string& name)
{
    return std::any_of(options.formats.begin(), options.formats.end(),
                       [&](const FormatOverride& format) { return format.name == name; });
}

// Joins with commas and no spaces, the form --only takes, so a list from a message can be typed
// back as it is.
std::string NameList(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ",") + name;
    return list;
}

// The -f formats that --only turns off again.
std::vector<std::string> OnlyClashes(const BatchOptions& options)
{
    std::vector<std::string> clashes;
    // Without --only nothing is turned off, so the list stays empty.
    if (options.only)
        for (const FormatOverride& format : options.formats)
            if (std::find(options.only->begin(), options.only->end(), format.name) == options.only->end())
                clashes.push_back(format.name);
    return clashes;
}

// Which formats come from -f and which from the settings file, when a run
// takes both: -f replaces a format, it does not turn the others off.
std::string MixText(const std::vector<OutputFormat>& formats, const BatchOptions& options,
                    const std::string& settingsPath)
{
    // With -f N=640 and S and B ticked in the settings file, given is N and fromFile is S and B,
    // so the text advises --only N.
    std::vector<std::string> given;
    std::vector<std::string> fromFile;
    for (const OutputFormat& format : formats)
        if (format.Produces())
            (GivenWithF(options, format.name) ? given : fromFile).push_back(format.name);
    // An empty result means there is no mix to report, and RunBatch then prints nothing.
    if (options.formats.empty() || fromFile.empty())
        return {};
    return "zorvik-batch: " + NameList(given) + " from -f, " + NameList(fromFile) + " from settings file " +
           Printable(settingsPath) + " (--only " + NameList(given) + " leaves those out)";
}

// Why a run found nothing to do, for a summary of "0 files".
std::string NothingFoundText(const std::vector<std::string>& paths)
{
    std::string where;
    bool outputFolders = false;
    for (const std::string& path : paths) {
        where += (where.empty() ? "" : ", ") + Printable(path);
        // The made-up name x stands for a file directly in the folder, so the first test asks
        // about the folder itself; the second asks whether it holds a "Zorvik" folder.
        if (IsFolder(path) && (InOutputFolder(path + "/x") || IsFolder(path + "/Zorvik")))
            outputFolders = true;
    }
    return "zorvik-batch: no pictures found in " + where +
           (outputFolders ? " (only output folders: the copies in \"Zorvik\" folders are never read again)"
                          : "");
}

int JobCount(const BatchOptions& options)
{
    // ParseJobs accepts 1 to 1024, so a value that is not above 0 means -j was not given.
    if (options.jobs > 0)
        return options.jobs;
    // hardware_concurrency may return 0 when the number is unknown; one job is used then.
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

// Unlike the other message builders here, this one ends its text with a newline, so the caller
// adds none.
std::string NoFormatText(const std::string& settingsPath, const BatchOptions& options)
{
    std::string where = settingsPath.empty()   ? std::string("no settings file")
                        : IsFile(settingsPath) ? "settings file " + Printable(settingsPath)
                                               : "no settings file at " + Printable(settingsPath);
    if (options.only) {
        const std::vector<std::string> clashes = OnlyClashes(options);
        // A -f that --only turns off is reported first, as the two options contradict each other
        // and advice to add a -f would not help.
        if (!clashes.empty())
            return "zorvik-batch: no format is turned on: --only " + NameList(*options.only) + " turns off " +
                   NameList(clashes) + ", given with -f (" + where +
                   ").\nName it in --only, or leave --only out.\n";
        where += "; --only " + NameList(*options.only) + " leaves the others off";
    }
    return "zorvik-batch: no format is turned on (" + where +
           ").\nTurn one on for this run with -f, e.g. -f N=640 (long side 640 pixels), or tick it in the "
           "Zorvik window.\n";
}

// Where --output and --name put the copies; a folder PATH's tree is made
// again under --output.
CopyPlace PlaceOfCopies(const BatchOptions& options)
{
    // Only folders become roots. A picture named directly has no tree of its own to be made again.
    std::vector<std::string> roots;
    for (const std::string& path : options.paths)
        if (IsFolder(path))
            roots.push_back(path);
    return CopyPlace({options.outputFolder.value_or(""), options.namePattern.value_or("")}, std::move(roots));
}

// --update: leaves out the pictures whose copies are newer than they are and
// than the settings file, when some format is read from it (the -f values
// are stored nowhere: their change is not seen); returns how many.
int LeaveOutUpToDate(std::vector<std::string>& pictures, const std::vector<OutputFormat>& formats,
                     const CopyPlace& place, const BatchOptions& options, const std::string& settingsPath)
{
    // A format that comes from -f, or writes nothing, does not make the settings file count.
    const bool settingsUsed = std::any_of(formats.begin(), formats.end(), [&](const OutputFormat& format) {
        return format.Produces() && !GivenWithF(options, format.name);
    });
    // The zero time is the start of 1970, so when no format comes from the file its age holds no
    // copy back.
    const struct timespec settingsTime = settingsUsed ? ModifiedTime(settingsPath) : timespec{};
    // remove_if moves the pictures to keep to the front in their old order. With 10 pictures of
    // which 3 are up to date, kept points at index 7 and the count is 3; it is taken before erase,
    // which invalidates the iterator.
    const auto kept = std::remove_if(pictures.begin(), pictures.end(), [&](const std::string& picture) {
        return CopiesUpToDate(formats, place, picture, settingsTime);
    });
    const auto count = static_cast<int>(pictures.end() - kept);
    pictures.erase(kept, pictures.end());
    return count;
}

}  // namespace

// The order of the stages matters: checks come first, then the signal handler, the fonts, the
// walk, the filters and the files, and last the summary.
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
            // Names from the list are added behind the typed paths and treated just like them from
            // here on, so folders in the list are walked too.
            options.paths.insert(options.paths.end(), listed.begin(), listed.end());
        }
    } catch (const UsageError& e) {
        err << "zorvik-batch: " << Printable(e.what())
            << "\nTry 'zorvik-batch --help' for more information.\n";
        return ExitUsage;
    } catch (const Exception& e) {  // a colour name, with the program's module missing
        err << "zorvik-batch: " << Printable(e.what()) << '\n';
        return ExitFailure;
    }
    // Help is tested before the version, so it wins when both are asked for; neither needs a
    // settings file.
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
    // Only a file named with --settings has to exist. A missing default file reads as an empty
    // one, and -f alone can still make a run.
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
    // Tested after --only has been applied, so it also catches formats that are ticked but left
    // out.
    if (!AnyFormatProduces(formats)) {
        err << NoFormatText(settingsPath, options);
        return ExitUsage;
    }

    // ParseCommandLine checked the pattern by itself; this second check needs the formats, which
    // are known only now.
    if (options.namePattern)
        if (const PatternProblem problem = CheckNamePattern(*options.namePattern, formats); problem.Found()) {
            err << "zorvik-batch: --name '" << Printable(*options.namePattern)
                << "': " << PatternProblemText(problem)
                << "\nTry 'zorvik-batch --help' for more information.\n";
            return ExitUsage;
        }
    // A path that does not exist yet passes; only something else already standing there is
    // refused.
    if (options.outputFolder && ::access(options.outputFolder->c_str(), F_OK) == 0 &&
        !IsFolder(*options.outputFolder)) {
        err << "zorvik-batch: --output '" << Printable(*options.outputFolder)
            << "' is not a folder\nTry 'zorvik-batch --help' for more information.\n";
        return ExitUsage;
    }
    // --update decides by the names of the copies before any picture is opened, so a name that
    // depends on the size cannot be looked up.
    if (options.update && options.namePattern && PatternUsesSize(*options.namePattern)) {
        err << "zorvik-batch: --update cannot be used with {width} or {height} in --name: a copy's name is "
               "known only once its picture is read\nTry 'zorvik-batch --help' for more information.\n";
        return ExitUsage;
    }

    if (!options.quiet)
        if (const std::string mix = MixText(formats, options, settingsPath); !mix.empty())
            err << mix << '\n';

    // Installed only after the checks, so Ctrl+C keeps its earlier action until then, for instance
    // while names are read from standard input. It stays in force until RunBatch returns.
    const InterruptCatcher catcher;
    if (needFonts && AnyCaptionDrawn(formats)) {
        try {
            needFonts();
        } catch (const Exception& e) {  // the program's module that draws them is missing
            err << "zorvik-batch: " << Printable(e.what()) << '\n';
            return ExitFailure;
        }
    }
    // --quiet turns off the moving line only; failures and warnings still go through Message.
    ProgressLine progress(err, terminal && !options.quiet);
    const CopyPlace place = PlaceOfCopies(options);
    WalkControl walk;
    // The walk watches the same flag as RunBatchFiles, so one Ctrl+C ends whichever of the two is
    // running.
    walk.stop = &interrupted;
    walk.outputFolder = place.Choice().folder;
    FileList list = CollectFiles(options.paths, options.recursive, walk);
    // Outputs of an earlier run, named one by one (find lists them), are
    // left out as their folders are.
    list.skipped += LeaveOutOutputs(list.pictures, place.Choice().folder);
    for (const PathFailure& failure : list.failures)
        progress.Message(FailureMessage(failure.path, failure.reason));
    // Counted only when nothing was found and -r is absent, the case in which adding -r might
    // help.
    const int notWalked = list.pictures.empty() && !options.recursive
                              ? SubfoldersNotWalked(options.paths, place.Choice().folder)
                              : 0;
    if (notWalked > 0)
        progress.Message("zorvik-batch: no pictures found; " + std::to_string(notWalked) +
                         (notWalked == 1 ? " sub-folder" : " sub-folders") + " not walked: add -r");
    else if (list.pictures.empty() && list.failures.empty() && !interrupted.load())
        progress.Message(NothingFoundText(options.paths));
    // Pictures whose copies would share a name are only reported; the run goes on with them.
    // Grouping comes before --update drops any, so the message also names pictures that are then
    // left out.
    for (const std::vector<std::string>& group : GroupBySharedOutputs(list.pictures, place))
        if (group.size() > 1)
            progress.Message(SharedOutputsText(group));

    // The callbacks hold `progress` by reference, so it has to outlive RunBatchFiles.
    BatchCallbacks callbacks;
    callbacks.failure = [&](const std::string& message) { progress.Message(message); };
    callbacks.warning = [&](const std::string& message) { progress.Message("warning: " + message); };
    callbacks.progress = [&](int done, int total) { progress.Update(done, total); };
    if (options.verbose)
        callbacks.quality = [&](const std::string& message) { progress.Message(message); };
    const SourceOptions source{options.autoOrient, options.convertColours};
    // -1 says that --update was not given, whereas 0 says that it was and found nothing to leave
    // out; SummaryText receives the value as it is.
    const int upToDate =
        options.update ? LeaveOutUpToDate(list.pictures, formats, place, options, settingsPath) : -1;
    const BatchTotals totals =
        RunBatchFiles(formats, list.pictures, JobCount(options), callbacks, source, &interrupted, place);

    // The progress line is cleared before the lines below are written straight to `err`, or they
    // would run into it.
    progress.Clear();
    // Paths that failed in the walk never reached RunBatchFiles, so they are added to its own
    // failures.
    const int failed = totals.failed + static_cast<int>(list.failures.size());
    const bool stopped = interrupted.load() || list.stopped;
    if (stopped)
        err << "Stopped: " << totals.done << " of " << totals.files
            << (totals.files == 1 ? " file" : " files")
            << (list.stopped ? " found before the walk was stopped" : "") << '\n';
    // Pictures left out by --update count as seen: 7 files run and 3 up to date give 10. The max
    // keeps the -1 from taking one off the sum, and a stopped run counts only the files done.
    if (!options.quiet)
        err << SummaryText((stopped ? totals.done : totals.files) + std::max(upToDate, 0), totals.outputs,
                           list.skipped, failed, totals.warned, progress.Seconds(), upToDate)
            << '\n';
    // Being stopped takes precedence over failures in the exit status.
    if (stopped)
        return ExitInterrupted;
    return failed > 0 || totals.failedFolders > 0 ? ExitFailure : ExitSuccess;
}

}  // namespace zorvik
