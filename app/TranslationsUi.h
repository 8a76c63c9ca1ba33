// The interface's language: Zorvik's own texts, built into the program, and
// Qt's own (the colour and file dialogs, the buttons of boxes).
#pragma once

#include <QLocale>

namespace zorvik {

// Installs the translations for `locale`'s language in the application,
// replacing those installed before. Where Zorvik has no translation for it,
// the English one (its plural forms over the English source texts). Qt's
// translations come from Qt's own folder; where they are missing its
// dialogs stay in English, silently. Returns the language whose texts the
// window now shows.
QLocale::Language InstallTranslations(const QLocale& locale);

}  // namespace zorvik
