// The desktop program. It reads no command line.
#include "app/ZorvikMainUi.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zorvik");
    zorvik::TZKMainForm window;
    window.show();
    return QApplication::exec();
}
