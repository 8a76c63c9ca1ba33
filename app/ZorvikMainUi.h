// The main window: the instructions, the three format panels S, N and B, and
// the credit line. It chooses the interface language when first shown, keeps
// the settings file in the user's configuration folder, and hands every file
// dropped on it to the per-file pipeline.
#pragma once

#include <QLocale>
#include <QUrl>
#include <QWidget>
#include <exception>
#include <functional>
#include <string>
#include <vector>

class QLabel;

namespace zorvik {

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
    // Opens an address in the default browser.
    std::function<void(const QUrl& url)> openUrl;
};

// QMessageBox, QLocale::system() and QDesktopServices::openUrl.
TZKMainFormHooks DesktopHooks();

// Everything but French gets the English interface.
bool UseEnglishFor(const QLocale& locale);

// The settings file's name for a program at `programPath`: its file name with
// the extension (from the last '.' of the name) replaced by ".ini", or ".ini"
// appended when it has none.
std::string SettingsFileTitle(const std::string& programPath);

// The program's path as it was started: the executable's folder and the name
// it was started under (`invokedAs`, the first command-line word), so that a
// link under another name, like a copy, keeps settings of its own. The
// executable's own path when that word has no file name.
std::string StartedProgramPath(const std::string& executable, const std::string& invokedAs);

// The credit line under the panels: the product and its home page.
QString CreditText();

// Shows the screen cursor the core library asks for: the wait cursor for
// crHourGlass, and no override at all for crDefault.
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

    // The full path of the settings file, fixed at creation.
    const std::string& SettingsFileName() const { return settingsFileName_; }
    // Set when the window is first shown.
    bool UseEnglish() const { return useEnglish_; }

    // The window's own format panels, in creation order.
    std::vector<TZKFormatFrameUi*> Frames() const;

    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }

    // One file through every format; errors propagate.
    void ProcessDroppedFile(const std::string& fileName);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void Label2Click();
    void DropFiles(const std::vector<std::string>& fileNames);
    std::vector<const TZKFormatFrame*> FrameModels() const;
    // Runs an event's handler; an error that reaches its top is shown in the
    // error box, as Qt lets no exception through its event loop.
    void Guarded(const std::function<void()>& handler) const;
    void ShowError(const std::exception& error) const;

    TZKMainFormHooks hooks_;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    std::string settingsFileName_;
    bool useEnglish_ = false;
    bool shown_ = false;
};

}  // namespace zorvik
