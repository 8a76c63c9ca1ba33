/*
 * Answers the file loop's questions and runs its per-file job through the loading and pipeline
 * functions, with formats, options and place fixed at construction.
 */
#include "app/FileSteps.h"

#include "app/SourceLoading.h"
#include "app/SourceMemory.h"
#include "app/SourcePlan.h"

#include <algorithm>

namespace zorvik {

// The formats are held by reference, so the caller's vector must outlive this object; options and
// place are copied.
FileSteps::FileSteps(const std::vector<OutputFormat>& formats, const SourceOptions& options,
                     const CopyPlace& place)
    : formats_(formats), options_(options), requestedSize_(SourcePlan(formats).RequestedSize()), place_(place)
{
}

bool FileSteps::IsPicture(const std::string& file) { return IsSupportedPicture(file); }

std::size_t FileSteps::EstimatedBytes(const std::string& file) const
{
    return std::max<std::size_t>(EstimatedSourceBytes(file, requestedSize_), 1);
}

DroppedFileResult FileSteps::Process(const std::string& file, const FormatRunner& runFormats) const
{
    return ProcessDroppedFile(formats_, file, options_, runFormats, place_);
}

}  // namespace zorvik
