// The file loop's calls into the per-file job of Pipeline.h, in one place:
// whether a file is loaded, what loading it will hold, and the job itself,
// whose formats the loop runs.
#pragma once

#include "app/Pipeline.h"
#include "app/ZorvikMain.h"
#include "formats/OutputFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zorvik {

class FileSteps {
public:
    FileSteps(const std::vector<OutputFormat>& formats, const SourceOptions& options,
              const CopyPlace& place = CopyPlace());

    // Whether the file is of a kind that is loaded (others are skipped in silence).
    static bool IsPicture(const std::string& file);
    // The bytes that loading the file will hold, from its header; at least 1.
    std::size_t EstimatedBytes(const std::string& file) const;
    // ProcessDroppedFile of the file, its formats run by `runFormats`.
    DroppedFileResult Process(const std::string& file, const FormatRunner& runFormats) const;

private:
    const std::vector<OutputFormat>& formats_;
    const SourceOptions options_;
    const int32_t requestedSize_;
    const CopyPlace place_;
};

}  // namespace zorvik
