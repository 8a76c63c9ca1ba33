// The window's ties to the desktop: its boxes and file dialogs, the wait
// cursor, and the application's name and style.
#include "app/ZorvikMainUi.h"

#include "app/ZorvikMain.h"
#include "app/SourceLoading.h"
#include "formats/FontFaces.h"
#include "formats/FormatRendering.h"
#include "platform/Cursor.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>
#include <QStyleFactory>
#include <QThread>
#include <functional>
#include <string>
#include <vector>

namespace zorvik {

namespace {

// The one main window: every box and dialog is its transient child, so that
// the window manager keeps it over the always-on-top window.
QWidget* BoxOwner()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TZKMainForm*>(widget); window != nullptr && window->isVisible())
            return window;
    return nullptr;
}

void ShowBox(QMessageBox::Icon icon, const QString& title, const std::string& text)
{
    QMessageBox box(icon, title, QString::fromStdString(text), QMessageBox::Ok, BoxOwner());
    // Also on top where the desktop keeps no child over its parent.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

// The sub-folder message comes while a drop runs: the window stays usable
// behind it, so that Esc and closing the window still stop the drop.
void ShowModelessBox(const std::string& text, std::function<void()> answered)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), QString::fromStdString(text), QMessageBox::Ok,
                                BoxOwner());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->setWindowModality(Qt::NonModal);
    QObject::connect(box, &QMessageBox::finished, box, [answered = std::move(answered)] { answered(); });
    box->show();
}

std::vector<std::string> ChoosePictures(bool folder)
{
    std::vector<std::string> paths;
    if (folder) {
        const QString chosen = QFileDialog::getExistingDirectory(BoxOwner());
        if (!chosen.isEmpty())
            paths.push_back(QFile::encodeName(chosen).toStdString());
        return paths;
    }
    // Both cases of each extension: file dialogs match names as they are.
    QStringList patterns;
    for (const QString& extension :
         QString::fromStdString(SupportedExtensionsText()).split(QStringLiteral(", ")))
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    const QString filter = QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
    for (const QString& file : QFileDialog::getOpenFileNames(BoxOwner(), QString(), QString(), filter))
        paths.push_back(QFile::encodeName(file).toStdString());
    return paths;
}

}  // namespace

TZKMainFormHooks DesktopHooks()
{
    TZKMainFormHooks hooks;
    hooks.errorBox = [](const std::string& text) {
        ShowBox(QMessageBox::Critical, QString::fromUtf8(ApplicationTitle), text);
    };
    hooks.messageBox = ShowModelessBox;
    hooks.systemLocale = [] { return QLocale::system(); };
    hooks.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };  // a failure shows nothing
    hooks.choosePictures = ChoosePictures;
    return hooks;
}

void ShowScreenCursor(int cursor)
{
    if (QCoreApplication::instance() == nullptr ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    if (cursor == crHourGlass) {
        if (QGuiApplication::overrideCursor() == nullptr)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
        return;
    }
    while (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

void SetUpApplication()
{
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromUtf8(ApplicationTitle));
    // The same look on every desktop, which the fixed layout is drawn for.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    InstallCursorHandler(ShowScreenCursor);
    // Captions are bounded in points at the desktop's pixels per inch.
    SetCaptionPixelsPerInch(DisplayPixelsPerInch());
}

}  // namespace zorvik
