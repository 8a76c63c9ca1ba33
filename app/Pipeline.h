// One dropped file through every output format: the job of a drop on the
// window, and of each file that zorvik-batch processes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zorvik {

class TZKFormatFrame;

// The largest long side among the enabled formats; 0 when none is positive.
int32_t RequestedSize(const std::vector<const TZKFormatFrame*>& frames);

// The message shown when the "Zorvik" sub-folder cannot be made.
std::string SubfolderErrorText(bool useEnglish);

// Makes the folder (one level) when it does not exist; false when that was
// refused or it is still not a folder afterwards.
bool EnsureFolder(const std::string& folder);

struct DroppedFileResult {
    bool supported = false;      // the extension names a picture kind we read
    bool folderFailed = false;   // the sub-folder could not be made: nothing written
    int outputs = 0;             // output files written
};

// Loads the file once, makes the "Zorvik" sub-folder beside it, and lets every
// format, in order, write its copy. A file whose extension is not supported
// is skipped in silence. When the sub-folder cannot be made, `showMessage`
// gets the message in the interface's language and the file is skipped.
// Errors of loading and writing propagate; outputs already written stay.
DroppedFileResult ProcessDroppedFile(const std::vector<const TZKFormatFrame*>& frames, const std::string& fileName,
                                     bool useEnglish, const std::function<void(const std::string&)>& showMessage);

}  // namespace zorvik
