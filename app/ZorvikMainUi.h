// The main window: the instructions, the three format panels S, N and B, and
// the credit line. It chooses the interface language (the translation of
// hooks.systemLocale's) when first shown, keeps
// the settings file in the user's configuration folder, and hands the files
// and folders dropped anywhere on it to its DropController, which runs them
// one drop after another; the line at the bottom (StatusLineUi) shows how far
// a drop is and what it did.
#pragma once

#include <QLocale>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QProgressBar;

namespace zorvik {

class CopiesOption;
class DropController;
struct DropResult;
struct OutputFormat;
struct SettingsWarning;
class StatusLineUi;
class TZKFormatFrame;
class TZKFormatFrameUi;

// The application's title: the caption of its error box.
inline constexpr const char* ApplicationTitle = "Zorvik";

// What the window asks of the desktop. Tests replace these so that no modal
// box blocks them and no browser opens.
struct TZKMainFormHooks {
    // The error box: title "Zorvik", error icon, OK, the error's text.
    std::function<void(const std::string& text)> errorBox;
    // The sub-folder message: no icon, OK, no title of its own. It does not
    // hold the window up: `answered` is called once the user has closed it.
    std::function<void(const std::string& text, std::function<void()> answered)> messageBox;
    // The locale whose language chooses the interface's.
    std::function<QLocale()> systemLocale;
    // Opens an address in the default browser, or a folder in the file manager.
    std::function<void(const QUrl& url)> openUrl;
    // The platform's file dialog: pictures (or one folder) to process as a
    // drop of them; none when it was cancelled.
    std::function<std::vector<std::string>(bool folder)> choosePictures;
};

// QMessageBox, QLocale::system() and QDesktopServices::openUrl.
TZKMainFormHooks DesktopHooks();

// Every language but French leaves the design's French texts (for English,
// or the translation of the locale's language).
bool UseEnglishFor(const QLocale& locale);

// The credit line under the panels: the product and its home page.
QString CreditText();

// Shows the screen cursor the core library asks for: the wait cursor for
// crHourGlass, and no override at all for crDefault. Calls from other threads
// than the user interface's (a drop's files) are left out: the window stays
// responsive then and shows its own progress.
void ShowScreenCursor(int cursor);

// Names the application, sets its widget style and installs ShowScreenCursor.
// Needs the QApplication to exist.
void SetUpApplication();

class TZKMainForm : public QWidget {
    Q_OBJECT
public:
    // Builds the window (Label1, Label2, S, N, B, in that order) and runs
    // FormCreate, whose error, if any, goes to `hooks.errorBox`.
    explicit TZKMainForm(TZKMainFormHooks hooks = DesktopHooks(), QWidget* parent = nullptr);
    // Stops a drop in progress once its files in flight are done.
    ~TZKMainForm() override;

    // The full path of the settings file, fixed at creation.
    const std::string& SettingsFileName() const { return settingsFileName_; }
    // Set when the window is first shown: the interface is not French.
    bool UseEnglish() const { return useEnglish_; }

    // The window's own format panels, in creation order.
    std::vector<TZKFormatFrameUi*> Frames() const;

    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    // Files done of the drop's total, shown in place of the credit line
    // while a drop of more than one file runs.
    QProgressBar* DropProgress() const;
    // In place of the credit line: how many pictures a dropped folder's walk
    // has found, and after a drop what it wrote, or what went wrong without
    // stopping it (a copy written from a picture that is not whole), for a
    // while.
    QLabel* DropStatus() const;
    StatusLineUi* StatusLine() const { return statusLine_; }

    // Threads a drop's files run on: every core unless set.
    void SetDropThreads(int threads);
    // Whether a drop is waiting, running, or has a box or its end still to
    // show: the window is idle when not.
    bool Busy() const;

    // "Add pictures…" (Ctrl+O) and "Add a folder…" (Ctrl+Shift+O), also in
    // the window's context menu: what the file dialog gives is processed as
    // a drop of it.
    void AddPictures(bool folder);
    // Files given to the program (on its command line, or by a later start
    // on the same display): the window comes forward and processes them as
    // a drop of them; with none it only comes forward.
    void OpenFiles(std::vector<std::string> paths);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void ReadSettings(const std::vector<TZKFormatFrameUi*>& frames);
    static QString SettingsWarningMessage(const QString& file, const SettingsWarning& warning);
    void Label2Click();
    void SetActionTexts();
    // The files and folders of one drop on the window (or chosen through
    // "Add pictures…"), in their order: processed after the drops before it.
    void WMDropFiles(std::vector<std::string> paths);
    // Esc stops a drop when pressed in the window, or anywhere while its box
    // shows; whether the key is used up.
    bool EscapePressed(bool inWindow);
    void DropStarted();
    void DropMessage(const std::string& text);
    void DropFinished(const DropResult& result, bool formatsWrite);
    void DropStatusClick(const QString& folder);
    // What the window says about a drop, all in one place.
    static QString WalkingText(int found);
    static std::pair<QString, QString> DropEndText(const DropResult& result, bool formatsWrite,
                                                   const QStringList& idleFormats);
    // The ticked formats that write nothing, each with why ("S: width is not
    // a number").
    static QStringList IdleFormatNotes(const std::vector<const TZKFormatFrame*>& frames);
    std::vector<const TZKFormatFrame*> FrameModels() const;
    // The panels' formats as they stand now, for the drop about to start.
    std::vector<OutputFormat> Formats() const;
    // Runs an event's handler; an error that reaches its top is shown in the
    // error box, as Qt lets no exception through its event loop.
    void Guarded(const std::function<void()>& handler) const;
    void ShowError(const std::exception& error) const;

    TZKMainFormHooks hooks_;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    StatusLineUi* statusLine_ = nullptr;
    std::string settingsFileName_;
    bool useEnglish_ = false;
    bool shown_ = false;
    QStringList idleFormats_;         // of the drop running or the last one
    CopiesOption* copies_ = nullptr;  // where the copies go and their names
    // Last, so that it goes first: a drop's thread reports to it.
    std::unique_ptr<DropController> drops_;
    std::string lastDropped_;  // the picture the options' preview shows
};

}  // namespace zorvik
