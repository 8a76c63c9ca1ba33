// The typefaces the panel and the caption are designed with. Where the system
// lacks them, the free look-alikes of Debian's fonts-wine are registered with
// the application once; where those are missing too, a sans face stands in.
//
// Every function here needs a QGuiApplication to exist and may be called from
// any thread.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <memory>

namespace zorvik {

// "Tahoma" when it is available, else the family of the default sans face.
QString TahomaFamily();

// The caption's families: TahomaFamily first, then the broad faces of
// Debian's fonts-noto-core and fonts-noto-cjk that are installed (Latin,
// Greek and Cyrillic, then CJK in the locale's forms, Arabic, Hebrew,
// Devanagari, Thai...), which give each letter Tahoma lacks, glyph by glyph.
QStringList CaptionFamilies();

// The primary screen's logical pixels per inch, as the desktop scales it (96
// at 100%, 144 at 150%); 96 without a screen. Call it on the thread of the
// application object.
double DisplayPixelsPerInch();

// The application object fonts need (a QGuiApplication), with the captions
// set to the display's pixels per inch, as the window's are.
std::unique_ptr<QCoreApplication> MakeCaptionApplication(int& argc, char** argv);

// "MS Sans Serif" when it is available, else the family of the default sans
// face. A face of bitmaps alone (as fonts-wine's is: 13, 16 and 20 pixels)
// stands aside when the screen scales its pixels, where it would be drawn
// at its small sizes.
QString MsSansSerifFamily();

}  // namespace zorvik
