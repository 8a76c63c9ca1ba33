#include "app/TranslationsUi.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace zorvik {

namespace {

// Where qt_add_translations puts the compiled translations among the resources.
const char* const OwnFolder = ":/i18n";

// The translators installed now; the application only keeps pointers to them.
struct Installed {
    std::unique_ptr<QTranslator> own;
    std::unique_ptr<QTranslator> qt;
};

Installed& Current()
{
    static Installed installed;
    return installed;
}

void Replace(std::unique_ptr<QTranslator>& slot, std::unique_ptr<QTranslator> next)
{
    if (slot)
        QCoreApplication::removeTranslator(slot.get());
    slot = std::move(next);
    if (slot)
        QCoreApplication::installTranslator(slot.get());
}

}  // namespace

QLocale::Language InstallTranslations(const QLocale& locale)
{
    auto own = std::make_unique<QTranslator>();
    if (!own->load(locale, QStringLiteral("zorvik"), QStringLiteral("_"), QString::fromLatin1(OwnFolder)) &&
        !own->load(QStringLiteral("zorvik_en"), QString::fromLatin1(OwnFolder)))
        own.reset();
    // Qt's dialogs speak the language the window speaks.
    const QLocale shown = own ? QLocale(own->language()) : QLocale(QLocale::English);

    auto qt = std::make_unique<QTranslator>();
    if (!qt->load(shown, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        qt.reset();

    Installed& installed = Current();
    Replace(installed.own, std::move(own));
    Replace(installed.qt, std::move(qt));
    return shown.language();
}

}  // namespace zorvik
