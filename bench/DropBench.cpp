// A drop on the real window, timed as a whole process against zorvik-batch
// doing the same job: the window is built and shown (offscreen unless a
// display is named), the files given are dropped on it through its drop
// handler, and the program ends when the window is idle again.
//
//   zorvik_bench_drop [-j N] FILE...
//
// The formats are those of bench/compare.sh: S 160, N 640, B 1024, quality
// 90, no corners, no caption, set in a settings file of its own. Exit status
// 1 when the window showed an error.
#include "app/ProgramMemory.h"
#include "app/ZorvikMainUi.h"
#include "imaging/ZorvikProcs.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const Settings =
    "[S]\r\nEnabled=1\r\nCorners=0\r\nWidth=160\r\nJpegQuality=90\r\nCopyright=\r\nColor=clWhite\r\n\r\n"
    "[N]\r\nEnabled=1\r\nCorners=0\r\nWidth=640\r\nJpegQuality=90\r\nCopyright=\r\nColor=clWhite\r\n\r\n"
    "[B]\r\nEnabled=1\r\nCorners=0\r\nWidth=1024\r\nJpegQuality=90\r\nCopyright=\r\nColor=clWhite\r\n\r\n";

// The settings the window reads, in a configuration folder of its own.
bool WriteSettings(const QTemporaryDir& config)
{
    if (!QDir().mkpath(config.filePath(QStringLiteral("BrellixInfo"))))
        return false;
    QFile file(config.filePath(QStringLiteral("BrellixInfo/zorvik_bench_drop.ini")));
    return file.open(QIODevice::WriteOnly) &&
           file.write(Settings) == static_cast<qint64>(std::strlen(Settings));
}

}  // namespace

int main(int argc, char* argv[])
{
    zorvik::PrepareProgramMemory();
    int threads = 0;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "-j" && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else
            files.emplace_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: zorvik_bench_drop [-j N] FILE...\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    int status = 0;
    {
        int qtArgc = 1;
        char* qtArgv[] = {argv[0], nullptr};
        QApplication app(qtArgc, qtArgv);
        QTemporaryDir config;
        if (!config.isValid() || !WriteSettings(config)) {
            std::fprintf(stderr, "zorvik_bench_drop: cannot write the settings\n");
            return 1;
        }
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        zorvik::SetUpApplication();

        zorvik::TZKMainFormHooks hooks = zorvik::DesktopHooks();
        const auto report = [&status](const std::string& text) {
            std::fprintf(stderr, "zorvik_bench_drop: %s\n", text.c_str());
            status = 1;
        };
        hooks.errorBox = report;
        hooks.messageBox = [&report](const std::string& text, const std::function<void()>& answered) {
            report(text);
            answered();
        };
        zorvik::TZKMainForm window(hooks);
        if (threads > 0)
            window.SetDropThreads(threads);
        window.show();

        QList<QUrl> urls;
        for (const std::string& file : files)
            urls.append(QUrl::fromLocalFile(QFile::decodeName(file.c_str())));
        QMimeData mime;
        mime.setUrls(urls);
        // As a drag ends on the window: it enters, then drops.
        const QPoint at(3, 300);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        if (!drop.isAccepted()) {
            std::fprintf(stderr, "zorvik_bench_drop: the window refused the drop\n");
            return 1;
        }

        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (!window.Busy())
                loop.quit();
        });
        tick.start(2);
        loop.exec();
    }
    zorvik::FreeWeightTables();
    return status;
}
