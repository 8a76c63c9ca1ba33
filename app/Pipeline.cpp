/*
 * Takes one source file through loading, folder making and the writing of each format's copy.
 * ProcessDroppedFile plans and loads once, then gives a runner one task per format; each task
 * calls SaveFormatOutput on the shared source and stores its results under its own index. Only
 * after the runner returns are these merged, in the formats' order, so the result doesn't depend
 * on which thread finished first. Exceptions end here as FileError values.
 */
#include "app/Pipeline.h"

#include "app/FileErrors.h"
#include "app/SourcePlan.h"
#include "formats/FormatRendering.h"
#include "platform/Errors.h"
#include "platform/FileOpen.h"
#include "platform/TrustedPath.h"

#include <exception>
#include <memory>
#include <utility>

namespace zorvik {

// Formats of 800, 400 and a disabled 1600 give 800.
int32_t RequestedSize(const std::vector<OutputFormat>& formats)
{
    int32_t requested = 0;
    for (const OutputFormat& format : formats)
        if (format.enabled && format.longSide > requested)
            requested = format.longSide;
    return requested;
}

bool EnsureFolder(const std::string& folder) { return PrepareFolder(folder, MissingFolder::Make).empty(); }

std::string FolderRefusal(std::string folder)
{
    return PrepareFolder(std::move(folder), MissingFolder::Leave);
}

bool SaveFormatOutput(const OutputFormat& format, const SourcePlan& plan, const Bitmap& source,
                      const CopyPlace& place, const std::string& fileName, std::vector<FileWarning>* warnings,
                      const KeptMetadata& kept, std::optional<CopyQuality>* quality)
{
    const std::string_view extension = KindExtension(format.kind);
    // Until the copy's size is known, an error is named by the format's own.
    std::string output = place.CopyName(fileName, format.name, extension, format.longSide, format.shortSide);
    // Called with the copy's size, this also updates `output`, so the errors and warnings that
    // follow name the file under its final name.
    const CopyPathOf pathOf = [&](int32_t width, int32_t height) {
        output = place.CopyName(fileName, format.name, extension, width, height);
        return output;
    };
    SavedPicture saved;
    try {
        // Only here is the format's window cut out of the source; in the other case the source is
        // passed on as it is.
        if (plan.Whole() && format.Produces())
            saved = SaveFormatPicture(format, CopyWindow(source, plan.FormatWindow(format, source)), pathOf,
                                      kept);
        else
            saved = SaveFormatPicture(format, source, pathOf, kept);
    } catch (const Exception&) {
        // A full disk shows in the encoder as "JPEG error #37": say which file.
        RethrowNamingFile(output);
    }
    // The quality is passed on only when the format sets a floor; 0 tells the text that there was
    // none.
    if (saved.overBudget && warnings)
        warnings->push_back({FileWarning::Kind::OverBudget, output, saved.bytes, format.maxBytes,
                             format.minQuality > 0 ? saved.quality : 0});
    // The budget's choices that cost the look.
    if (saved.lookShort && warnings)
        warnings->push_back({FileWarning::Kind::LookShort, output, saved.bytes, format.maxBytes,
                             saved.quality, static_cast<int32_t>(LookAimScore(format.lookAim))});
    else if (saved.lowQuality && warnings)
        warnings->push_back(
            {FileWarning::Kind::LowQuality, output, saved.bytes, format.maxBytes, saved.quality});
    if (saved.searched && quality)
        *quality = CopyQuality{output, saved.quality, saved.score, saved.encodes};
    if (saved.captionCut && warnings)
        warnings->push_back({FileWarning::Kind::CaptionCut, output});
    return saved.written;
}

// Stops at the first folder refused, since the later ones aren't needed to explain the failure.
std::pair<std::string, std::string> CopyFolderRefusal(const CopyPlace& place, const std::string& fileName)
{
    for (const std::string& folder : place.FoldersToMake(fileName))
        if (std::string reason = FolderRefusal(folder); !reason.empty())
            return {folder, reason};
    return {place.FolderOf(fileName), {}};
}

namespace {

// The error being handled, as an outcome.
FileError CaughtError()
{
    // Call this only from within a catch block: the bare throw raises the current exception again,
    // and without one it ends the program. An exception with an empty message stays Unexpected.
    FileError error = FileError::Unknown();
    try {
        throw;
    } catch (const std::exception& e) {
        if (*e.what() != '\0')
            error = FileError::Of(e.what());
    } catch (...) {
    }
    // Set last, because FileError::Of makes a new error with this flag false.
    error.memoryShort = CaughtMemoryShortage();
    return error;
}

// The source's metadata, read only when a format keeps some of it.
KeptMetadata MetadataToKeep(const std::vector<OutputFormat>& formats, const std::string& fileName)
{
    for (const OutputFormat& format : formats)
        if (format.Produces() && format.keep != KeepMetadata::None)
            return ReadKeptMetadata(fileName);
    return {};
}

// Ignores what `write` returns, so the formats after a failed one are still written.
void RunInOrder(std::size_t count, const WriteFormat& write)
{
    for (std::size_t format = 0; format < count; ++format)
        write(format);
}

}  // namespace

DroppedFileResult ProcessDroppedFile(const std::vector<OutputFormat>& formats, const std::string& fileName,
                                     const SourceOptions& options, const FormatRunner& runFormats,
                                     const CopyPlace& place)
{
    DroppedFileResult result;
    try {
        const SourcePlan planned(formats);
        std::vector<FileWarning> loaded;
        SourceFrame frame;  // only the part round the formats' windows is kept
        const std::unique_ptr<const Bitmap> source = LoadSource(fileName, planned, options, &loaded, &frame);
        // The frame is known only after loading, so the plan used for cutting is made from the
        // first plan here.
        const SourcePlan plan = planned.Framed(frame);
        if (!source)
            return result;
        result.warnings = std::move(loaded);
        result.supported = true;
        // Checked before the folders are made, so that a picture without a name leaves no empty
        // folder behind.
        if (place.NamesNothing(fileName)) {
            result.error = FileError::Of(fileName + ": the name pattern gives this picture no name");
            return result;
        }
        // From the chosen folder down, each part made as the "Zorvik"
        // sub-folder is: the folder tree of a dropped folder made again.
        for (const std::string& folder : place.FoldersToMake(fileName))
            if (!EnsureFolder(folder)) {
                result.folderFailed = true;
                return result;
            }

        const KeptMetadata kept = MetadataToKeep(formats, fileName);
        // char, not bool: vector<bool> packs neighbours into shared bytes, and tasks on several
        // threads would then race. Each task writes only at its own index, so these vectors need
        // no lock and mustn't be resized while tasks run.
        std::vector<char> written(formats.size());
        std::vector<FileError> errors(formats.size());
        std::vector<std::vector<FileWarning>> warnings(formats.size());
        std::vector<std::optional<CopyQuality>> qualities(formats.size());
        const WriteFormat write = [&](std::size_t f) {
            try {
                written[f] = SaveFormatOutput(formats[f], plan, *source, place, fileName, &warnings[f], kept,
                                              &qualities[f]);
                return true;
            } catch (...) {
                // Copying the message may itself throw when memory is short; the inner catch keeps
                // the promise that a task never throws.
                try {
                    errors[f] = CaughtError();
                } catch (...) {
                    errors[f] = FileError::Unknown();  // no memory for the message
                }
                return false;
            }
        };
        (runFormats ? runFormats : RunInOrder)(formats.size(), write);
        // The first failing format in order names the file's failure,
        // whichever thread met it first.
        for (std::size_t f = 0; f < formats.size(); ++f) {
            // If the first of three formats is written and the other two fail, outputs is 1 and
            // the error is the second's. A format the runner left out still has its empty slots,
            // and adds neither a copy nor an error.
            result.outputs += written[f];
            result.warnings.insert(result.warnings.end(), warnings[f].begin(), warnings[f].end());
            if (qualities[f])
                result.qualities.push_back(std::move(*qualities[f]));
            if (!result.error.Failed())
                result.error = errors[f];
        }
    } catch (...) {
        // Reached by errors outside the tasks, such as those of loading; what `result` already
        // holds is kept.
        result.error = CaughtError();
    }
    return result;
}

}  // namespace zorvik
