#include "app/ZorvikMainUi.h"

#include "app/SettingsPlace.h"

#include "app/DropJob.h"
#include "app/OutcomeTextUi.h"
#include "app/SourceLoading.h"
#include "app/TranslationsUi.h"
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
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QShowEvent>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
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

// How long the status after a drop stays before the credit line returns.
constexpr int StatusSeconds = 10;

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
void ShowModelessBox(const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromStdString(text), QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    loop.exec();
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

// While installed, every Esc pressed in the application, in a box too, calls
// `onEscape`, and still goes where it was going.
class EscapeWatcher final : public QObject {
public:
    explicit EscapeWatcher(std::function<void()> onEscape) : onEscape_(std::move(onEscape))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EscapeWatcher() override { QCoreApplication::instance()->removeEventFilter(this); }
    EscapeWatcher(const EscapeWatcher&) = delete;
    EscapeWatcher& operator=(const EscapeWatcher&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            onEscape_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onEscape_;
};

// Closes the boxes of a drop that is being stopped with the window.
void CloseOpenBoxes()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible())
            box->done(QMessageBox::Ok);
}

// The configuration folder need not exist yet (a new account, a container):
// its missing levels are made private (0700), as the XDG base-directory rules
// ask; the settings folder itself takes the usual mode.
void CreateSettingsFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_directory(folder, error))
        return;
    fs::path target = fs::path(folder);
    if (!target.has_filename())
        target = target.parent_path();
    std::vector<fs::path> missing;
    for (fs::path level = target.parent_path(); !level.empty() && !fs::exists(level, error);
         level = level.parent_path()) {
        missing.push_back(level);
        if (level == level.parent_path())
            break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!fs::create_directory(*it, error) && error)
            throw EInOutError("Cannot create the settings folder " + folder + ": " + error.message());
        fs::permissions(*it, fs::perms::owner_all, fs::perm_options::replace, error);
    }
    if (!fs::create_directory(target, error) && error)
        throw EInOutError("Cannot create the settings folder " + folder + ": " + error.message());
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
      dropThreads_(EveryCore())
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
    label2_->installEventFilter(this);

    // The panels place themselves where the window's design puts them.
    for (const std::string_view name : FormatNames)
        (new TZKFormatFrameUi(std::string(name), this))->ApplyMainWindowLayout();

    // Over the credit line, which it hides while it shows.
    dropProgress_ = new QProgressBar(this);
    dropProgress_->setObjectName(QStringLiteral("DropProgress"));
    dropProgress_->setGeometry(8, 516, 254, 18);
    dropProgress_->setFormat(QStringLiteral("%v / %m"));
    dropProgress_->setFont(WindowFont(11, false));
    dropProgress_->hide();

    dropStatus_ = new QLabel(this);
    dropStatus_->setObjectName(QStringLiteral("DropStatus"));
    dropStatus_->setGeometry(8, 516, 254, 18);
    dropStatus_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    dropStatus_->setFont(WindowFont(11, false));
    dropStatus_->hide();
    statusTimer_ = new QTimer(this);
    statusTimer_->setSingleShot(true);
    statusTimer_->setInterval(StatusSeconds * 1000);
    connect(statusTimer_, &QTimer::timeout, this, &TZKMainForm::HideStatus);

    // Files dropped on an edit, a button or a label belong to the window as
    // much as those dropped between them; Esc reaches it from any of them.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    dropStatus_->setCursor(Qt::PointingHandCursor);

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
    // Before the widgets go: the drop's thread posts to this window.
    drop_.reset();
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
        QueueDrop(std::move(paths));
}

void TZKMainForm::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addActions(actions());
    menu.exec(event->globalPos());
}

void TZKMainForm::DropStatusClick()
{
    // Only what a drop has written is opened; a walk's count is no link.
    if (statusTimer_->isActive() && !lastOutputFolder_.empty())
        hooks_.openUrl(QUrl::fromLocalFile(QFile::decodeName(lastOutputFolder_.c_str())));
}

bool TZKMainForm::Busy() const { return drop_ != nullptr || !waitingDrops_.empty() || showingMessage_; }

void TZKMainForm::QueueDrop(std::vector<std::string> paths)
{
    waitingDrops_.push_back(std::move(paths));
    // After the drag: the file manager waits for the drop event to return
    // before it ends its side of the drag.
    QMetaObject::invokeMethod(this, &TZKMainForm::StartNextDrop, Qt::QueuedConnection);
}

void TZKMainForm::StartNextDrop()
{
    if (drop_ || waitingDrops_.empty())
        return;  // a drop waits for the one before it
    std::vector<OutputFormat> formats;
    for (const TZKFormatFrame* frame : FrameModels())
        formats.push_back(frame->Format());
    dropProduces_ = std::any_of(formats.begin(), formats.end(),
                                [](const OutputFormat& format) { return format.Produces(); });
    const unsigned id = ++dropId_;
    DropEvents events;
    events.folderFailed = [this, id](const std::string&) {
        PostFromDrop(id, [this] { ShowMessage(SubfolderErrorMessage().toStdString()); });
    };
    events.walking = [this, id](int found) { PostFromDrop(id, [this, found] { ShowWalking(found); }); };
    events.progress = [this, id](int done, int total) {
        PostFromDrop(id, [this, done, total] { ShowDropProgress(done, total); });
    };
    events.finished = [this, id](const DropResult& result) {
        PostFromDrop(id, [this, result] { DropFinished(result); });
    };
    HideStatus();
    // The wait cursor over the window while it works, set here on the
    // interface's thread (a drop's threads cannot set it).
    setCursor(Qt::WaitCursor);
    drop_ = std::make_unique<DropJob>(std::move(formats), std::move(waitingDrops_.front()), dropThreads_,
                                      std::move(events));
    waitingDrops_.pop_front();
}

void TZKMainForm::PostFromDrop(unsigned id, std::function<void()> action)
{
    QMetaObject::invokeMethod(
        this,
        [this, id, action = std::move(action)] {
            if (id == dropId_ && drop_)
                action();
        },
        Qt::QueuedConnection);
}

void TZKMainForm::StopDrops()
{
    waitingDrops_.clear();
    if (drop_)
        drop_->Stop();
}

void TZKMainForm::ShowWalking(int found)
{
    ShowStatus(tr("Looking for pictures: %1 found").arg(found), QString());
}

void TZKMainForm::ShowStatus(const QString& text, const QString& details)
{
    statusTimer_->stop();
    dropStatus_->setText(text);
    dropStatus_->setToolTip(details);
    label2_->hide();
    dropStatus_->show();
}

void TZKMainForm::HideStatus()
{
    statusTimer_->stop();
    dropStatus_->hide();
    dropStatus_->clear();
    dropStatus_->setToolTip(QString());
    if (dropProgress_->isHidden())
        label2_->show();
}

void TZKMainForm::ShowDropProgress(int done, int total)
{
    if (!dropStatus_->isHidden() && !statusTimer_->isActive())
        HideStatus();  // the walk is over
    if (total <= 1)
        return;
    dropProgress_->setRange(0, total);
    dropProgress_->setValue(done);
    if (dropProgress_->isHidden()) {
        label2_->hide();
        dropProgress_->show();
    }
}

void TZKMainForm::ShowMessage(const std::string& text)
{
    waitingMessages_.push_back(text);
    if (showingMessage_)
        return;  // the box open now shows it next
    showingMessage_ = true;
    {
        // Esc stops the drop from the box too, which it also closes.
        const EscapeWatcher escape([this] { StopDrops(); });
        while (!waitingMessages_.empty()) {
            const std::string next = std::move(waitingMessages_.front());
            waitingMessages_.pop_front();
            hooks_.messageBox(next);
        }
    }
    showingMessage_ = false;
    if (finishAfterMessages_) {
        const std::unique_ptr<DropResult> result = std::move(finishAfterMessages_);
        DropFinished(*result);
    }
}

void TZKMainForm::DropFinished(const DropResult& result)
{
    if (showingMessage_) {
        // One box at a time, in the order they came.
        finishAfterMessages_ = std::make_unique<DropResult>(result);
        return;
    }
    drop_.reset();  // its thread has ended
    unsetCursor();
    dropProgress_->hide();
    ShowDropEnd(result);
    if (result.error.Failed())
        hooks_.errorBox(ErrorMessage(result.error).toStdString());
    StartNextDrop();
}

// For a while after a drop, the line at the bottom says what it wrote, or
// what went wrong without stopping it; a click then opens the folder of the
// copies. The first warning says what the others are like; all of them show
// when the pointer rests on it.
void TZKMainForm::ShowDropEnd(const DropResult& result)
{
    HideStatus();
    lastOutputFolder_ = result.lastOutputFolder;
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
    } else if (!dropProduces_) {
        text = tr("No format is ticked: nothing written");
    } else {
        // The singular and plural forms of each language are its translation's.
        text = tr("%n copies written", nullptr, result.outputs);
    }
    if (!lastOutputFolder_.empty() && details.isEmpty())
        details = QFile::decodeName(lastOutputFolder_.c_str());
    ShowStatus(text, details);
    statusTimer_->start();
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
    StopDrops();
    drop_.reset();
    finishAfterMessages_.reset();
    waitingMessages_.clear();
    CloseOpenBoxes();
    unsetCursor();
    dropProgress_->hide();
    HideStatus();
    Guarded([this] { FormClose(); });
    event->accept();  // unsaved settings are not worth keeping the window open for
}

namespace {

// The answer to a drag: a copy when the source offers one, else a link; a
// source that only lets its files be moved is refused, since accepting a
// move would have the file manager delete the originals.
Qt::DropAction HarmlessAction(Qt::DropActions offered)
{
    if (offered.testFlag(Qt::CopyAction))
        return Qt::CopyAction;
    if (offered.testFlag(Qt::LinkAction))
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// The local files of a drag, in the order given; none when it cannot be
// taken harmlessly.
std::vector<std::string> DroppedFiles(const QDropEvent& event)
{
    std::vector<std::string> fileNames;
    const QMimeData* mime = event.mimeData();
    if (mime == nullptr || HarmlessAction(event.possibleActions()) == Qt::IgnoreAction)
        return fileNames;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            fileNames.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return fileNames;
}

}  // namespace

bool TZKMainForm::TakeDrag(QEvent* event)
{
    auto* drag = static_cast<QDropEvent*>(event);  // QDragEnterEvent and QDragMoveEvent are QDropEvents
    std::vector<std::string> fileNames = DroppedFiles(*drag);
    if (fileNames.empty())
        return false;
    drag->setDropAction(HarmlessAction(drag->possibleActions()));
    drag->accept();
    if (event->type() == QEvent::Drop)
        QueueDrop(std::move(fileNames));
    return true;
}

void TZKMainForm::dragEnterEvent(QDragEnterEvent* event) { TakeDrag(event); }

void TZKMainForm::dragMoveEvent(QDragMoveEvent* event) { TakeDrag(event); }

void TZKMainForm::dropEvent(QDropEvent* event) { TakeDrag(event); }

void TZKMainForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && Busy()) {
        StopDrops();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TZKMainForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Text dragged without files still goes to the edits.
        if (watched != this && TakeDrag(event))
            return true;
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && Busy()) {
            StopDrops();
            return true;
        }
        break;
    default: break;
    }
    if (watched == dropStatus_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && dropStatus_->rect().contains(mouse->position().toPoint())) {
            Guarded([this] { DropStatusClick(); });
            return true;
        }
    }
    if (watched == label2_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && label2_->rect().contains(mouse->position().toPoint())) {
            Guarded([this] { Label2Click(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TZKMainForm::ShowError(const std::exception& error) const { hooks_.errorBox(error.what()); }

}  // namespace zorvik
