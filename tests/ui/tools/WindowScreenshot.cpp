// Saves a picture of the main window as the program shows it, for the
// documentation. Run it on a real display (or Xvfb): zorvik_window_screenshot
// <out.png>. The language follows the locale, as in the program.
#include "app/ZorvikMainUi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out.png>\n", argv[0]);
        return 2;
    }
    zorvik::SetUpApplication();
    zorvik::TZKMainForm window;
    window.move(0, 0);
    window.show();

    // Let the display map and paint the window before it is grabbed.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1500) {
        QApplication::processEvents();
        QThread::msleep(20);
    }

    const QRect frame = window.frameGeometry();
    QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (shot.isNull())
        shot = window.grab();
    if (!shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
