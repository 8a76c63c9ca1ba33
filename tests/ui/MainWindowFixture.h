// A main window with its own configuration folder, the boxes it shows
// recorded instead of opened, and drops sent as real drag-and-drop events.
#pragma once

#include "TestSupport.h"
#include "app/ZorvikMainUi.h"
#include "formats/ZorvikFrame.h"
#include "app/ZorvikFrameUi.h"

#include <QByteArray>
#include <QLocale>
#include <QPoint>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace zorvik::test {

struct FormatSetting {
    const char* name;
    bool enabled;
    const char* width;
};

// A settings file with these formats: no corners, no caption, quality 90.
std::string FormatSettingsText(std::initializer_list<FormatSetting> formats);

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hadConfigHome_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_.Path()));
    }
    void TearDown() override
    {
        if (hadConfigHome_)
            qputenv("XDG_CONFIG_HOME", savedConfigHome_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    TZKMainFormHooks RecordingHooks()
    {
        TZKMainFormHooks hooks;
        hooks.errorBox = [this](const std::string& text) { errors.push_back(text); };
        hooks.messageBox = [this](const std::string& text, const std::function<void()>& answered) {
            messages.push_back(text);
            answered();
        };
        hooks.systemLocale = [this] { return locale; };
        hooks.openUrl = [this](const QUrl& url) { opened.push_back(url); };
        return hooks;
    }

    // Created and shown, as the program does.
    std::unique_ptr<TZKMainForm> OpenWindow()
    {
        auto window = std::make_unique<TZKMainForm>(RecordingHooks());
        window->show();
        return window;
    }

    std::string ConfigFolder() const { return config_.Path(); }
    std::string SettingsFolder() const { return config_.Path("BrellixInfo"); }
    std::string SettingsPath() const { return SettingsFolder() + "/zorvik_tests_ui.ini"; }
    void WriteSettings(const std::string& text);

    // A picture file in the work folder (sub-folders are made); returns its path.
    // A JPEG of a gradient, or of one colour.
    std::string MakeJpeg(const std::string& name, int width, int height);
    std::string MakeJpeg(const std::string& name, int width, int height, QRgb colour);
    std::string MakeBmp(const std::string& name, int width, int height, QRgb colour);
    std::string WorkPath(const std::string& name = {}) const { return work_.Path(name); }

    // A drag over the window at `at` (the window's coordinates) and its drop,
    // offered as a file manager offers files (their URLs, and their paths as
    // plain text), each event sent where Qt sends it: to the widget under the
    // point that takes drops, or else the nearest of its parents that does.
    // Returns whether the drop was taken; its files are processed after.
    bool SendDrop(TZKMainForm& window, const std::vector<std::string>& paths, QPoint at = QPoint(135, 300));
    // SendDrop, then WaitUntilIdle.
    bool Drop(TZKMainForm& window, const std::vector<std::string>& paths, QPoint at = QPoint(135, 300));
    // Runs the event loop until the window has no drop waiting, running or
    // showing its end; false (and a test failure) after `seconds`.
    static bool WaitUntilIdle(const TZKMainForm& window, int seconds = 120);
    // Runs the event loop until `condition` holds; false (and a test
    // failure) after `seconds`.
    static bool WaitFor(const std::function<bool()>& condition, int seconds = 120);

    static TZKFormatFrameUi* Frame(const TZKMainForm& window, const std::string& name);

    QLocale locale{QLocale::French, QLocale::France};
    std::vector<std::string> errors;
    std::vector<std::string> messages;
    std::vector<QUrl> opened;

private:
    TempDir config_;
    TempDir work_;
    bool hadConfigHome_ = false;
    QByteArray savedConfigHome_;
};

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// The names in a folder, sorted.
QStringList FolderEntries(const std::string& folder);
// Width and height of a JPEG file, read from its header.
std::pair<int, int> JpegSize(const std::string& path);
// The colour at the centre of a JPEG file.
QColor JpegCentre(const std::string& path);

}  // namespace zorvik::test
