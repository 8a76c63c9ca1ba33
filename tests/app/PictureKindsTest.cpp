// The picture kinds of today's cameras, phones and web: PNG, GIF, TIFF, WebP,
// HEIF, AVIF and JPEG XL, each drawn over white, turned as the file says and
// converted from its colour profile, then cut and written as every source.
// The fixtures and how they were made: tests/data/kinds/make-fixtures.sh and
// make-jxl-fixtures.sh.
#include "TestSupport.h"
#include "app/SourceLoading.h"
#include "app/ZorvikMain.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <set>
#include <string>
#include <utility>

using namespace zorvik;

namespace {

using Rgb = std::array<int, 3>;

// The quadrants every fixture holds (see make-fixtures.sh).
constexpr Rgb Red = {220, 30, 30}, Green = {30, 200, 40}, Blue = {30, 40, 210}, Yellow = {240, 220, 20};
constexpr Rgb White = {255, 255, 255};
// Gray as the fixtures' maker computes it from each colour (ITU-R 601 luma).
constexpr Rgb Gray(Rgb c)
{
    const int v = (c[0] * 299 + c[1] * 587 + c[2] * 114 + 500) / 1000;
    return {v, v, v};
}
// The Adobe RGB fixtures' quadrants in sRGB, as Little CMS's tificc gives
// them (relative colorimetric, black-point compensation).
constexpr Rgb AdobeRed = {255, 24, 24}, AdobeGreen = {0, 201, 0}, AdobeBlue = {18, 35, 215},
              AdobeYellow = {248, 221, 0};

std::string Kind(const std::string& name) { return test::TestData("kinds/" + name); }

Rgb PixelAt(const Bitmap& bitmap, int x, int y)
{
    const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    return {p[2], p[1], p[0]};
}

std::string Describe(const Rgb& c)
{
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

// Checks the colour in the middle of each quadrant: top left, top right,
// bottom left, bottom right.
void ExpectQuadrants(const Bitmap& bitmap, const std::array<Rgb, 4>& expected, int tolerance)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    const std::array<std::pair<int, int>, 4> points = {
        {{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Rgb got = PixelAt(bitmap, points[i].first, points[i].second);
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(got[c] - expected[i][c]), tolerance)
                << "quadrant " << i << ": " << Describe(got) << ", expected " << Describe(expected[i]);
    }
}

}  // namespace

TEST(PictureKinds, EveryKindLoadsAsAViewerShowsIt)
{
    struct Case {
        const char* file;
        int width, height;
        std::array<Rgb, 4> quadrants;
        int tolerance;  // lossy codecs move colours a little
    };
    const std::array<Rgb, 4> plain = {Red, Green, Blue, Yellow};
    const std::array<Rgb, 4> transparentCorner = {Red, Green, Blue, White};
    const std::array<Rgb, 4> adobe = {AdobeRed, AdobeGreen, AdobeBlue, AdobeYellow};
    const Case cases[] = {
        {"rgb.png", 40, 30, plain, 0},
        {"alpha.png", 40, 30, transparentCorner, 0},
        {"rgb16.png", 40, 30, plain, 0},
        {"adobe.png", 40, 30, adobe, 2},
        {"animated.gif", 40, 30, transparentCorner, 2},  // the first frame; the second is black
        {"rgb.tif", 40, 30, plain, 0},
        {"rgb16.tif", 40, 30, plain, 0},
        {"gray.tif", 40, 30, {Gray(Red), Gray(Green), Gray(Blue), Gray(Yellow)}, 1},
        {"palette.tif", 40, 30, plain, 0},
        {"cmyk.tif", 40, 30, plain, 1},
        {"pages.tif", 40, 30, plain, 0},   // the first page; the second is black
        {"turned.tif", 40, 30, plain, 0},  // stored on its side, orientation 6
        {"adobe.tif", 40, 30, adobe, 2},
        {"lossy.webp", 40, 30, plain, 16},
        {"alpha.webp", 40, 30, transparentCorner, 0},
        {"animated.webp", 40, 30, transparentCorner, 0},
        {"photo.heic", 40, 30, plain, 12},
        {"alpha.heic", 40, 30, transparentCorner, 12},
        {"turned.heic", 30, 40, {Green, Yellow, Red, Blue}, 12},  // a quarter turn counter-clockwise
        {"adobe.heic", 40, 30, adobe, 12},
        {"photo.avif", 40, 30, plain, 12},
        {"photo.jxl", 40, 30, plain, 12},
        {"lossless.jxl", 40, 30, plain, 0},
        {"alpha.jxl", 40, 30, transparentCorner, 0},
        {"animated.jxl", 40, 30, transparentCorner, 0},  // the first frame; the second is black
        {"gray.jxl", 40, 30, {Gray(Red), Gray(Green), Gray(Blue), Gray(Yellow)}, 0},
        {"rgb16.jxl", 40, 30, plain, 0},
        {"adobe.jxl", 40, 30, adobe, 2},
        {"adobe-lossy.jxl", 40, 30, adobe, 12},  // decoded to sRGB, not to linear light
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<Bitmap> bitmap;
        try {
            bitmap = LoadSourceBitmap(Kind(c.file), 0);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->Width(), c.width);
        EXPECT_EQ(bitmap->Height(), c.height);
        if (bitmap->Width() == c.width && bitmap->Height() == c.height)
            ExpectQuadrants(*bitmap, c.quadrants, c.tolerance);
    }
}

// A CMYK TIFF at the ends of the ink range: cyan, magenta and yellow at 0 and
// black at 65 of 255 is a light gray (ImageMagick gives 190, libvips 187),
// not white. The fixture is four 8-bit inks per pixel, uncompressed, 64 x 48.
TEST(PictureKinds, ACmykTiffWithLittleBlackIsLightGray)
{
    const std::unique_ptr<Bitmap> bitmap =
        LoadSourceBitmap(test::TestData("regress/tiff-cmyk-black-65.tif"), 0);
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->Width(), 64);
    const Rgb got = PixelAt(*bitmap, 32, 24);
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(got[c], 185) << Describe(got);
        EXPECT_LE(got[c], 192) << Describe(got);
    }
}

// Turning and converting follow the options, as for a JPEG.
TEST(PictureKinds, OrientationAndColourFollowTheOptions)
{
    const std::unique_ptr<Bitmap> stored = LoadSourceBitmap(Kind("turned.tif"), 0, {.autoOrient = false});
    EXPECT_EQ(stored->Width(), 30);
    EXPECT_EQ(stored->Height(), 40);
    const std::unique_ptr<Bitmap> heif = LoadSourceBitmap(Kind("turned.heic"), 0, {.autoOrient = false});
    EXPECT_EQ(heif->Width(), 40);
    EXPECT_EQ(heif->Height(), 30);
    ExpectQuadrants(*heif, {Red, Green, Blue, Yellow}, 12);

    for (const char* file : {"adobe.png", "adobe.tif", "adobe.jxl"})
        ExpectQuadrants(*LoadSourceBitmap(Kind(file), 0, {.convertColours = false}),
                        {Red, Green, Blue, Yellow}, 0);

    // An AVIF and a JPEG XL that name Display P3's primaries (no ICC
    // profile): its red is deeper than sRGB's, so in sRGB it comes out redder
    // and less green.
    for (const char* file : {"p3.avif", "p3.jxl"}) {
        SCOPED_TRACE(file);
        const std::unique_ptr<Bitmap> p3 = LoadSourceBitmap(Kind(file), 0);
        const std::unique_ptr<Bitmap> p3AsStored = LoadSourceBitmap(Kind(file), 0, {.convertColours = false});
        ExpectQuadrants(*p3AsStored, {Red, Green, Blue, Yellow}, 12);
        const Rgb converted = PixelAt(*p3, 10, 7), asStored = PixelAt(*p3AsStored, 10, 7);
        EXPECT_GT(converted[0], asStored[0] + 8) << Describe(converted) << " vs " << Describe(asStored);
        EXPECT_LT(converted[1], asStored[1]) << Describe(converted) << " vs " << Describe(asStored);
    }
}

// A lossy JPEG XL with an ICC profile comes out of the decoder in sRGB, not in
// linear light, where 8 bits a sample cannot hold dark tones apart: a ramp
// of 64 dark levels keeps most of them.
TEST(PictureKinds, ALossyJpegXlKeepsItsDarkTones)
{
    const std::unique_ptr<Bitmap> ramp = LoadSourceBitmap(Kind("dark-ramp.jxl"), 0);
    ASSERT_EQ(ramp->Width(), 64);
    std::set<int> levels;
    for (int x = 0; x < ramp->Width(); ++x)
        levels.insert(PixelAt(*ramp, x, ramp->Height() / 2)[1]);
    EXPECT_GE(levels.size(), 40u);
}

// A JPEG XL keeps its orientation in its header: the photo stored on its side
// shows as the upright JPEG does, and as stored without turning.
TEST(PictureKinds, AJpegXlTurnsAsItsHeaderSays)
{
    struct Case {
        const char* reference;  // the JPEG that shows the same
        bool autoOrient;
        int width, height;
    };
    const Case cases[] = {{"orient-1.jpg", true, 192, 144}, {"orient-6.jpg", false, 144, 192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        const std::unique_ptr<Bitmap> jxl =
            LoadSourceBitmap(test::TestData("photos/orient-6.jxl"), 0, {.autoOrient = c.autoOrient});
        const std::unique_ptr<Bitmap> jpeg =
            LoadSourceBitmap(test::TestData(std::string("photos/") + c.reference), 0, {.autoOrient = false});
        ASSERT_EQ(jxl->Width(), c.width);
        ASSERT_EQ(jxl->Height(), c.height);
        ASSERT_EQ(jpeg->Width(), c.width);
        ASSERT_EQ(jpeg->Height(), c.height);
        // The same JPEG data, decoded by two libraries: a step or two apart.
        long long total = 0;
        int largest = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < 3 * c.width; ++x) {
                const int d = std::abs(jxl->ScanLine(y)[x] - jpeg->ScanLine(y)[x]);
                total += d;
                largest = std::max(largest, d);
            }
        EXPECT_LT(double(total) / (3.0 * c.width * c.height), 1.5);
        EXPECT_LE(largest, 24);
    }
}

// A JPEG XL header claiming 20000 x 20000 pixels (and nothing after it) is
// refused for its size, before any decoding; so is a fuzzed one whose sides
// and extra channels multiply past 64 bits (an overflow before).
TEST(PictureKinds, AHugeJpegXlIsRefusedForItsSize)
{
    const std::pair<std::string, std::string> cases[] = {
        {Kind("huge.jxl"), "20000 x 20000"},
        {test::TestData("regress/jxl-extra-channels-cost-overflow.jxl"), "1402740480 x 701370240"},
    };
    for (const auto& [path, sides] : cases) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(SourceDecodeCost(path, 0).has_value());
        try {
            LoadSourceBitmap(path, 0);
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(std::string(e.what()), path + ": picture too large to decode (" + sides + " pixels)");
        }
    }
}

// A HEIF file's thumbnail stands in for its picture when it is large enough
// for the largest format, and only then.
TEST(PictureKinds, AHeifThumbnailServesSmallFormats)
{
    struct Case {
        int32_t requested;
        int width;  // of the picture decoded: the thumbnail's 160 or the whole 640
    };
    for (const Case c : {Case{0, 640}, Case{100, 160}, Case{160, 160}, Case{161, 640}, Case{1024, 640}}) {
        const std::unique_ptr<Bitmap> bitmap = LoadSourceBitmap(Kind("thumbnailed.heic"), c.requested);
        EXPECT_EQ(bitmap->Width(), c.width) << "requested " << c.requested;
        EXPECT_EQ(bitmap->Height(), c.width * 3 / 4) << "requested " << c.requested;
        ExpectQuadrants(*bitmap, {Red, Green, Blue, Yellow}, 16);
    }
}

// Damaged and cut-short copies of every kind fail with an error that names
// the file; none crashes or hangs.
TEST(PictureKinds, DamagedFilesFailNamingTheFile)
{
    test::TempDir dir;
    for (const char* file :
         {"rgb.png", "rgb16.png", "animated.gif", "rgb.tif", "cmyk.tif", "lossy.webp", "alpha.webp",
          "photo.heic", "photo.avif", "photo.jxl", "adobe.jxl", "alpha.jxl"}) {
        const std::string bytes = test::ReadFile(Kind(file));
        const std::string ext = std::filesystem::path(file).extension().string();
        struct Damage {
            const char* what;
            std::string bytes;
        };
        std::string garbled = bytes;
        for (std::size_t i = 0; i < std::min<std::size_t>(16, garbled.size()); ++i)
            garbled[i] = static_cast<char>(0x5A ^ i);
        const Damage damages[] = {
            {"empty", ""},
            {"first half", bytes.substr(0, bytes.size() / 2)},
            {"first 20 bytes", bytes.substr(0, 20)},
            {"header garbled", garbled},
        };
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(file) + ", " + d.what);
            const std::string path = dir.Path(std::string("damaged") + ext);
            test::WriteFile(path, d.bytes);
            try {
                LoadSourceBitmap(path, 0);
                ADD_FAILURE() << "loaded";
            } catch (const Exception& e) {
                EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
            }
        }
    }
    // A missing file and a folder are the usual file errors.
    for (const std::string& path :
         {dir.Path("missing.heic"), dir.Path("missing.jxl"), dir.Path("folder.png")}) {
        if (path.ends_with("folder.png"))
            std::filesystem::create_directory(path);
        EXPECT_THROW(LoadSourceBitmap(path, 0), EInOutError) << path;
    }
}

// Found by fuzzing: an AVIF whose colour box names a transfer curve the
// library does not know. It loads as stored (the leak it caused shows under
// the sanitizer build).
TEST(PictureKinds, AnUnknownTransferCurveMeansNoProfile)
{
    const std::unique_ptr<Bitmap> bitmap =
        LoadSourceBitmap(test::TestData("regress/avif-unknown-nclx-transfer.avif"), 0);
    ASSERT_TRUE(bitmap);
    EXPECT_FALSE(bitmap->Empty());
}

// Found by fuzzing: an AVIF whose picture holds no AV1 data at all. dav1d
// refuses it and the file fails naming itself; libheif does not free the
// empty buffer it handed dav1d (40 bytes, under the sanitizer build; see
// fuzz/lsan.supp).
TEST(PictureKinds, AnAvifWithoutPictureDataFailsNamingTheFile)
{
    const std::string path = test::TestData("regress/avif-dav1d-refuses-data.avif");
    try {
        LoadSourceBitmap(path, 0);
        ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
    }
}

TEST(PictureKinds, TheExtensionListIsOneList)
{
    EXPECT_EQ(SupportedExtensionsText(),
              "bmp, jpg, jpeg, ico, emf, wmf, png, gif, tif, tiff, webp, heic, heif, avif, jxl");
    for (const char* name :
         {"a.PNG", "a.gif", "a.Tif", "a.tiff", "a.webp", "a.HEIC", "a.heif", "a.avif", "a.jxl", "a.JXL"})
        EXPECT_TRUE(IsSupportedPicture(name)) << name;
    for (const char* name : {"a.jxlx", "a.psd", "a.svg", "a.raw"})
        EXPECT_FALSE(IsSupportedPicture(name)) << name;
}

namespace {

std::string SampleOf(const std::string& kind)
{
    if (kind == "png" || kind == "tif")
        return "rgb." + kind;
    if (kind == "webp")
        return "lossy.webp";
    return "photo." + kind;
}

}  // namespace

TEST(PictureKinds, NamesAreBytesAndAFifoInAPicturesPlaceIsRefusedAtOnce)
{
    test::TempDir dir;
    // A name written on a Latin-1 system: its bytes are not UTF-8.
    for (const std::string kind : {"png", "tif", "webp", "jpg", "heic", "jxl"}) {
        const std::string source =
            kind == "jpg" ? test::TestData("photos/orient-1.jpg") : Kind(SampleOf(kind));
        const std::string name = dir.Path("caf\xe9." + kind);
        std::filesystem::copy_file(source, name);
        EXPECT_FALSE(LoadSourceBitmap(name, 0)->Empty()) << kind;
        std::filesystem::remove(name);  // the temporary folder's own clean-up takes names as text
    }
    for (const std::string kind : {"png", "gif", "bmp", "ico", "jpg", "webp"}) {
        const std::string fifo = dir.Path("pipe." + kind);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // Held open for writing, so that a reader waiting for a writer would
        // go on and wait for data instead: only a refusal passes at once.
        const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(writer, 0);
        try {
            LoadSourceBitmap(fifo, 0);
            ADD_FAILURE() << fifo << " was read";
        } catch (const EInOutError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot open file \"" + fifo + "\". It is a fifo, not a regular file.");
        }
        ::close(writer);
    }
}
