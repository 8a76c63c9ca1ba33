// The module's table of cli/GuiModule.h: built into libzorvik_gui.so alone,
// where the functions it names are the module's own.
#include "cli/GuiModule.h"
#include "formats/ColourNames.h"
#include "formats/FontFaces.h"
#include "formats/FormatRendering.h"

extern "C" __attribute__((visibility("default"))) const zorvik::GuiParts* zorvik_gui_parts()
{
    using namespace zorvik;
    static const GuiParts parts = {
        sizeof(GuiParts),
        &LoadPictureOverWhite,
        &LoadPhotoOverWhite,
        &PhotoDecodeCost,
        &PictureDecodeCost,
        &CaptionRight,
        static_cast<void (*)(Bitmap&, const std::string&, int32_t)>(&DrawCopyrightText),
        &CssColourName,
        &MakeCaptionApplication,
    };
    return &parts;
}
