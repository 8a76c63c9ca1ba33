/*
 * Takes one source file to its written copies in two steps that can also be called apart.
 * LoadDroppedSource decodes the picture once and makes the output folder; SaveFormatOutput then
 * writes one format's copy from that shared bitmap. The loaded `whole` must be passed on as
 * `wholeSource`, since it tells whether the cutting is still to be done. ProcessDroppedFile runs
 * both steps in order for a single file.
 */
#include "app/Pipeline.h"

#include "app/ZorvikMain.h"
#include "app/SourceLoading.h"
#include "formats/FormatRendering.h"
#include "formats/Framing.h"
#include "platform/Cursor.h"
#include "platform/Errors.h"
#include "platform/FileOpen.h"

#include <QtGlobal>  // QT_TRANSLATE_NOOP alone: the window translates the English message

#include <sys/stat.h>

namespace zorvik {

int32_t RequestedSize(const std::vector<OutputFormat>& formats)
{
    // Starting at 0 means disabled formats and sizes of zero or less leave no trace;
    // ChooseScaleLevel takes a result of 0 as a request for full scale.
    int32_t requested = 0;
    for (const OutputFormat& format : formats)
        if (format.enabled && format.longSide > requested)
            requested = format.longSide;
    return requested;
}

std::string SubfolderErrorText(bool useEnglish)
{
    // QT_TRANSLATE_NOOP only marks the text for the translation tools and yields it unchanged. Its
    // context must stay equal to PipelineTextContext, or the window's lookup finds no translation.
    return useEnglish ? QT_TRANSLATE_NOOP("Pipeline", "Error creating Zorvik sub-directory!")
                      : "Impossible de créer le sous-répertoire Zorvik!";
}

bool EnsureFolder(const std::string& folder)
{
    if (IsFolder(folder))
        return true;
    ::mkdir(folder.c_str(), 0777);  // a race with another writer is fine: the test below decides
    // A plain file of that name makes mkdir fail and this test too, so the answer is false; so
    // does a missing parent folder.
    return IsFolder(folder);
}

DroppedSource LoadDroppedSource(const std::vector<OutputFormat>& formats, const std::string& fileName,
                                const SourceOptions& options)
{
    DroppedSource loaded;
    // Formats of the original cut alone load as they always did.
    loaded.whole = !AllOriginalCuts(formats);
    std::unique_ptr<Bitmap> source =
        loaded.whole ? LoadWholeSourceBitmap(fileName, formats, options, &loaded.warnings)
                     : LoadSourceBitmap(fileName, RequestedSize(formats), options, &loaded.warnings);
    if (!source)
        return loaded;
    loaded.supported = true;
    // The folder is made only after the picture has loaded, so an unsupported file or a loading
    // error leaves no empty folder behind.
    if (!EnsureFolder(OutputFolder(fileName)))
        loaded.folderFailed = true;
    else
        loaded.bitmap = std::move(source);
    return loaded;
}

bool SaveFormatOutput(const OutputFormat& format, const Bitmap& source, const std::string& outputBase,
                      std::vector<std::string>* warnings, bool wholeSource)
{
    const std::string output = OutputFileName(outputBase, format.name, KindExtension(format.kind));
    SavedPicture saved;
    try {
        // The window is copied out because the source is shared: the next format may need another
        // part of it. A format that does not produce skips that copy.
        if (wholeSource && format.Produces())
            saved = SaveFormatPicture(format, CopyWindow(source, CutWindow(format.shape, format.cut, source)),
                                      output);
        else
            saved = SaveFormatPicture(format, source, output);
    } catch (const Exception&) {
        // A full disk shows in the encoder as "JPEG error #37": say which file.
        RethrowNamingFile(output);
    }
    // A copy over its budget is still a written file, so the warning does not change the result.
    if (saved.overBudget && warnings)
        warnings->push_back(BudgetWarning(output, saved.bytes, format.maxBytes));
    return saved.written;
}

std::string BudgetWarning(const std::string& output, std::size_t bytes, int64_t maxBytes)
{
    return output + ": " + std::to_string(bytes) + " bytes (" + ByteSizeText(static_cast<int64_t>(bytes)) +
           ") at the lowest quality, over its budget of " + ByteSizeText(maxBytes);
}

DroppedFileResult ProcessDroppedFile(const std::vector<OutputFormat>& formats, const std::string& fileName,
                                     bool useEnglish,
                                     const std::function<void(const std::string&)>& showMessage,
                                     const SourceOptions& options)
{
    DroppedFileResult result;
    const DroppedSource source = LoadDroppedSource(formats, fileName, options);
    result.supported = source.supported;
    if (source.folderFailed) {
        result.folderFailed = true;
        if (showMessage)
            showMessage(SubfolderErrorText(useEnglish));
        return result;
    }
    // With the folder failure handled above, a null bitmap here means an unsupported extension.
    if (!source.bitmap)
        return result;

    const std::string base = OutputBase(fileName);
    WaitCursor cursor;
    for (const OutputFormat& format : formats)
        if (SaveFormatOutput(format, *source.bitmap, base, nullptr, source.whole))
            ++result.outputs;
    return result;
}

}  // namespace zorvik
