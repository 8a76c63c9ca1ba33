// One dropped file through every output format: the job of a drop on the
// window, and of each file that zorvik-batch processes.
#pragma once

#include "app/ZorvikMain.h"
#include "formats/OutputFormat.h"
#include "platform/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorvik {

// The largest long side among the enabled formats; 0 when none is positive.
int32_t RequestedSize(const std::vector<OutputFormat>& formats);

// The message shown when the "Zorvik" sub-folder cannot be made. The window
// shows the English one translated, in the context PipelineTextContext.
std::string SubfolderErrorText(bool useEnglish);
inline constexpr const char* PipelineTextContext = "Pipeline";

// Makes the folder (one level) when it does not exist; false when that was
// refused or it is still not a folder afterwards.
bool EnsureFolder(const std::string& folder);

struct DroppedFileResult {
    bool supported = false;     // the extension names a picture kind we read
    bool folderFailed = false;  // the sub-folder could not be made: nothing written
    int outputs = 0;            // output files written
};

// The first step of ProcessDroppedFile: the source loaded at RequestedSize (or
// whole, when a format cuts another window than the original one) and the
// "Zorvik" sub-folder made beside the file. `bitmap` is nullptr when the
// extension is not supported (nothing else is done) or the folder failed;
// from here on it is only read. Errors of loading propagate.
struct DroppedSource {
    std::unique_ptr<const Bitmap> bitmap;
    bool supported = false;
    bool folderFailed = false;
    std::vector<std::string> warnings;  // what was read but is not whole, each naming the file
    bool whole = false;                 // not cut: each format cuts its own window (!AllOriginalCuts)
};
DroppedSource LoadDroppedSource(const std::vector<OutputFormat>& formats, const std::string& fileName,
                                const SourceOptions& options = {});

// The step of ProcessDroppedFile for one format: writes its copy of `source`
// beside the other outputs of `outputBase` (OutputBase of the file). True when
// a file was written. Errors name the output file. The 24-bit source is only
// read, so several formats may use it at once. A copy that was written but
// not as asked (a byte budget not reached) adds a line naming the output
// file to `warnings`, when it is given.
// With `wholeSource` the source is the whole picture and the format's own
// window of it is cut first; otherwise the source was cut to 4:3 already.
bool SaveFormatOutput(const OutputFormat& format, const Bitmap& source, const std::string& outputBase,
                      std::vector<std::string>* warnings = nullptr, bool wholeSource = false);

// The warning of a copy written at the lowest quality and still over its
// budget: the output file, the size it reached and the budget.
std::string BudgetWarning(const std::string& output, std::size_t bytes, int64_t maxBytes);

// Loads the file once, makes the "Zorvik" sub-folder beside it, and lets every
// format, in order, write its copy. A file whose extension is not supported
// is skipped in silence. When the sub-folder cannot be made, `showMessage`
// gets the message in the interface's language and the file is skipped.
// Errors of loading and writing propagate; outputs already written stay.
DroppedFileResult ProcessDroppedFile(const std::vector<OutputFormat>& formats, const std::string& fileName,
                                     bool useEnglish,
                                     const std::function<void(const std::string&)>& showMessage,
                                     const SourceOptions& options = {});

}  // namespace zorvik
