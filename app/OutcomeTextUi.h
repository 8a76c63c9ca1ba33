// Outcomes in the words of the window's language: its translations where
// they have them, else the English words zorvik-batch prints.
#pragma once

#include "app/Outcome.h"

#include <QString>

namespace zorvik {

// The box shown when the "Zorvik" sub-folder cannot be made.
QString SubfolderErrorMessage();

QString ErrorMessage(const FileError& error);

QString WarningMessage(const FileWarning& warning);

}  // namespace zorvik
