// The file loop's calls into the per-file job of Pipeline.h, in one place:
// what loading a file will hold, loading it, and writing one format of it.
#pragma once

#include "app/Pipeline.h"
#include "app/ZorvikMain.h"
#include "formats/OutputFormat.h"
#include "platform/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zorvik {

// One file loaded for its formats: the source that every format only reads.
struct LoadedFile {
    std::unique_ptr<const Bitmap> source;  // nullptr: nothing to write (not a picture, the folder failed)
    std::string outputBase;
    bool folderFailed = false;          // the "Zorvik" sub-folder could not be made
    std::vector<std::string> warnings;  // what was read but is not whole
};

class FileSteps {
public:
    FileSteps(const std::vector<OutputFormat>& formats, const SourceOptions& options);

    std::size_t FormatCount() const { return formats_.size(); }
    // Whether the file is of a kind that is loaded (others are skipped in silence).
    static bool IsPicture(const std::string& file);
    // The bytes that loading the file will hold, from its header; at least 1.
    std::size_t EstimatedBytes(const std::string& file) const;
    // Makes the sub-folder and loads the source once for every format.
    // Errors of loading propagate.
    LoadedFile Load(const std::string& file) const;
    // Writes the copy of format `format`; true when a file was written.
    // Several formats of one file may be written at once. Errors propagate.
    bool Write(std::size_t format, const LoadedFile& file, std::vector<std::string>& warnings) const;

private:
    const std::vector<OutputFormat>& formats_;
    const SourceOptions options_;
    const int32_t requestedSize_;
    const bool wholeSource_;  // each format cuts its own window
};

}  // namespace zorvik
