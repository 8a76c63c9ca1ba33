#include "app/ZorvikMainUi.h"

#include "app/DropController.h"
#include "app/CopiesDialogUi.h"
#include "app/CopySettings.h"
#include "app/DropJob.h"
#include "app/FormatPreview.h"
#include "app/OutcomeTextUi.h"
#include "app/SettingsPlace.h"
#include "app/SourceLoading.h"
#include "app/StatusLineUi.h"
#include "app/TranslationsUi.h"
#include "app/WindowFiltersUi.h"
#include "app/ZorvikMain.h"
#include "formats/FontFaces.h"
#include "formats/FormatRendering.h"
#include "formats/FormatSettings.h"
#include "formats/OutputFormat.h"
#include "formats/ZorvikFrame.h"
#include "app/ZorvikFrameUi.h"
#include "platform/SpecialFolders.h"
#include "platform/Cursor.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/SysUtils.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QShowEvent>
#include <QStringList>
#include <optional>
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
    for (TZKFormatFrameUi* frame : Frames())
        frame->SetPreviewSource([this] { return PreviewSource{lastDropped_, Formats()}; });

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
    copies_ = new CopiesOption(
        this, [this](const CopyChoice& choice) { drops_->SetCopies(choice); }, [this] { return Formats(); });
    addActions({addPictures, addFolder, copies_->Action()});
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
    // Every panel in the window's language before the file is read, so that
    // nothing the file holds leaves a panel in the design's French.
    for (TZKFormatFrameUi* frame : frames)
        SetInterfaceTexts(frame->Model(), TranslatePanelText);
    ReadSettings(frames);
    for (TZKFormatFrameUi* frame : frames)
        frame->RefreshFromModel();
}

// A panel whose section cannot be read keeps what was applied before the
// error, and the panels after it are read all the same: one box says what
// failed, with the file, section and key, and the status line what was
// taken for another value.
void TZKMainForm::ReadSettings(const std::vector<TZKFormatFrameUi*>& frames)
{
    std::optional<TMemIniFile> settings;
    try {
        settings.emplace(settingsFileName_);
    } catch (const std::exception& error) {
        ShowError(error);  // the panels keep their design values
        return;
    }
    copies_->Read(*settings);
    const QString file = QFile::decodeName(settingsFileName_.c_str());
    QStringList errors;
    std::vector<SettingsWarning> warnings;
    for (TZKFormatFrameUi* frame : frames) {
        TZKFormatFrame& model = frame->Model();
        try {
            LoadFormatSettings(model, *settings);
        } catch (const std::exception& error) {
            // The colour is the one value whose reading raises.
            errors << tr("%1, section [%2], key %3: %4")
                          .arg(file, QString::fromStdString(model.Name()), QStringLiteral("Color"),
                               QString::fromUtf8(error.what()));
            model.ClearModified();  // its section is rewritten only if the user changes the panel
        }
        const std::vector<SettingsWarning> found = SectionWarnings(*settings, model.Name());
        warnings.insert(warnings.end(), found.begin(), found.end());
    }
    const std::vector<SettingsWarning> copies = CopyWarnings(*settings);
    warnings.insert(warnings.end(), copies.begin(), copies.end());
    if (!errors.isEmpty())
        hooks_.errorBox(errors.join(QLatin1Char('\n')).toStdString());
    if (warnings.empty())
        return;
    QString text = SettingsWarningMessage(file, warnings.front());
    if (warnings.size() > 1)
        text = tr("%1 warnings: ").arg(warnings.size()) + text;
    QString details;
    for (const SettingsWarning& warning : warnings)
        details +=
            (details.isEmpty() ? QString() : QStringLiteral("\n")) + SettingsWarningMessage(file, warning);
    statusLine_->ShowResult(text, details, QString());
}

QString TZKMainForm::SettingsWarningMessage(const QString& file, const SettingsWarning& warning)
{
    QString value = QStringLiteral("%1: [%2] %3=%4")
                        .arg(file, QString::fromStdString(warning.section),
                             QString::fromStdString(warning.key), QString::fromStdString(warning.value));
    switch (warning.kind) {
    case SettingsWarning::Kind::UnknownValue:
        return tr("%1 is not a known value: %2 is used").arg(value, QString::fromStdString(warning.used));
    case SettingsWarning::Kind::NotASize: return tr("%1 is not a size: no size limit is used").arg(value);
    case SettingsWarning::Kind::QualityAbove100: return tr("%1 is above 100: 100 is used").arg(value);
    case SettingsWarning::Kind::QualityNotANumber:
        return tr("%1 is not a quality from 0 to 100: the default quality is used").arg(value);
    case SettingsWarning::Kind::WidthNotANumber:
        return tr("%1 is not a width from 1 to %2: the format writes nothing").arg(value).arg(MaxLongSide);
    case SettingsWarning::Kind::FloorNotAQuality:
        return tr("%1 is not a quality from 1 to 100: no lowest quality is used").arg(value);
    case SettingsWarning::Kind::FolderNotAbsolute:
        return tr("%1 is not a full path: the copies are written beside their pictures").arg(value);
    case SettingsWarning::Kind::NameNotAPattern:
        return tr("%1 is not a name pattern that can be used: the copies keep their usual names").arg(value);
    }
    return value;
}

void TZKMainForm::FormClose()
{
    TMemIniFile settings(settingsFileName_);  // as the file stands now: other copies may have written it
    bool saved = copies_->Save(settings);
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
    copies_->SetTexts();
    for (QAction* action : actions()) {
        if (action == copies_->Action())
            continue;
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

void TZKMainForm::OpenFiles(std::vector<std::string> paths)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (!paths.empty())
        WMDropFiles(std::move(paths));
}

void TZKMainForm::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addActions(actions());
    menu.exec(event->globalPos());
}

void TZKMainForm::WMDropFiles(std::vector<std::string> paths)
{
    lastDropped_ = PreviewPicture(paths, std::move(lastDropped_));
    drops_->Queue(std::move(paths));
}

bool TZKMainForm::EscapePressed(bool inWindow)
{
    if (!drops_->Busy() || !(inWindow || drops_->MessageShowing()))
        return false;
    drops_->Stop();
    return inWindow;  // a box's Esc still closes the box
}

void TZKMainForm::DropStarted()
{
    // Taken with the formats the drop runs with, as they stand now.
    idleFormats_ = IdleFormatNotes(FrameModels());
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
    const auto [text, details] = DropEndText(result, formatsWrite, idleFormats_);
    statusLine_->ShowResult(text, details, QFile::decodeName(result.lastOutputFolder.c_str()));
    if (result.error.Failed())
        hooks_.errorBox(ErrorMessage(result.error).toStdString());
}

void TZKMainForm::DropStatusClick(const QString& folder) { hooks_.openUrl(QUrl::fromLocalFile(folder)); }

QString TZKMainForm::WalkingText(int found) { return tr("Looking for pictures: %1 found").arg(found); }

QStringList TZKMainForm::IdleFormatNotes(const std::vector<const TZKFormatFrame*>& frames)
{
    QStringList notes;
    for (const TZKFormatFrame* frame : frames) {
        if (!frame->Enabled() || frame->Format().Produces())
            continue;
        const QString name = QString::fromStdString(frame->Name());
        const std::string& width = frame->Width().Text;
        const int32_t typed = StrToIntDef(width, -1);
        if (width.empty())
            notes << tr("%1: no width").arg(name);
        else if (typed > MaxLongSide)
            notes << tr("%1: width is above %2").arg(name).arg(MaxLongSide);
        else if (frame->LongSide() < 0)
            notes << tr("%1: width is not a number").arg(name);
        else
            notes << tr("%1: width is %2").arg(name).arg(frame->LongSide());
    }
    return notes;
}

// For a while after a drop, the line at the bottom says what it wrote, or
// what went wrong without stopping it. The first warning says what the others
// are like; all of them show when the pointer rests on it, else the folder of
// the copies does. A sub-folder that could not be made comes first, with the
// system's reason; a ticked format that wrote nothing is said after the count.
std::pair<QString, QString> TZKMainForm::DropEndText(const DropResult& result, bool formatsWrite,
                                                     const QStringList& idleFormats)
{
    QStringList problems;
    for (const auto& [folder, reason] : result.folderFailures)
        problems << (reason.empty() ? tr("Could not make %1").arg(QFile::decodeName(folder.c_str()))
                                    : tr("Could not make %1: %2")
                                          .arg(QFile::decodeName(folder.c_str()),
                                               QString::fromLocal8Bit(reason.c_str())));
    for (const FileWarning& warning : result.warnings)
        problems << WarningMessage(warning);
    QString text;
    QString details;
    bool countWritten = false;
    if (!problems.isEmpty()) {
        text = problems.front();
        if (problems.size() > 1)
            text = tr("%1 warnings: ").arg(problems.size()) + text;
        details = problems.join(QLatin1Char('\n'));
    } else if (result.stopped) {
        text = tr("Stopped at %1 / %2").arg(result.done).arg(result.files);
    } else if (!formatsWrite && idleFormats.isEmpty()) {
        // The first start has every format unticked: say how to begin.
        text = tr("Tick a format and give it a width");
        details = tr("No format is ticked: nothing written");
    } else if (!formatsWrite) {
        text = idleFormats.join(QStringLiteral("; "));
        details = idleFormats.join(QLatin1Char('\n'));
    } else {
        // The singular and plural forms of each language are its translation's.
        text = tr("%n copies written", nullptr, result.outputs);
        if (result.looks.copies > 0)
            text += QStringLiteral(", ") + StatusLineUi::AverageQualityText(result.looks);
        countWritten = true;
        if (!idleFormats.isEmpty()) {
            text += QStringLiteral("; ") + idleFormats.join(QStringLiteral("; "));
            details = idleFormats.join(QLatin1Char('\n'));  // the line may cut them
        }
    }
    // Where the copies are, under what the count's line says.
    if (!result.lastOutputFolder.empty() && (details.isEmpty() || countWritten))
        details += (details.isEmpty() ? QString() : QStringLiteral("\n")) +
                   QFile::decodeName(result.lastOutputFolder.c_str());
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
