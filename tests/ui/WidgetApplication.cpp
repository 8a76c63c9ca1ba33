// Widgets need the application object.
#include "QtTestApplication.h"

#include <QApplication>

[[maybe_unused]] static ::testing::Environment* const environment =
    zorvik::test::RegisterQtApplication<QApplication>();
