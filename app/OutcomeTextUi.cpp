/*
 * Gives outcomes as Qt strings: the two fixed messages go through the translations, while raised
 * errors and warnings keep their own words.
 */
#include "app/OutcomeTextUi.h"

#include "app/OutcomeText.h"

#include <QCoreApplication>

namespace zorvik {

// The contexts are those the translations hold these texts under.
QString SubfolderErrorMessage()
{
    return QCoreApplication::translate("Pipeline", "Error creating Zorvik sub-directory!");
}

QString ErrorMessage(const FileError& error)
{
    if (error.kind == FileError::Kind::Raised)
        return QString::fromStdString(error.message);
    // Without a translation, translate() returns the English source text given here.
    return QCoreApplication::translate("zorvik::TZKMainForm", "An unexpected error occurred.");
}

QString WarningMessage(const FileWarning& warning) { return QString::fromStdString(WarningText(warning)); }

}  // namespace zorvik
