// Fonts and text drawing need the application object.
#include "QtTestApplication.h"

#include <QGuiApplication>

[[maybe_unused]] static ::testing::Environment* const environment =
    zorvik::test::RegisterQtApplication<QGuiApplication>();
