// The desktop program. It reads no command line: Qt sees only the program's
// name, so that none of its own options (-reverse, -qwindowtitle ...) change
// the window.
#include "app/ProgramMemory.h"
#include "app/ZorvikMainUi.h"
#include "imaging/ZorvikProcs.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    zorvik::PrepareProgramMemory();
    int result = 0;
    {
        int qtArgc = argc > 0 ? 1 : 0;
        char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
        QApplication app(qtArgc, qtArgv);
        zorvik::SetUpApplication();
        zorvik::TZKMainForm window;
        window.show();
        result = QApplication::exec();
    }
    zorvik::FreeWeightTables();
    return result;
}
