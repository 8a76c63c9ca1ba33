/*
 * Settles which typefaces the panel and captions use, and how many pixels the display has per
 * inch. The first request for a family registers the bundled font files the system lacks, matches
 * the wanted names against Qt's font database and keeps the result in one shared structure; later
 * requests only read it. The display's density is not kept but read from the primary screen at
 * each call. Both need the application object first, and MakeCaptionApplication creates it before
 * it reads the density.
 */
#include "formats/FontFaces.h"
#include "formats/FormatRendering.h"

#include "platform/Errors.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <mutex>

namespace zorvik {

namespace {

struct BundledFace {
    const char* family;
    const char* files[2];
};

// The files are registered only when the whole family is absent: an installed Tahoma without its
// bold face is not completed from here.
constexpr BundledFace BundledFaces[] = {
    {"Tahoma", {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}},
    {"MS Sans Serif", {"/usr/share/wine/fonts/ms_sans_serif.ttf", nullptr}},
};

struct Families {
    QString tahoma;
    QString msSansSerif;
    QStringList captionFallbacks;
};

// The Han characters' shapes differ between the CJK languages: the user's
// own first, where the locale says one.
QString CjkFamily()
{
    const QLocale locale = QLocale::system();
    switch (locale.language()) {
    case QLocale::Japanese: return QStringLiteral("Noto Sans CJK JP");
    case QLocale::Korean: return QStringLiteral("Noto Sans CJK KR");
    case QLocale::Chinese:
        // Tested before the script, since a Hong Kong locale in traditional script would otherwise
        // get the TC forms.
        if (locale.territory() == QLocale::HongKong)
            return QStringLiteral("Noto Sans CJK HK");
        return locale.script() == QLocale::TraditionalChineseScript ? QStringLiteral("Noto Sans CJK TC")
                                                                    : QStringLiteral("Noto Sans CJK SC");
    default: return QStringLiteral("Noto Sans CJK SC");
    }
}

// Where Tahoma lacks a letter, a caption takes it from these (Debian's
// fonts-noto-core and fonts-noto-cjk), in this order, before whatever the
// system's own fallback would pick; those not installed are left out.
QStringList CaptionFallbacks(const QStringList& known)
{
    const QStringList wanted = {QStringLiteral("Noto Sans"),
                                CjkFamily(),
                                QStringLiteral("Noto Sans Arabic"),
                                QStringLiteral("Noto Sans Hebrew"),
                                QStringLiteral("Noto Sans Devanagari"),
                                QStringLiteral("Noto Sans Thai"),
                                QStringLiteral("Noto Sans Bengali"),
                                QStringLiteral("Noto Sans Tamil"),
                                QStringLiteral("Noto Sans Armenian"),
                                QStringLiteral("Noto Sans Georgian"),
                                QStringLiteral("Noto Sans Ethiopic")};
    QStringList present;
    // Walks the wanted list, not the known one, so the order of preference survives: with only the
    // Thai and the plain face installed, the plain one still comes first. The result may be empty.
    for (const QString& family : wanted)
        if (known.contains(family, Qt::CaseInsensitive))
            present << family;
    return present;
}

QString SansFallback()
{
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    return font.defaultFamily();
}

QString Available(const QStringList& known, const QString& family)
{
    return known.contains(family, Qt::CaseInsensitive) ? family : SansFallback();
}

// Resolved once: the batch program renders captions from several threads.
const Families& ResolvedFamilies()
{
    // Checked outside call_once, so a call made too early throws without using up the one
    // resolution. A plain QCoreApplication fails the cast too.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        throw Exception("Fonts cannot be used before the application object (QGuiApplication) exists");
    static std::once_flag once;
    static Families families;
    std::call_once(once, [] {
        QStringList known = QFontDatabase::families();
        for (const BundledFace& face : BundledFaces) {
            if (known.contains(QString::fromLatin1(face.family), Qt::CaseInsensitive))
                continue;
            // A missing file is skipped: the stand-in face is used then.
            for (const char* file : face.files) {
                if (file != nullptr)
                    QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            }
        }
        // Read again because the registrations above extend the database; with the earlier list, a
        // face just added would count as missing and be replaced by the sans fallback.
        known = QFontDatabase::families();
        families.tahoma = Available(known, QStringLiteral("Tahoma"));
        families.msSansSerif = Available(known, QStringLiteral("MS Sans Serif"));
        families.captionFallbacks = CaptionFallbacks(known);
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen != nullptr && screen->devicePixelRatio() > 1.0 &&
            !QFontDatabase::isSmoothlyScalable(families.msSansSerif))
            families.msSansSerif = SansFallback();
    });
    return families;
}

}  // namespace

QString TahomaFamily() { return ResolvedFamilies().tahoma; }

QString MsSansSerifFamily() { return ResolvedFamilies().msSansSerif; }

QStringList CaptionFamilies()
{
    const Families& families = ResolvedFamilies();
    return QStringList{families.tahoma} + families.captionFallbacks;
}

double DisplayPixelsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 96.0;
    // Scaling may arrive in either factor: 144 logical at ratio 1 and 96 at ratio 1.5 both give
    // 144.
    const double value = screen->logicalDotsPerInchY() * screen->devicePixelRatio();
    return value > 0 ? value : 96.0;
}

std::unique_ptr<QCoreApplication> MakeCaptionApplication(int& argc, char** argv)
{
    // Qt keeps the reference to argc, so argc and argv must outlive the returned object.
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    SetCaptionPixelsPerInch(DisplayPixelsPerInch());
    return application;
}

}  // namespace zorvik
