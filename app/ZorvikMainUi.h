// The main window: the instructions, the three format panels S, N and B, and
// the credit line. It chooses the interface language (the translation of
// hooks.systemLocale's) when first shown, keeps
// the settings file in the user's configuration folder, and hands the files
// and folders dropped anywhere on it to a DropJob, one drop after another,
// showing how far it is.
#pragma once

#include <QLocale>
#include <QUrl>
#include <QWidget>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QTimer;

namespace zorvik {

class DropJob;
struct DropResult;
class TZKFormatFrame;
class TZKFormatFrameUi;

// The application's title: the caption of its error box.
inline constexpr const char* ApplicationTitle = "Zorvik";

// What the window asks of the desktop. Tests replace these so that no modal
// box blocks them and no browser opens.
struct TZKMainFormHooks {
    // The error box: title "Zorvik", error icon, OK, the error's text.
    std::function<void(const std::string& text)> errorBox;
    // The sub-folder message: no icon, OK, no title of its own.
    std::function<void(const std::string& text)> messageBox;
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
    QProgressBar* DropProgress() const { return dropProgress_; }
    // In place of the credit line: how many pictures a dropped folder's walk
    // has found, and after a drop what went wrong without stopping it (a
    // copy written from a picture that is not whole) for a while.
    QLabel* DropStatus() const { return dropStatus_; }

    // Threads a drop's files run on: every core unless set.
    void SetDropThreads(int threads) { dropThreads_ = threads; }
    // Whether a drop is waiting, running, or has a box or its end still to
    // show: the window is idle when not.
    bool Busy() const;

    // "Add pictures…" (Ctrl+O) and "Add a folder…" (Ctrl+Shift+O), also in
    // the window's context menu: what the file dialog gives is processed as
    // a drop of it.
    void AddPictures(bool folder);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void Label2Click();
    void SetActionTexts();
    // A drag or drop event carrying local files is answered (and a drop
    // queued) here, wherever on the window it happens; false for any other.
    bool TakeDrag(QEvent* event);
    void QueueDrop(std::vector<std::string> paths);
    void StartNextDrop();
    void StopDrops();
    void ShowDropProgress(int done, int total);
    void ShowWalking(int found);
    void ShowStatus(const QString& text, const QString& details);
    void HideStatus();
    void DropFinished(const DropResult& result);
    void ShowDropEnd(const DropResult& result);
    void DropStatusClick();
    void ShowMessage(const std::string& text);
    // Runs `action` on the user-interface thread, unless another drop has
    // begun since drop `id`.
    void PostFromDrop(unsigned id, std::function<void()> action);
    std::vector<const TZKFormatFrame*> FrameModels() const;
    // Runs an event's handler; an error that reaches its top is shown in the
    // error box, as Qt lets no exception through its event loop.
    void Guarded(const std::function<void()>& handler) const;
    void ShowError(const std::exception& error) const;

    TZKMainFormHooks hooks_;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QProgressBar* dropProgress_ = nullptr;
    QLabel* dropStatus_ = nullptr;
    QTimer* statusTimer_ = nullptr;
    std::string settingsFileName_;
    bool useEnglish_ = false;
    bool shown_ = false;

    int dropThreads_;
    bool dropProduces_ = false;     // some format of the drop running writes copies
    std::string lastOutputFolder_;  // opened by a click on the status after a drop
    std::deque<std::vector<std::string>> waitingDrops_;
    std::unique_ptr<DropJob> drop_;
    unsigned dropId_ = 0;  // of the drop running, or the last one
    std::deque<std::string> waitingMessages_;
    bool showingMessage_ = false;
    std::unique_ptr<DropResult> finishAfterMessages_;  // a drop's end, held while its boxes show
};

}  // namespace zorvik
