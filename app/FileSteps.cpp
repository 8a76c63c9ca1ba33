#include "app/FileSteps.h"

#include "app/FileNames.h"
#include "app/SourceLoading.h"
#include "app/SourceMemory.h"

#include <algorithm>
#include <utility>

namespace zorvik {

FileSteps::FileSteps(const std::vector<OutputFormat>& formats, const SourceOptions& options)
    : formats_(formats),
      options_(options),
      requestedSize_(SourceRequestedSize(formats)),
      wholeSource_(!AllOriginalCuts(formats))
{
}

bool FileSteps::IsPicture(const std::string& file) { return IsSupportedPicture(file); }

std::size_t FileSteps::EstimatedBytes(const std::string& file) const
{
    return std::max<std::size_t>(EstimatedSourceBytes(file, requestedSize_), 1);
}

LoadedFile FileSteps::Load(const std::string& file) const
{
    DroppedSource loaded = LoadDroppedSource(formats_, file, options_);
    LoadedFile result;
    result.source = std::move(loaded.bitmap);
    result.folderFailed = loaded.folderFailed;
    result.warnings = std::move(loaded.warnings);
    if (result.source)
        result.outputBase = OutputBase(file);
    return result;
}

bool FileSteps::Write(std::size_t format, const LoadedFile& file, std::vector<std::string>& warnings) const
{
    return SaveFormatOutput(formats_[format], *file.source, file.outputBase, &warnings, wholeSource_);
}

}  // namespace zorvik
