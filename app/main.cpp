// The desktop program. It reads no command line.
#include "app/ZorvikMainUi.h"
#include "imaging/ZorvikProcs.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    int result = 0;
    {
        QApplication app(argc, argv);
        zorvik::SetUpApplication();
        zorvik::TZKMainForm window;
        window.show();
        result = QApplication::exec();
    }
    zorvik::FreeWeightTables();
    return result;
}
