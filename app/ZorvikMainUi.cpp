#include "app/ZorvikMainUi.h"

#include "app/DropController.h"
#include "app/DropJob.h"
#include "app/OutcomeTextUi.h"
#include "app/SettingsPlace.h"
#include "app/SourceLoading.h"
#include "app/StatusLineUi.h"
#include "app/TranslationsUi.h"
#include "app/WindowFiltersUi.h"
#include "app/ZorvikMain.h"
#include "formats/FontFaces.h"
#include "formats/FormatRendering.h"
#include "formats/OutputFormat.h"
#include "formats/ZorvikFrame.h"
#include "formats/ZorvikFrameUi.h"
#include "platform/SpecialFolders.h"
#include "platform/Cursor.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QShowEvent>
#include <QStyleFactory>
#include <QThread>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace zorvik {

namespace {

// The design's text, shown until the window chooses its language.
const char* const Label1French =
    "Choisissez les paramètres ci-dessous, et glissez-déplacez quelques fichiers. "
    "Les images retaillées seront créées dans un sous-répertoire nommé 'Zorvik'.";

// The panels' texts are translated as the window's own are.
std::string TranslatePanelText(const char* english)
{
    return QCoreApplication::translate(FrameTextContext, english).toStdString();
}

void ShowBox(QMessageBox::Icon icon, const QString& title, const std::string& text)
{
    // No owner window; kept on top so that it does not open behind the
    // always-on-top main window.
    QMessageBox box(icon, title, QString::fromStdString(text), QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

// The sub-folder message comes while a drop runs: the window stays usable
// behind it, so that Esc and closing the window still stop the drop.
void ShowModelessBox(const std::string& text, std::function<void()> answered)
{
    auto* box =
        new QMessageBox(QMessageBox::NoIcon, QString(), QString::fromStdString(text), QMessageBox::Ok);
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
        const QString chosen = QFileDialog::getExistingDirectory(nullptr);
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
    for (const QString& file : QFileDialog::getOpenFileNames(nullptr, QString(), QString(), filter))
        paths.push_back(QFile::encodeName(file).toStdString());
    return paths;
}

// Closes the boxes of a drop that is being stopped with the window.
void CloseOpenBoxes()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible())
            box->done(QMessageBox::Ok);
}

std::string ProgramPath()
{
    const QStringList arguments = QCoreApplication::arguments();
    return StartedProgramPath(
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(),
        arguments.isEmpty() ? std::string() : QFile::encodeName(arguments.first()).toStdString());
}

QFont WindowFont(int pixelSize, bool italic)
{
    QFont font(TahomaFamily());
    font.setPixelSize(pixelSize);
    font.setItalic(italic);
    return font;
}

int EveryCore()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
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

bool UseEnglishFor(const QLocale& locale) { return locale.language() != QLocale::French; }

QString CreditText()
{
    QString address = QStringLiteral(ZORVIK_HOMEPAGE);
    for (const QString& scheme : {QStringLiteral("https://"), QStringLiteral("http://")})
        if (address.startsWith(scheme))
            address.remove(0, scheme.size());
    if (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return QStringLiteral("Zorvik - ") + address;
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

TZKMainForm::TZKMainForm(TZKMainFormHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      hooks_(std::move(hooks)),
      drops_(std::make_unique<DropController>([this] { return Formats(); }, EveryCore()))
{
    setWindowTitle(QStringLiteral(" Zorvik"));
    setFixedSize(270, 540);
    setFont(WindowFont(12, false));

    label1_ = new QLabel(QString::fromUtf8(Label1French), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(24, 16, 233, 65);
    label1_->setWordWrap(true);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    label2_ = new QLabel(CreditText(), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setGeometry(0, 520, 265, 11);
    label2_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label2_->setFont(WindowFont(9, true));
    label2_->setCursor(Qt::PointingHandCursor);

    // The panels place themselves where the window's design puts them.
    for (const std::string_view name : FormatNames)
        (new TZKFormatFrameUi(std::string(name), this))->ApplyMainWindowLayout();

    statusLine_ = new StatusLineUi(label2_);
    connect(statusLine_, &StatusLineUi::creditClicked, this, [this] { Guarded([this] { Label2Click(); }); });
    connect(statusLine_, &StatusLineUi::resultClicked, this,
            [this](const QString& folder) { Guarded([this, folder] { DropStatusClick(folder); }); });

    connect(drops_.get(), &DropController::started, this, &TZKMainForm::DropStarted);
    connect(drops_.get(), &DropController::walking, this,
            [this](int found) { statusLine_->ShowWalking(WalkingText(found)); });
    connect(drops_.get(), &DropController::progress, statusLine_, &StatusLineUi::ShowProgress);
    connect(drops_.get(), &DropController::message, this, &TZKMainForm::DropMessage);
    connect(drops_.get(), &DropController::finished, this, &TZKMainForm::DropFinished);

    // Files dropped on an edit, a button or a label belong to the window as
    // much as those dropped between them.
    auto* files =
        new FileDropFilter([this](std::vector<std::string> paths) { WMDropFiles(std::move(paths)); }, this);
    installEventFilter(files);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(files);
    new EscapeFilter(this, [this](bool inWindow) { return EscapePressed(inWindow); });

    // For whoever cannot or will not drag: the same as a drop.
    auto* addPictures = new QAction(this);
    addPictures->setObjectName(QStringLiteral("AddPictures"));
    addPictures->setShortcut(QKeySequence::Open);
    connect(addPictures, &QAction::triggered, this, [this] { Guarded([this] { AddPictures(false); }); });
    auto* addFolder = new QAction(this);
    addFolder->setObjectName(QStringLiteral("AddFolder"));
    addFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    connect(addFolder, &QAction::triggered, this, [this] { Guarded([this] { AddPictures(true); }); });
    addActions({addPictures, addFolder});
    SetActionTexts();

    FormCreate();
}

TZKMainForm::~TZKMainForm()
{
    // Before the widgets go: the drop's end would show in them.
    drops_.reset();
}

std::vector<TZKFormatFrameUi*> TZKMainForm::Frames() const
{
    const QList<TZKFormatFrameUi*> found =
        findChildren<TZKFormatFrameUi*>(QString(), Qt::FindDirectChildrenOnly);
    return {found.begin(), found.end()};
}

std::vector<const TZKFormatFrame*> TZKMainForm::FrameModels() const
{
    std::vector<const TZKFormatFrame*> models;
    for (const TZKFormatFrameUi* frame : Frames())
        models.push_back(&frame->Model());
    return models;
}

std::vector<OutputFormat> TZKMainForm::Formats() const
{
    std::vector<OutputFormat> formats;
    for (const TZKFormatFrame* frame : FrameModels())
        formats.push_back(frame->Format());
    return formats;
}

QProgressBar* TZKMainForm::DropProgress() const { return statusLine_->Progress(); }

QLabel* TZKMainForm::DropStatus() const { return statusLine_->Status(); }

void TZKMainForm::SetDropThreads(int threads) { drops_->SetThreads(threads); }

bool TZKMainForm::Busy() const { return drops_->Busy(); }

void TZKMainForm::FormCreate()
{
    setAcceptDrops(true);
    settingsFileName_ = SettingsFolderPath();
    try {
        CreateSettingsFolder(settingsFileName_);
    } catch (const std::exception& error) {
        // Start-up goes on: the settings then read as empty and fail to write.
        ShowError(error);
        return;
    }
    settingsFileName_ += SettingsFileTitle(ProgramPath());
}

void TZKMainForm::FormShow()
{
    // The texts' own language is English; a French translation gives the
    // design's French texts, so French needs no path of its own.
    const QLocale locale = hooks_.systemLocale();
    InstallTranslations(locale);
    useEnglish_ = UseEnglishFor(locale);
    SetActionTexts();
    const std::vector<TZKFormatFrameUi*> frames = Frames();
    label1_->setText(tr(
        "Choose your parameters below, then drag and drop some picture files. Resized .jpg are written in a "
        "sub-directory under the original files, named \"Zorvik\"."));
    for (TZKFormatFrameUi* frame : frames) {
        const std::string caption = InterfaceTitleCaption(frame->Model().Name(), TranslatePanelText);
        if (!caption.empty())
            frame->Model().SetTitleCaption(caption);
    }
    try {
        const TMemIniFile settings(settingsFileName_);
        for (TZKFormatFrameUi* frame : frames) {
            SetInterfaceTexts(frame->Model(), TranslatePanelText);
            LoadFormatSettings(frame->Model(), settings);
        }
    } catch (const std::exception& error) {
        ShowError(error);  // the panels not yet read keep their design values
    }
    for (TZKFormatFrameUi* frame : frames)
        frame->RefreshFromModel();
}

void TZKMainForm::FormClose()
{
    TMemIniFile settings(settingsFileName_);  // as the file stands now: other copies may have written it
    bool saved = false;
    for (const TZKFormatFrame* frame : FrameModels()) {
        if (frame->Modified()) {
            SaveFormatSettings(*frame, settings);
            saved = true;
        }
    }
    if (saved)
        settings.UpdateFile();
}

void TZKMainForm::Label2Click() { hooks_.openUrl(QUrl(QStringLiteral(ZORVIK_HOMEPAGE))); }

void TZKMainForm::SetActionTexts()
{
    for (QAction* action : actions()) {
        const bool folder = action->objectName() == QStringLiteral("AddFolder");
        action->setText(folder ? tr("Add a &folder…") : tr("&Add pictures…"));
    }
}

void TZKMainForm::AddPictures(bool folder)
{
    if (!hooks_.choosePictures)
        return;
    std::vector<std::string> paths = hooks_.choosePictures(folder);
    if (!paths.empty())
        WMDropFiles(std::move(paths));
}

void TZKMainForm::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addActions(actions());
    menu.exec(event->globalPos());
}

void TZKMainForm::WMDropFiles(std::vector<std::string> paths) { drops_->Queue(std::move(paths)); }

bool TZKMainForm::EscapePressed(bool inWindow)
{
    if (!drops_->Busy() || !(inWindow || drops_->MessageShowing()))
        return false;
    drops_->Stop();
    return inWindow;  // a box's Esc still closes the box
}

void TZKMainForm::DropStarted()
{
    statusLine_->ShowCredit();
    // The wait cursor over the window while it works, set here on the
    // interface's thread (a drop's threads cannot set it).
    setCursor(Qt::WaitCursor);
}

void TZKMainForm::DropMessage(const std::string&)
{
    const QPointer<DropController> drops = drops_.get();
    hooks_.messageBox(SubfolderErrorMessage().toStdString(), [drops] {
        if (drops)
            drops->MessageAnswered();
    });
}

void TZKMainForm::DropFinished(const DropResult& result, bool formatsWrite)
{
    unsetCursor();
    const auto [text, details] = DropEndText(result, formatsWrite);
    statusLine_->ShowResult(text, details, QFile::decodeName(result.lastOutputFolder.c_str()));
    if (result.error.Failed())
        hooks_.errorBox(ErrorMessage(result.error).toStdString());
}

void TZKMainForm::DropStatusClick(const QString& folder) { hooks_.openUrl(QUrl::fromLocalFile(folder)); }

QString TZKMainForm::WalkingText(int found) { return tr("Looking for pictures: %1 found").arg(found); }

// For a while after a drop, the line at the bottom says what it wrote, or
// what went wrong without stopping it. The first warning says what the others
// are like; all of them show when the pointer rests on it, else the folder of
// the copies does.
std::pair<QString, QString> TZKMainForm::DropEndText(const DropResult& result, bool formatsWrite)
{
    QString text;
    QString details;
    if (!result.warnings.empty()) {
        text = WarningMessage(result.warnings.front());
        if (result.warnings.size() > 1)
            text = tr("%1 warnings: ").arg(result.warnings.size()) + text;
        for (const FileWarning& warning : result.warnings)
            details += (details.isEmpty() ? QString() : QStringLiteral("\n")) + WarningMessage(warning);
    } else if (result.stopped) {
        text = tr("Stopped at %1 / %2").arg(result.done).arg(result.files);
    } else if (!formatsWrite) {
        text = tr("No format is ticked: nothing written");
    } else {
        // The singular and plural forms of each language are its translation's.
        text = tr("%n copies written", nullptr, result.outputs);
    }
    if (!result.lastOutputFolder.empty() && details.isEmpty())
        details = QFile::decodeName(result.lastOutputFolder.c_str());
    return {text, details};
}

void TZKMainForm::Guarded(const std::function<void()>& handler) const
{
    try {
        handler();
    } catch (const std::exception& error) {
        ShowError(error);
    } catch (...) {
        hooks_.errorBox(ErrorMessage(FileError::Unknown()).toStdString());
    }
}

void TZKMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    Guarded([this] { FormShow(); });
}

void TZKMainForm::closeEvent(QCloseEvent* event)
{
    // The files in flight finish: none is left half done behind the window.
    drops_->Abandon();
    CloseOpenBoxes();
    unsetCursor();
    statusLine_->ShowCredit();
    Guarded([this] { FormClose(); });
    event->accept();  // unsaved settings are not worth keeping the window open for
}

void TZKMainForm::ShowError(const std::exception& error) const { hooks_.errorBox(error.what()); }

}  // namespace zorvik
