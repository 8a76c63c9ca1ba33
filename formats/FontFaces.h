// The typefaces the panel and the caption are designed with. Where the system
// lacks them, the free look-alikes of Debian's fonts-wine are registered with
// the application once; where those are missing too, a sans face stands in.
//
// Every function here needs a QGuiApplication to exist and may be called from
// any thread.
#pragma once

#include <QString>

namespace zorvik {

// "Tahoma" when it is available, else the family of the default sans face.
QString TahomaFamily();

// "MS Sans Serif" when it is available, else the family of the default sans
// face.
QString MsSansSerifFamily();

}  // namespace zorvik
