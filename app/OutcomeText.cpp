/*
 * Turns outcome data into single English lines without a line end, each warning and quality line
 * beginning with the path its record carries. Nothing is kept between calls, and sizes in words
 * come from ByteSizeText.
 */
#include "app/OutcomeText.h"

#include "formats/OutputKind.h"

#include <cstdio>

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
    case FileWarning::Kind::LowQuality:
        return warning.path + ": quality " + std::to_string(warning.quality) + " chosen to fit " +
               ByteSizeText(warning.budget);
    case FileWarning::Kind::LookShort:
        return warning.path + ": quality " + std::to_string(warning.quality) + " chosen to fit " +
               ByteSizeText(warning.budget) + ", below the look of score " + std::to_string(warning.aim) +
               " aimed at";
    // Leaves the switch because its sentence is put together in parts below: the exact bytes, the
    // size in words, the lowest quality and the budget.
    case FileWarning::Kind::OverBudget: break;
    }
    // A floor is the lowest quality the search took.
    const std::string lowest = warning.quality > 0
                                   ? "its lowest quality, " + std::to_string(warning.quality) + ","
                                   : "the lowest quality,";
    return warning.path + ": " + std::to_string(warning.bytes) + " bytes (" +
           ByteSizeText(static_cast<int64_t>(warning.bytes)) + ") at " + lowest + " over its budget of " +
           ByteSizeText(warning.budget);
}

std::string QualityText(const CopyQuality& copy)
{
    std::string text = copy.path + ": quality " + std::to_string(copy.quality);
    // A score of 0 means that no look was aimed at; the encodes are then left out too, even when
    // counted.
    if (copy.score != 0) {
        char score[32];
        // Two decimals, so 78.414 is printed as 78.41; snprintf cuts a longer text to the buffer.
        std::snprintf(score, sizeof score, ", score %.2f", copy.score);
        text += score;
        if (copy.encodes > 0)
            text += ", " + std::to_string(copy.encodes) + (copy.encodes == 1 ? " encode" : " encodes");
    }
    return text;
}

std::string ErrorText(const FileError& error)
{
    // An error of kind None also gets the unexpected text, so callers ask Failed() first.
    return error.kind == FileError::Kind::Raised ? error.message : std::string(UnexpectedErrorText);
}

}  // namespace zorvik
