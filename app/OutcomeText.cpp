#include "app/OutcomeText.h"

#include "formats/OutputKind.h"

namespace zorvik {

std::string WarningText(const FileWarning& warning)
{
    switch (warning.kind) {
    case FileWarning::Kind::EndsEarly:
        return warning.path + ": the picture's data end early; the copy is incomplete";
    case FileWarning::Kind::Corrupt:
        return warning.path + ": the picture's data are corrupt; the copy may show it";
    case FileWarning::Kind::CaptionCut:
        return warning.path + ": the caption is wider than the copy; its end is cut off at the right edge";
    case FileWarning::Kind::OverBudget: break;
    }
    return warning.path + ": " + std::to_string(warning.bytes) + " bytes (" +
           ByteSizeText(static_cast<int64_t>(warning.bytes)) +
           ") at the lowest quality, over its budget of " + ByteSizeText(warning.budget);
}

std::string ErrorText(const FileError& error)
{
    return error.kind == FileError::Kind::Raised ? error.message : std::string(UnexpectedErrorText);
}

}  // namespace zorvik
