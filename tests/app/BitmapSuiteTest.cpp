// The BMP Suite files (and an icon) that other picture tools read, compared
// pixel by pixel with reference pictures made by ImageMagick (see
// tests/data/bmp-reference/README.md); and damaged files, which must be refused
// with an error that names them.
#include "TestSupport.h"
#include "codecs/Picture.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>
#include <QImage>
#include <cstdlib>

using namespace zorvik;

namespace {

// A name may climb out of the suite: "../hopper_unexpected.ico" leads to the images folder above
// it.
std::string Suite(const std::string& name) { return test::Corpus("Pillow/Tests/images/bmp/" + name); }

// How a file's pixels must match its reference. A bit-field channel of n < 8
// bits must agree in its n high bits: Qt's reader (which keeps the files it
// always read) fills the low bits with zeros, ours repeats the high bits, the
// reference does either. A channel of more than 8 bits, or a JPEG decoded by
// another build of the decoder, may be off by one.
struct Match {
    int bits[3] = {8, 8, 8};  // red, green, blue
    // Counted after the shift down to `bits`, not in 0 to 255 levels: with 5 bits, a tolerance of
    // 1 would span a step of 8 levels.
    int tolerance = 0;
};
constexpr Match Exact{};
constexpr Match WithinOne{{8, 8, 8}, 1};
constexpr Match Rgb565{{5, 6, 5}, 0};
constexpr Match Rgb555{{5, 5, 5}, 0};

// One row of the table: the file to load, the picture it must equal and how closely. `kind` is
// passed to the loader as it stands, not worked out from the extension.
struct SuiteFile {
    const char* path;       // below the suite, or the corpus's images for the icon
    const char* reference;  // tests/data/bmp-reference/png/NAME.png
    PictureKind kind;
    Match match;
};

// Rows with their own Match list the high bits in the order red, green, blue: {2, 3, 1} compares
// only the top bit of blue, so 128 and 255 agree there while 127 and 128 do not.
const SuiteFile SuiteFiles[] = {
    {"g/pal1.bmp", "g-pal1", PictureKind::Bmp, Exact},
    {"g/pal1bg.bmp", "g-pal1bg", PictureKind::Bmp, Exact},
    {"g/pal1wb.bmp", "g-pal1wb", PictureKind::Bmp, Exact},
    {"g/pal4.bmp", "g-pal4", PictureKind::Bmp, Exact},
    {"g/pal4rle.bmp", "g-pal4rle", PictureKind::Bmp, Exact},
    {"g/pal8-0.bmp", "g-pal8-0", PictureKind::Bmp, Exact},
    {"g/pal8.bmp", "g-pal8", PictureKind::Bmp, Exact},
    {"g/pal8nonsquare.bmp", "g-pal8nonsquare", PictureKind::Bmp, Exact},
    {"g/pal8os2.bmp", "g-pal8os2", PictureKind::Bmp, Exact},
    {"g/pal8rle.bmp", "g-pal8rle", PictureKind::Bmp, Exact},
    {"g/pal8topdown.bmp", "g-pal8topdown", PictureKind::Bmp, Exact},
    {"g/pal8v4.bmp", "g-pal8v4", PictureKind::Bmp, Exact},
    {"g/pal8v5.bmp", "g-pal8v5", PictureKind::Bmp, Exact},
    {"g/pal8w124.bmp", "g-pal8w124", PictureKind::Bmp, Exact},
    {"g/pal8w125.bmp", "g-pal8w125", PictureKind::Bmp, Exact},
    {"g/pal8w126.bmp", "g-pal8w126", PictureKind::Bmp, Exact},
    {"g/rgb16-565.bmp", "g-rgb16-565", PictureKind::Bmp, Rgb565},
    {"g/rgb16-565pal.bmp", "g-rgb16-565pal", PictureKind::Bmp, Rgb565},
    {"g/rgb16.bmp", "g-rgb16", PictureKind::Bmp, Rgb555},
    {"g/rgb24.bmp", "g-rgb24", PictureKind::Bmp, Exact},
    {"g/rgb24pal.bmp", "g-rgb24pal", PictureKind::Bmp, Exact},
    {"g/rgb32.bmp", "g-rgb32", PictureKind::Bmp, Exact},
    {"g/rgb32bf.bmp", "g-rgb32bf", PictureKind::Bmp, Exact},
    {"q/pal1p1.bmp", "q-pal1p1", PictureKind::Bmp, Exact},
    {"q/pal2.bmp", "q-pal2", PictureKind::Bmp, Exact},
    {"q/pal4rletrns.bmp", "q-pal4rletrns", PictureKind::Bmp, Exact},
    {"q/pal8offs.bmp", "q-pal8offs", PictureKind::Bmp, Exact},
    {"q/pal8os2sp.bmp", "q-pal8os2sp", PictureKind::Bmp, Exact},
    {"q/pal8os2v2-16.bmp", "q-pal8os2v2-16", PictureKind::Bmp, Exact},
    {"q/pal8os2v2.bmp", "q-pal8os2v2", PictureKind::Bmp, Exact},
    {"q/pal8oversizepal.bmp", "q-pal8oversizepal", PictureKind::Bmp, Exact},
    {"q/pal8rletrns.bmp", "q-pal8rletrns", PictureKind::Bmp, Exact},
    {"q/rgb16-231.bmp", "q-rgb16-231", PictureKind::Bmp, {{2, 3, 1}, 0}},
    {"q/rgb24jpeg.bmp", "q-rgb24jpeg", PictureKind::Bmp, WithinOne},
    {"q/rgb24largepal.bmp", "q-rgb24largepal", PictureKind::Bmp, Exact},
    {"q/rgb24lprof.bmp", "q-rgb24lprof", PictureKind::Bmp, Exact},
    {"q/rgb24png.bmp", "q-rgb24png", PictureKind::Bmp, Exact},
    {"q/rgb24prof.bmp", "q-rgb24prof", PictureKind::Bmp, Exact},
    {"q/rgb32-111110.bmp", "q-rgb32-111110", PictureKind::Bmp, WithinOne},
    {"q/rgb32bf-xbgr.bmp", "q-rgb32bf-xbgr", PictureKind::Bmp, Exact},
    {"q/rgb32fakealpha.bmp", "q-rgb32fakealpha", PictureKind::Bmp, Exact},
    {"q/rgb32h52.bmp", "q-rgb32h52", PictureKind::Bmp, Exact},
    {"q/rgba16-4444.bmp", "q-rgba16-4444", PictureKind::Bmp, {{4, 4, 4}, 0}},
    {"q/rgba32.bmp", "q-rgba32", PictureKind::Bmp, Exact},
    {"q/rgba32abf.bmp", "q-rgba32abf", PictureKind::Bmp, Exact},
    {"q/rgba32h56.bmp", "q-rgba32h56", PictureKind::Bmp, Exact},
    {"../hopper_unexpected.ico", "hopper_unexpected", PictureKind::Ico, Exact},
};

bool Matches(int got, int want, int bits, int tolerance)
{
    // Drops the low bits that readers fill differently. A full 5-bit channel may come as 248 or as
    // 255; both shifted right by 3 give 31, so they match with tolerance 0.
    return std::abs((got >> (8 - bits)) - (want >> (8 - bits))) <= tolerance;
}

}  // namespace

TEST(BitmapSuite, FilesOtherToolsReadMatchTheirReferences)
{
    for (const SuiteFile& file : SuiteFiles) {
        SCOPED_TRACE(file.path);
        const QImage reference(
            QString::fromStdString(test::TestData("bmp-reference/png/") + file.reference + ".png"));
        // Without a reference there is nothing to compare, so this ends the whole test, not just
        // this file's turn.
        ASSERT_FALSE(reference.isNull());
        Bitmap bitmap;
        // A refused file is recorded as a failure and skipped, so that the files after it are
        // still compared.
        try {
            bitmap = LoadPictureOverWhite(Suite(file.path), file.kind);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        // The sizes must agree before the loop below, which takes its bounds from `bitmap` but
        // also reads `reference` at the same coordinates.
        ASSERT_EQ(bitmap.Width(), reference.width());
        ASSERT_EQ(bitmap.Height(), reference.height());
        int wrong = 0;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) {
                // A pixel is three bytes with blue first, so p[2] is red, while Match::bits starts
                // with red; the indexes below run in opposite directions for that reason.
                const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
                const QRgb want = reference.pixel(x, y);
                const Match& m = file.match;
                if (!Matches(p[2], qRed(want), m.bits[0], m.tolerance) ||
                    !Matches(p[1], qGreen(want), m.bits[1], m.tolerance) ||
                    !Matches(p[0], qBlue(want), m.bits[2], m.tolerance)) {
                    // Only the first three wrong pixels are printed, but counting goes on, so the
                    // check after the loop reports the full number. A pixel counts once however
                    // many of its channels differ.
                    if (++wrong <= 3)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(p[2]) << " " << int(p[1])
                                      << " " << int(p[0]) << ", reference " << qRed(want) << " "
                                      << qGreen(want) << " " << qBlue(want);
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

namespace {

// Writes the low `width` bytes of `value`, lowest first, as BMP and ICO store numbers: 40000
// (0x9C40) with width 4 becomes 40 9C 00 00. The range must lie inside `bytes`, which is not
// checked, and `width` may be at most 4, the size of `value`.
void Patch(std::string& bytes, std::size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

struct Damaged {
    // Also the file's name in the temporary folder, so it must hold no '/'.
    std::string name;
    std::string bytes;
    PictureKind kind;
};

// Gathers three groups in memory: files bad as they stand, cut copies of good ones, and good ones
// with a header field changed. The test below writes each to disk before loading it.
std::vector<Damaged> DamagedFiles()
{
    std::vector<Damaged> files;
    // The suite's bad files that were refused before our reader existed.
    for (const char* name : {"badbitcount", "badheadersize", "badpalettesize", "badplanes", "badwidth",
                             "reallybig", "shortfile"})
        files.push_back(
            {std::string(name) + ".bmp", test::ReadFile(Suite("b/") + name + ".bmp"), PictureKind::Bmp});

    // Copies of each file our readers take, cut inside the info header, just
    // before the pixels, half-way through them, and one byte before the end.
    const std::pair<const char*, PictureKind> ours[] = {{"q/pal2.bmp", PictureKind::Bmp},
                                                        {"q/pal8os2v2-16.bmp", PictureKind::Bmp},
                                                        {"q/pal8oversizepal.bmp", PictureKind::Bmp},
                                                        {"q/pal8os2sp.bmp", PictureKind::Bmp},
                                                        {"q/rgb24jpeg.bmp", PictureKind::Bmp},
                                                        {"q/rgb24png.bmp", PictureKind::Bmp},
                                                        {"q/rgb32h52.bmp", PictureKind::Bmp},
                                                        {"q/rgba32abf.bmp", PictureKind::Bmp},
                                                        {"q/rgba32h56.bmp", PictureKind::Bmp},
                                                        {"q/rgb32-111110.bmp", PictureKind::Bmp},
                                                        {"../hopper_unexpected.ico", PictureKind::Ico}};
    for (const auto& [path, kind] : ours) {
        const std::string whole = test::ReadFile(Suite(path));
        // Where the cuts are measured from. A BMP stores its pixel offset at byte 10, and the low
        // two bytes suffice for offsets below 65536. For the icon it is the 6-byte header, one
        // 16-byte directory entry and the 40-byte info header: 62. With an offset of 54 in a
        // 1000-byte file, the cuts fall at 24, 53, 527 and 999.
        const std::size_t pixels =
            kind == PictureKind::Bmp ? uint8_t(whole[10]) | uint8_t(whole[11]) << 8 : 22 + 40;
        // Drops the folders, so that "q/pal2.bmp" cut at 24 is named "cut24-pal2.bmp".
        const std::string stem = std::string(path).substr(std::string(path).rfind('/') + 1);
        for (const std::size_t cut :
             {std::size_t{24}, pixels - 1, pixels + (whole.size() - pixels) / 2, whole.size() - 1})
            files.push_back({"cut" + std::to_string(cut) + "-" + stem, whole.substr(0, cut), kind});
    }

    // Headers our reader takes, made impossible.
    const std::string h52 = test::ReadFile(Suite("q/rgb32h52.bmp"));
    // Each call starts from a fresh copy of `h52`, so every file has just one field changed.
    // Offsets count from the start of the file, where the info header begins at 14: width at 18,
    // height at 22, planes at 26, bit count at 28, compression at 30.
    const auto patched = [&](const char* name, std::size_t at, uint32_t value, int width) {
        std::string bytes = h52;
        Patch(bytes, at, value, width);
        files.push_back({name, bytes, PictureKind::Bmp});
    };
    patched("planes0.bmp", 26, 0, 2);
    patched("width0.bmp", 18, 0, 4);
    // Stored as two's complement, 0xFFFFFF81, which a reader taking the field as unsigned would
    // see as a huge width.
    patched("negative-width.bmp", 18, uint32_t(-127), 4);
    patched("height0.bmp", 22, 0, 4);
    patched("bits24-bitfields.bmp", 28, 24, 2);
    patched("rle8-h52.bmp", 30, 1, 4);
    patched("huge.bmp", 18, 65535, 4);
    // The one 32-bit height whose sign cannot be flipped: a negative height means rows stored top
    // to bottom, and negating this value overflows.
    patched("huge-height.bmp", 22, uint32_t(INT32_MIN), 4);
    // So close to the 32-bit limit that adding 16 or more in 32 bits wraps round to a small
    // number, which a careless bounds check would accept.
    patched("offset-past-end.bmp", 10, 0xFFFFFFF0u, 4);
    std::string pal2 = test::ReadFile(Suite("q/pal2.bmp"));
    Patch(pal2, 46, 0x12345678, 4);  // colours used: far more than the file holds
    files.push_back({"pal2-huge-palette.bmp", pal2, PictureKind::Bmp});
    std::string icon = test::ReadFile(test::Corpus("Pillow/Tests/images/hopper_unexpected.ico"));
    // The image starts at 22 and its height is 8 bytes into the info header. An icon's height
    // counts colour rows and mask rows together, so the even 0x7FFFFFFE stands for 1073741823 rows
    // of picture.
    Patch(icon, 22 + 8, 0x7FFFFFFE, 4);  // image height: far too large
    files.push_back({"huge-image.ico", icon, PictureKind::Ico});
    // The offset field is 12 bytes into the directory entry that starts at 6. `icon` still holds
    // the height set above, so this copy carries both changes.
    Patch(icon, 18, 0xFFFFFF00u, 4);  // image offset past the end
    files.push_back({"image-past-end.ico", icon, PictureKind::Ico});
    return files;
}

}  // namespace

// Loads each damaged file from a real path, because the error must begin with that path. Reading
// one successfully is the failure, and the size it was read as is reported to help find the check
// that let it through.
TEST(BitmapSuite, DamagedFilesAreRefusedNamingTheFile)
{
    test::TempDir dir;
    for (const Damaged& file : DamagedFiles()) {
        SCOPED_TRACE(file.name);
        const std::string path = dir.Path(file.name);
        test::WriteFile(path, file.bytes);
        try {
            const Bitmap bitmap = LoadPictureOverWhite(path, file.kind);
            ADD_FAILURE() << "read as " << bitmap.Width() << " x " << bitmap.Height();
        } catch (const Exception& e) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix; the path appearing later in the message would not do.
            EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
        }
    }
}

// Only the header's width and height are raised; the pixel data stays that of the small original.
// At 3 bytes a pixel, 40000 x 40000 would need 4.8 GB.
TEST(BitmapSuite, PicturesPastTheDecodeBoundAreRefusedBeforeDecoding)
{
    test::TempDir dir;
    std::string h56 = test::ReadFile(Suite("q/rgba32h56.bmp"));
    Patch(h56, 18, 40000, 4);
    Patch(h56, 22, 40000, 4);
    const std::string path = dir.Path("huge.bmp");
    test::WriteFile(path, h56);
    try {
        LoadPictureOverWhite(path, PictureKind::Bmp);
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
        // The whole text is compared, since a complaint about missing pixel data would also be an
        // error but would not show that the size was what stopped the load. Changing the wording
        // or the order of the numbers in the loader means changing it here.
        EXPECT_EQ(std::string(e.what()), path + ": picture too large to decode (40000 x 40000 pixels)");
    }
}
