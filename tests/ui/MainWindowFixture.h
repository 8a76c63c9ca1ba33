// A main window with its own configuration folder, the boxes it shows
// recorded instead of opened, and drops sent as real drag-and-drop events.
#pragma once

#include "TestSupport.h"
#include "app/ZorvikMainUi.h"
#include "formats/ZorvikFrame.h"
#include "formats/ZorvikFrameUi.h"

#include <QByteArray>
#include <QLocale>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zorvik::test {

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
        hooks.messageBox = [this](const std::string& text) { messages.push_back(text); };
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

    // A drag over the window and its drop, as a file manager sends them.
    // Returns whether the window took the drop.
    bool Drop(TZKMainForm& window, const std::vector<std::string>& paths);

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
