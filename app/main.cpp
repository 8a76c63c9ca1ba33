// The desktop program. It reads no command line: Qt sees only the program's
// name, so that none of its own options (-reverse, -qwindowtitle ...) change
// the window.
#include "app/DesktopSession.h"
#include "app/ProgramMemory.h"
#include "app/ZorvikMainUi.h"
#include "imaging/ZorvikProcs.h"

#include <QApplication>
#include <QIcon>

#include <string>

int main(int argc, char* argv[])
{
    zorvik::PrepareProgramMemory();
    // On a Wayland desktop the window can stay above the file manager only
    // through XWayland.
    if (const std::string platform = zorvik::PlatformForStayingOnTop(zorvik::CurrentSessionEnvironment());
        !platform.empty())
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platform));
    int result = 0;
    {
        int qtArgc = argc > 0 ? 1 : 0;
        char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
        QApplication app(qtArgc, qtArgv);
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
        result = QApplication::exec();
    }
    zorvik::FreeWeightTables();
    return result;
}
