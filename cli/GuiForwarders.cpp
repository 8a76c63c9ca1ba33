// zorvik-batch's own definitions of the functions that need Qt's picture
// library (cli/GuiModule.h): each opens the module on its first call and
// calls the module's. Linked into the program ahead of the libraries, they
// keep the linker from taking those functions' own files, and with them Qt's
// picture library, into the program.
#include "cli/GuiModule.h"
#include "codecs/Metafile.h"
#include "formats/ColourNames.h"
#include "formats/FontFaces.h"
#include "formats/FormatRendering.h"

namespace zorvik {

// Metafiles are read by the program itself: only bitmaps and icons need Qt.
Bitmap LoadPictureOverWhite(const std::string& fileName, PictureKind kind)
{
    if (kind == PictureKind::Emf || kind == PictureKind::Wmf)
        return LoadMetafile(fileName, kind == PictureKind::Emf ? MetafileKind::Emf : MetafileKind::Wmf);
    return Gui("Reading BMP and ICO pictures").loadPictureOverWhite(fileName, kind);
}

std::optional<DecodeCost> PictureDecodeCost(const std::string& fileName, PictureKind kind)
{
    if (kind == PictureKind::Emf || kind == PictureKind::Wmf)
        return MetafileDecodeCost(fileName, kind == PictureKind::Emf ? MetafileKind::Emf : MetafileKind::Wmf);
    return Gui("Reading BMP and ICO pictures").pictureDecodeCost(fileName, kind);
}

ProfiledPicture LoadPhotoOverWhite(const std::string& fileName, PhotoKind kind, bool autoOrient)
{
    return Gui("Reading PNG, GIF, TIFF and WebP pictures").loadPhotoOverWhite(fileName, kind, autoOrient);
}

std::optional<DecodeCost> PhotoDecodeCost(const std::string& fileName, PhotoKind kind)
{
    return Gui("Reading PNG, GIF, TIFF and WebP pictures").photoDecodeCost(fileName, kind);
}

double CaptionRight(const std::string& text, int32_t pictureHeight)
{
    return Gui("Drawing captions").captionRight(text, pictureHeight);
}

void DrawCopyrightText(Bitmap& bitmap, const std::string& text, int32_t pictureHeight)
{
    // Every copy comes here, with or without a caption: one without draws
    // nothing and needs no module.
    if (text.empty() || bitmap.Empty())
        return;
    Gui("Drawing captions").drawCopyrightText(bitmap, text, pictureHeight);
}

std::optional<TColor> CssColourName(std::string_view name)
{
    return Gui("Reading colour names").cssColourName(name);
}

std::unique_ptr<QCoreApplication> MakeCaptionApplication(int& argc, char** argv)
{
    return Gui("Drawing captions").makeCaptionApplication(argc, argv);
}

}  // namespace zorvik
