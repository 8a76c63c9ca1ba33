// zorvik-batch: the window's job on files and folders, from the command line.
#include "app/ProgramMemory.h"
#include "cli/BatchMain.h"
#include "formats/FontFaces.h"
#include "imaging/ZorvikProcs.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

// Qt's own log lines would mix into our output; only a fatal one is worth
// showing, just before Qt aborts.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "zorvik-batch: %s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char* argv[])
{
    zorvik::PrepareProgramMemory();
    const std::vector<std::string> args(argv + 1, argv + argc);

    // Captions need fonts, and fonts need the application object; without a
    // display it runs on the offscreen platform. It is made only for a run
    // that draws captions: it costs some megabytes and some start-up time,
    // and nothing else of the job uses it.
    // A display named but out of reach (a stale DISPLAY in a script or over
    // ssh) falls back to the offscreen platform instead of stopping Qt.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        if (std::getenv("WAYLAND_DISPLAY") != nullptr)
            ::setenv("QT_QPA_PLATFORM", "wayland;xcb;offscreen", 1);
        else if (std::getenv("DISPLAY") != nullptr)
            ::setenv("QT_QPA_PLATFORM", "xcb;offscreen", 1);
        else
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    qInstallMessageHandler(QuietMessages);

    // Qt takes some arguments (-platform, -display ...) for itself: it sees
    // only the program's name, and ours are parsed by us.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    int status = zorvik::ExitFailure;
    {
        std::unique_ptr<QCoreApplication> app;
        // With a display, captions take its pixels per inch, as the window's do.
        const auto makeApplication = [&] { app = zorvik::MakeCaptionApplication(qtArgc, qtArgv); };
        status = zorvik::RunBatch(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0, makeApplication);
    }
    zorvik::FreeWeightTables();
    return status;
}
