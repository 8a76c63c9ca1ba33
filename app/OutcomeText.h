// Outcomes in English words: zorvik-batch's, and the window's where its
// language has no words of its own for them.
#pragma once

#include "app/Outcome.h"

#include <string>

namespace zorvik {

// When the "Zorvik" sub-folder cannot be made.
inline constexpr const char* SubfolderErrorText = "Error creating Zorvik sub-directory!";

// When something without a message of its own was thrown.
inline constexpr const char* UnexpectedErrorText = "An unexpected error occurred.";

// One line, naming the file.
std::string WarningText(const FileWarning& warning);

// "PATH: quality 62, score 78.41, 3 encodes" (the score and the search's
// encodes only where a look was aimed at).
std::string QualityText(const CopyQuality& copy);

// The error's own message, or UnexpectedErrorText.
std::string ErrorText(const FileError& error);

}  // namespace zorvik
