// The desktop program. Qt sees only the program's name, so that none of its
// own options (-reverse, -qwindowtitle ...) change the window; every other
// argument is a file to process as a drop of it (beyond the original
// design, whose program read no command line), which is how file managers
// open files with it. A window already open on the same display takes them
// instead, and this start ends.
#include "app/DesktopSession.h"
#include "app/ProgramMemory.h"
#include "app/SingleInstance.h"
#include "app/ZorvikMainUi.h"
#include "imaging/ZorvikProcs.h"

#include <QApplication>
#include <QIcon>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// Where this user's window on this display listens; empty, with a word on
// the error output, when the runtime folder is not safe for it: this window
// then takes no files from later starts.
std::string OwnSocketPath()
{
    const std::string display = zorvik::DisplayKey(QGuiApplication::platformName().toStdString(),
                                                   std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    std::string why;
    std::string path = zorvik::InstanceSocketPath(std::getenv("XDG_RUNTIME_DIR"), getuid(), display, &why);
    if (path.empty())
        std::fprintf(stderr, "zorvik: %s: every start opens a window of its own\n", why.c_str());
    return path;
}

}  // namespace

int main(int argc, char* argv[])
{
    zorvik::PrepareProgramMemory();
    // On a Wayland desktop the window can stay above the file manager only
    // through XWayland.
    if (const std::string platform = zorvik::PlatformForStayingOnTop(zorvik::CurrentSessionEnvironment());
        !platform.empty())
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platform));
    const std::vector<std::string> files = zorvik::CommandLineFiles(
        std::vector<std::string>(argv + std::min(argc, 1), argv + argc), CurrentFolder());
    int result = 0;
    {
        int qtArgc = argc > 0 ? 1 : 0;
        char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
        QApplication app(qtArgc, qtArgv);
        zorvik::InstanceStart instance;
        if (const std::string socketPath = OwnSocketPath(); !socketPath.empty())
            instance = zorvik::StartInstance(socketPath, files);
        if (instance.handedOver)
            return 0;
        if (!instance.error.empty())
            std::fprintf(stderr, "zorvik: %s\n", instance.error.c_str());
        if (instance.failed)
            return 1;
        zorvik::SetUpApplication();
        // The icon is built in (cmake/Install.cmake), so that it shows from
        // the build folder too; the desktop file name lets docks group the
        // window with its menu entry.
        QIcon icon;
        for (const int size : {48, 128, 256})
            icon.addFile(QStringLiteral(":/icons/zorvik-%1.png").arg(size), QSize(size, size));
        QApplication::setWindowIcon(icon);
        QGuiApplication::setDesktopFileName(QStringLiteral(ZORVIK_APP_ID));
        zorvik::TZKMainForm window;
        window.show();
        if (instance.server)
            QObject::connect(instance.server.get(), &zorvik::InstanceServer::opened, &window,
                             [&window](const std::vector<std::string>& paths) { window.OpenFiles(paths); });
        if (!files.empty())
            window.OpenFiles(files);
        result = QApplication::exec();
    }
    zorvik::FreeWeightTables();
    return result;
}
