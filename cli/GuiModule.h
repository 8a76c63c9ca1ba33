// zorvik-batch leaves Qt's picture library out of its start, and with it the
// display's, the fonts' and OpenGL's libraries that it loads: a run over
// JPEGs needs none of them, and loading them was most of such a run's time.
// What needs it (the readers of BMP, ICO, PNG, GIF, TIFF and WebP pictures,
// the caption's drawing and the application object its fonts need, the
// colour names) is built a second time as a module, libzorvik_gui.so, which
// the program opens on first use. The program's own definitions of those
// functions (cli/GuiForwarders.cpp) call the module's through this table; the
// window and the tests link the functions themselves.
#pragma once

#include "codecs/DecodeCost.h"
#include "codecs/Picture.h"
#include "platform/Bitmap.h"
#include "platform/Colors.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zorvik {

struct GuiParts {
    // sizeof(GuiParts) as the module was built: a module of another build
    // is refused rather than called through a table of another shape.
    std::size_t size;
    Bitmap (*loadPictureOverWhite)(const std::string& fileName, PictureKind kind);
    ProfiledPicture (*loadPhotoOverWhite)(const std::string& fileName, PhotoKind kind, bool autoOrient);
    std::optional<DecodeCost> (*photoDecodeCost)(const std::string& fileName, PhotoKind kind);
    std::optional<DecodeCost> (*pictureDecodeCost)(const std::string& fileName, PictureKind kind);
    double (*captionRight)(const std::string& text, int32_t pictureHeight);
    void (*drawCopyrightText)(Bitmap& bitmap, const std::string& text, int32_t pictureHeight);
    std::optional<TColor> (*cssColourName)(std::string_view name);
    std::unique_ptr<QCoreApplication> (*makeCaptionApplication)(int& argc, char** argv);
};

// The module's table, the module opened on the first call; `purpose` says in
// the error what it was needed for when it cannot be opened, which names the
// file. A failed open is tried again by the next call.
const GuiParts& Gui(const char* purpose);

}  // namespace zorvik

// The module's one entry point.
extern "C" const zorvik::GuiParts* zorvik_gui_parts();
