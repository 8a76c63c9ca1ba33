// The picture loader for bitmaps, icons, enhanced metafiles and metafiles.
// The first byte picks the kind, the rest is the file. Every failure must be
// a zorvik::Exception that names the file; a picture must be 24-bit. Bitmaps
// and icons also go straight to our own readers, which the loader gives only
// the variants Qt cannot read.
#include "codecs/BmpReader.h"
#include "codecs/IcoReader.h"
#include "codecs/Metafile.h"
#include "codecs/Picture.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Errors.h"

#include <array>
#include <string>

namespace {

struct Kind {
    zorvik::PictureKind kind;
    const char* fileName;
};
constexpr std::array<Kind, 4> Kinds = {{{zorvik::PictureKind::Bmp, "fuzz.bmp"},
                                        {zorvik::PictureKind::Ico, "fuzz.ico"},
                                        {zorvik::PictureKind::Emf, "fuzz.emf"},
                                        {zorvik::PictureKind::Wmf, "fuzz.wmf"}}};

constexpr long long MaxFuzzedPixels = 1LL << 22;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zorvik::fuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace zorvik;
    if (size == 0)
        return 0;
    const Kind& kind = Kinds[data[0] % Kinds.size()];
    const bool metafile = kind.kind == PictureKind::Emf || kind.kind == PictureKind::Wmf;
    if (metafile &&
        fuzz::MetafileClaimsMoreThan(data + 1, size - 1, kind.kind == PictureKind::Emf, MaxFuzzedPixels))
        return 0;
    const std::string path = fuzz::ScratchPath(kind.fileName);
    if (kind.kind == PictureKind::Bmp || kind.kind == PictureKind::Ico) {
        try {
            const QImage image = kind.kind == PictureKind::Bmp ? ReadBitmapFile(path, data + 1, size - 1)
                                                               : ReadIconFile(path, data + 1, size - 1);
            fuzz::Require(!image.isNull(), "our reader gave no picture", path);
            fuzz::Require(
                Bitmap::ImageBytes(image.width(), image.height(), PixelFormat::pf24bit) <= MaxDecodedBytes,
                "picture above the decode bound", path);
        } catch (const Exception& e) {
            fuzz::Require(std::string(e.what()).rfind(path + ": ", 0) == 0, "error does not name the file",
                          e.what());
        }
    }
    fuzz::WriteScratch(path, data + 1, size - 1);
    try {
        const Bitmap bitmap = LoadPictureOverWhite(path, kind.kind);
        fuzz::Require(bitmap.GetPixelFormat() == PixelFormat::pf24bit, "picture not 24-bit", path);
        fuzz::Require(
            Bitmap::ImageBytes(bitmap.Width(), bitmap.Height(), PixelFormat::pf24bit) <= MaxDecodedBytes,
            "picture above the decode bound", path);
    } catch (const Exception& e) {
        fuzz::Require(std::string(e.what()).find(path) != std::string::npos, "error does not name the file",
                      e.what());
    }
    return 0;
}
