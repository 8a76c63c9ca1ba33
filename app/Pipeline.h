// One dropped file through every output format: the job of a drop on the
// window, of each file that zorvik-batch processes, and of the tests. Its
// recipe: the plan, the source loaded once as the plan says, the "Zorvik"
// sub-folder, then each format's window resized, drawn, encoded and written.
#pragma once

#include "app/CopyPlace.h"
#include "app/Outcome.h"
#include "app/SourcePlan.h"
#include "app/ZorvikMain.h"
#include "formats/OutputFormat.h"
#include "platform/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorvik {

// The largest long side among the enabled formats; 0 when none is positive.
int32_t RequestedSize(const std::vector<OutputFormat>& formats);

// Makes the folder (one level) when it does not exist; false when that was
// refused, it is still not a folder afterwards, or a link on its path is not
// to be trusted (TrustedPath.h).
bool EnsureFolder(const std::string& folder);

// Why the system would not make `folder`, found without trying again: its
// strerror text ("File exists" for a file in the way, "Permission denied",
// "Read-only file system", where a link at its end leads to), or the link on
// its path that is not to be trusted; empty when nothing is in the way now.
std::string FolderRefusal(std::string folder);

// Writes the copy of one format, by its index; false when it failed. Never
// throws.
using WriteFormat = std::function<bool(std::size_t format)>;
// Runs the task of every format, 0 to count - 1, on this thread or on others
// as well, and returns when all are done. Whoever runs them may leave out
// the formats after one that failed.
using FormatRunner = std::function<void(std::size_t count, const WriteFormat& write)>;

// What became of one file.
struct DroppedFileResult {
    bool supported = false;     // the extension names a picture kind we read
    bool folderFailed = false;  // the sub-folder could not be made: nothing written
    int outputs = 0;            // output files written
    // Loading's first, then each format's in order.
    std::vector<FileWarning> warnings;
    // The qualities that searches chose, in the formats' order.
    std::vector<CopyQuality> qualities;
    // Of loading, or of the first format in order that failed; the other
    // formats are written all the same.
    FileError error;
};

// The step of ProcessDroppedFile for one format: writes its copy of its
// window of `source` (as LoadSource made it for `plan`) of the file
// `fileName`, named and placed as `place` says. True when a file was
// written. Errors name the output file. The 24-bit source is only read, so
// several formats may use it at once. A copy written but not as asked (a
// byte budget not reached) is added to `warnings`, and a quality a search
// chose to `quality`, when they are given. What the format keeps of the
// source's metadata comes from `kept`.
bool SaveFormatOutput(const OutputFormat& format, const SourcePlan& plan, const Bitmap& source,
                      const CopyPlace& place, const std::string& fileName,
                      std::vector<FileWarning>* warnings = nullptr, const KeptMetadata& kept = {},
                      std::optional<CopyQuality>* quality = nullptr);

// The first of the copies' folders of `fileName` that cannot be made, with
// the system's reason (FolderRefusal); else the copies' folder and an empty
// reason.
std::pair<std::string, std::string> CopyFolderRefusal(const CopyPlace& place, const std::string& fileName);

// Loads the file once, makes the copies' folder (the "Zorvik" sub-folder
// beside it unless `place` says otherwise), and lets every format write its
// copy, through `runFormats` when it is given, else one after the other. A
// file whose extension is not supported is skipped in silence; when the
// folder cannot be made, nothing is written. Outputs already written stay
// when another fails. Nothing is thrown.
DroppedFileResult ProcessDroppedFile(const std::vector<OutputFormat>& formats, const std::string& fileName,
                                     const SourceOptions& options = {}, const FormatRunner& runFormats = {},
                                     const CopyPlace& place = CopyPlace());

}  // namespace zorvik
