/*
 * Checks how a picture path becomes a bitmap: the extension decides whether the file is read, the
 * requested size sets the JPEG decoding scale, and the result is cut to a 4:3 window at the top
 * left. Most tests write their own files into a temporary folder and compare sizes and pixels
 * after LoadSourceBitmap; two take files from the corpus. Byte-level bitmap cases are built with
 * Put32, Put16 and BitmapFile and go through LoadPictureOverWhite, so no cut hides any pixels.
 * Failures are checked as well: errors must carry the path and keep their class, and loading must
 * leave the cursor alone.
 */
#include "TestSupport.h"
#include "app/ZorvikMain.h"
#include "codecs/MyJpeg.h"
#include "codecs/Picture.h"
#include "platform/Cursor.h"
#include "platform/Errors.h"

#include <QDirIterator>
#include <filesystem>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

using namespace zorvik;

namespace {

// The name is used as given, extension and case included, because the loader picks its reader by
// it. A name used twice in one folder writes the same path again.
std::string MakeJpeg(const test::TempDir& dir, const std::string& name, int width, int height)
{
    const std::string path = dir.Path(name);
    TJpegImage jpeg;
    jpeg.Assign(test::Gradient(width, height));
    jpeg.SaveToFile(path);
    return path;
}

// Lives at namespace scope because the handler is a free function with no object to record into.
// It keeps its contents between tests until a CursorRecorder clears it.
std::vector<int> cursorCalls;
void RecordCursor(int cursor) { cursorCalls.push_back(cursor); }

// Clears the record before installing the handler, so a test sees just the calls made in its own
// scope. The destructor removes the handler even when an ASSERT returns early, so later tests do
// not go on recording.
struct CursorRecorder {
    CursorRecorder()
    {
        cursorCalls.clear();
        InstallCursorHandler(RecordCursor);
    }
    ~CursorRecorder() { InstallCursorHandler(nullptr); }
};

}  // namespace

// The key is the upper-cased text after the last dot of the file name, at most four characters
// long. So "jpegx" is cut to JPEG and accepted, while "bmpx" stays BMPX and is refused. A dot in a
// folder name does not count, and bytes outside ASCII pass through unchanged.
TEST(SourceLoading, ExtensionKeys)
{
    struct Case {
        const char* name;
        const char* key;
        bool supported;
    };
    const Case cases[] = {
        {"/p/photo.jpeg", "JPEG", true}, {"/p/photo.JpG", "JPG", true}, {"/p/photo.jpegx", "JPEG", true},
        {"/p/photo.jpe", "JPE", false},  {"/p/photo.png", "PNG", true}, {"/p/photo", "", false},
        {"/p/photo.", "", false},        {"/p.d/photo", "", false},     {"/p/a.b.BMP", "BMP", true},
        {"/p/x.Ico", "ICO", true},       {"/p/x.emf", "EMF", true},     {"/p/x.wmf", "WMF", true},
        {"/p/x.bmpx", "BMPX", false},    {"/p/x.é", "\xC3\xA9", false}, {"/p/c:x.jpg", "JPG", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtensionKey(c.name), c.key) << c.name;
        EXPECT_EQ(IsSupportedPicture(c.name), c.supported) << c.name;
    }
}

// The framed value is the long side of the 4:3 cut, and each level halves it. The level chosen is
// the highest, up to 3, that still leaves at least the requested size. For 6000 x 4000 the cut is
// 4000 * 4 / 3 = 5333 long; at 1024, level 2 gives 1333, which is enough, and level 3 would give
// 666. A request of 0 means full size, level 0.
TEST(SourceLoading, ScaleChoice)
{
    struct Case {
        int w, h, requested, framed, level;
    };
    const Case cases[] = {
        {4000, 3000, 640, 4000, 2}, {6000, 4000, 1024, 5333, 2}, {800, 600, 1024, 800, 0},
        {3000, 4000, 640, 4000, 2}, {1000, 1000, 100, 1000, 3},  {640, 480, 640, 640, 0},
        {1280, 960, 640, 1280, 1},  {2560, 1920, 640, 2560, 2},  {5120, 3840, 640, 5120, 3},
        {4000, 3000, 0, 4000, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShapeFramedLongSide(Shape::Ratio4x3, c.w, c.h), c.framed) << c.w << "x" << c.h;
        EXPECT_EQ(ChooseScaleLevel(c.framed, c.requested), c.level)
            << c.w << "x" << c.h << " at " << c.requested;
        // The plan must reach the same level from the raw picture size as the two separate steps
        // above.
        EXPECT_EQ(SourcePlan::Original(c.requested).ScaleLevel(c.w, c.h), c.level)
            << c.w << "x" << c.h << " at " << c.requested;
    }
}

// Landscape pictures are cut to 4:3 and the rest, squares included, to 3:4, with fractions
// dropped. So 1000 x 1000 becomes 750 x 1000, and 1 x 1 becomes 0 x 1, because 3/4 of a pixel
// rounds down to nothing.
TEST(SourceLoading, CutKeepsTheTopLeftPart)
{
    struct Case {
        int w, h, cutW, cutH;
    };
    const Case cases[] = {{1920, 1080, 1440, 1080},
                          {1080, 1920, 1080, 1440},
                          {1280, 1024, 1280, 960},
                          {1000, 1000, 750, 1000},
                          {640, 480, 640, 480},
                          {480, 640, 480, 640},
                          {1, 1, 0, 1},
                          {2, 1, 1, 1}};
    test::TempDir dir;
    const std::string path = dir.Path("picture.bmp");
    for (const Case& c : cases) {
        // Each case overwrites the same file, so the picture has to be saved again before it is
        // loaded.
        QImage original(c.w, c.h, QImage::Format_RGB888);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                original.setPixelColor(x, y, QColor(x % 256, y % 256, (x + y) % 256));
        ASSERT_TRUE(original.save(QString::fromStdString(path), "bmp"));
        const std::unique_ptr<Bitmap> bitmap = LoadSourceBitmap(path, 0);
        ASSERT_EQ(bitmap->Width(), c.cutW) << c.w << "x" << c.h;
        ASSERT_EQ(bitmap->Height(), c.cutH) << c.w << "x" << c.h;
        // Green holds the row number modulo 256, so a cut that did not start at the top, or rows
        // in the wrong order, would show here. Index 3 * x + 1 is the green byte of a blue, green,
        // red pixel.
        for (int y = 0; y < c.cutH; y += 7)
            for (int x = 0; x < c.cutW; x += 5)
                ASSERT_EQ(bitmap->ScanLine(y)[3 * x + 1], original.pixelColor(x, y).green());
    }
}

TEST(SourceLoading, JpegIsDecodedAtTheScaleThatServesTheRequest)
{
    test::TempDir dir;
    struct Case {
        int w, h, requested, outW, outH;
    };
    // Both steps show in the sizes: 6000 x 4000 at 1024 is decoded at a quarter, 1500 x 1000, and
    // then cut to 1333 x 1000. The 800 x 600 file is never enlarged to meet a bigger request.
    const Case cases[] = {{4000, 3000, 640, 1000, 750},
                          {6000, 4000, 1024, 1333, 1000},
                          {800, 600, 1024, 800, 600},
                          {800, 600, 0, 800, 600}};
    for (const Case& c : cases) {
        const std::string path = MakeJpeg(dir, "p.jpg", c.w, c.h);
        auto bitmap = LoadSourceBitmap(path, c.requested);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->Width(), c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(bitmap->Height(), c.outH) << c.w << "x" << c.h;
        EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormat::pf24bit);
    }

    // The 6000 x 4000 cut keeps the left 1333 columns of the quarter-scale decode.
    const std::string path = MakeJpeg(dir, "wide.JPG", 6000, 4000);
    // The reference is decoded directly, without the cut. The scale level has to be set before
    // AssignTo, which produces the pixels.
    TJpegImage jpeg;
    jpeg.LoadFromJpegFile(path);
    jpeg.SetScaleLevel(2);
    Bitmap full;
    jpeg.AssignTo(full);
    ASSERT_EQ(full.Width(), 1500);
    auto cut = LoadSourceBitmap(path, 1024);
    ASSERT_TRUE(cut);
    // Only the first 3 * 1333 bytes of a row are compared: the reference rows run on to 1500
    // pixels.
    for (int y = 0; y < 1000; y += 3)
        ASSERT_EQ(std::memcmp(cut->ScanLine(y), full.ScanLine(y), 3 * 1333), 0) << y;
}

TEST(SourceLoading, IconTransparencyBecomesWhite)
{
    test::TempDir dir;
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.fillRect(0, 0, 10, 10, QColor(200, 0, 0));
    }
    const std::string path = dir.Path("icon.ico");
    ASSERT_TRUE(icon.save(QString::fromStdString(path), "ico"));
    auto bitmap = LoadSourceBitmap(path, 640);
    ASSERT_TRUE(bitmap);
    // A square counts as portrait, so 32 x 32 is cut to 24 x 32. Pixel (5, 5) lies in the red
    // patch and pixel (20, 20) in the transparent part that survives the cut.
    EXPECT_EQ(bitmap->Width(), 24);
    EXPECT_EQ(bitmap->Height(), 32);
    const uint8_t* red = bitmap->ScanLine(5);
    EXPECT_EQ(red[3 * 5 + 2], 200);
    EXPECT_EQ(red[3 * 5 + 0], 0);
    const uint8_t* white = bitmap->ScanLine(20);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(white[3 * 20 + k], 255);
}

TEST(SourceLoading, BitmapFilesAreReadAndCut)
{
    test::TempDir dir;
    QImage image(1920, 1080, QImage::Format_RGB888);
    image.fill(QColor(10, 20, 30));
    const std::string path = dir.Path("wide.BMP");
    ASSERT_TRUE(image.save(QString::fromStdString(path), "bmp"));
    auto bitmap = LoadSourceBitmap(path, 0);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Width(), 1440);
    EXPECT_EQ(bitmap->Height(), 1080);
    EXPECT_EQ(bitmap->ScanLine(1000)[3 * 1000], 30);  // blue
    EXPECT_EQ(bitmap->ScanLine(1000)[3 * 1000 + 2], 10);

    QImage dot(1, 1, QImage::Format_RGB888);
    dot.fill(Qt::black);
    const std::string dotPath = dir.Path("dot.bmp");
    ASSERT_TRUE(dot.save(QString::fromStdString(dotPath), "bmp"));
    // A 1 x 1 picture is cut to no columns at all. That is not an error: the loader returns a
    // bitmap object, but an empty one, so callers must check for both null and empty.
    auto empty = LoadSourceBitmap(dotPath, 640);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Width(), 0);
    EXPECT_TRUE(empty->Empty());
}

TEST(SourceLoading, UnsupportedFilesAreNotTouched)
{
    CursorRecorder recorder;
    // The paths do not exist, so a null result rather than a file error shows that the extension
    // is tested before anything is opened.
    EXPECT_EQ(LoadSourceBitmap("/nowhere/photo.psd", 640), nullptr);
    EXPECT_EQ(LoadSourceBitmap("/nowhere/photo", 640), nullptr);
    EXPECT_TRUE(cursorCalls.empty());
}

TEST(SourceLoading, BadFilesRaiseErrorsThatNameTheFile)
{
    test::TempDir dir;
    // (JPEG data named .bmp are read as the JPEG they are: SourceContentTest.)
    const std::string bmp = dir.Path("good.bmp");
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(bmp), "bmp"));
    const std::string truncatedBmp = dir.Path("cut.bmp");
    // Forty bytes end inside the headers, which take 14 + 40 bytes.
    test::WriteFile(truncatedBmp, test::ReadFile(bmp).substr(0, 40));
    const std::string garbageIco = dir.Path("garbage.ico");
    // The explicit length keeps the zero bytes, which would otherwise end the string at once. The
    // header announces five images, far more than 30 bytes can describe.
    test::WriteFile(garbageIco, std::string("\0\0\1\0\x05\0garbage garbage garbage", 30));
    const std::string notJpeg = dir.Path("text.jpg");
    test::WriteFile(notJpeg, "just some text, not a picture");
    const std::string emptyJpeg = dir.Path("empty.jpeg");
    test::WriteFile(emptyJpeg, "");

    for (const std::string& path :
         {truncatedBmp, garbageIco, notJpeg, emptyJpeg, dir.Path("missing.jpg"), dir.Path("missing.bmp")}) {
        // A fresh recorder for each path, so a cursor call is blamed on the file that caused it.
        CursorRecorder recorder;
        try {
            LoadSourceBitmap(path, 640);
            ADD_FAILURE() << "no error for " << path;
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        // The wait cursor is the window's, over a whole drop.
        EXPECT_TRUE(cursorCalls.empty()) << path;
    }
}

// A gray JPEG decodes to 8 bits with a palette: the loader hands on the
// 24-bit picture that the resampler used to make of it, cut first.
TEST(SourceLoading, GrayJpegComesAs24Bits)
{
    const std::string path = test::Corpus("Pillow/Tests/images/hopper_gray.jpg");
    TJpegImage jpeg;
    jpeg.LoadFromJpegFile(path);
    Bitmap expected;
    jpeg.AssignTo(expected);
    ASSERT_EQ(expected.GetPixelFormat(), PixelFormat::pf8bit);
    // The kept window starts at the top left corner, so shrinking the reference to its size makes
    // the same cut.
    const CutRect kept = SourcePlan::Original(0).KeptWindow(expected.Width(), expected.Height());
    expected.SetSize(kept.width, kept.height);
    expected.SetPixelFormat(PixelFormat::pf24bit);

    // Orientation and colour conversion are switched off because the reference is a plain decode;
    // either could make the two differ.
    const auto bitmap = LoadSourceBitmap(path, 0, {.autoOrient = false, .convertColours = false});
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormat::pf24bit);
    EXPECT_TRUE(*bitmap == expected);
}

// A damaged corpus file may be refused, provided the message holds its path; any other kind of
// exception fails the test. The floor on the loaded count stops the test from passing when the
// corpus folder is empty or nearly everything is refused.
TEST(SourceLoading, EveryCorpusBitmapAndIconLoadsOrFailsClearly)
{
    QDirIterator it(QString::fromStdString(test::Corpus("")), {"*.bmp", "*.ico", "*.BMP", "*.ICO"},
                    QDir::Files, QDirIterator::Subdirectories);
    int loaded = 0, refused = 0;
    while (it.hasNext()) {
        const std::string path = it.next().toStdString();
        try {
            auto bitmap = LoadSourceBitmap(path, 640);
            ASSERT_TRUE(bitmap) << path;
            EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormat::pf24bit);
            ++loaded;
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            ++refused;
        }
    }
    EXPECT_GT(loaded, 20);
    std::printf("corpus bitmaps and icons: %d loaded, %d refused\n", loaded, refused);
}

namespace {

// Writes the low byte first, as bitmap files need on any host: 40 becomes 28 00 00 00 in
// hexadecimal.
void Put32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += char(value >> (8 * i));
}

void Put16(std::string& out, uint16_t value)
{
    out += char(value);
    out += char(value >> 8);
}

// A Windows bitmap file with a 40-byte header; `palette` as 0xRRGGBB values.
std::string BitmapFile(int width, int height, uint16_t bitCount, uint32_t compression,
                       const std::vector<uint32_t>& palette, const std::string& pixels)
{
    // Pixels begin after the 14-byte file header, the 40-byte header and four bytes per palette
    // entry: 62 for two entries. The caller must supply rows already padded to a multiple of four
    // bytes, bottom row first.
    const uint32_t offset = 14 + 40 + 4 * uint32_t(palette.size());
    std::string out = "BM";
    Put32(out, offset + uint32_t(pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, bitCount);
    Put32(out, compression);
    Put32(out, uint32_t(pixels.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    // The number of palette entries in use. Without it an 8-bit file would be taken to have all
    // 256, and pixel data would be read as colours.
    Put32(out, uint32_t(palette.size()));
    Put32(out, 0);
    for (const uint32_t rgb : palette)
        Put32(out, rgb);  // blue, green, red, 0
    return out + pixels;
}

// Blue, green, red of a pixel of a 24-bit bitmap.
uint32_t Rgb(const Bitmap& bitmap, int x, int y)
{
    // Puts the bytes together as 0xRRGGBB, the notation BitmapFile takes for its palette, so
    // results compare directly with those constants.
    const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

}  // namespace

TEST(SourceLoading, PixelsADamagedOrSkippingBitmapLeavesAreTheSameEveryTime)
{
    test::TempDir dir;
    constexpr uint32_t Purple = 0xC800C8, Blue = 0x0000FF, Green = 0x00FF00;

    // Run-length codes, bottom row first: two pixels of entry 1, a skip of
    // three, one pixel of entry 1, end of line; then end of the picture.
    // Whatever the codes skip or never reach is palette entry 0.
    const std::string rle("\x02\x01\x00\x02\x03\x00\x01\x01\x00\x00\x00\x01", 12);
    test::WriteFile(dir.Path("skips.bmp"), BitmapFile(8, 6, 8, 1, {Purple, Blue}, rle));
    // Indexes past a two-entry palette are black.
    test::WriteFile(
        dir.Path("badindex.bmp"),
        BitmapFile(4, 3, 8, 0, {Purple, Green}, std::string("\x00\x01\xC8\xFF", 4) + std::string(8, '\x01')));

    for (int run = 0; run < 2; ++run) {
        // Memory freed dirty just before each read: a pixel left unset
        // would likely show it.
        for (int i = 0; i < 64; ++i) {
            // Block sizes run from 16 to 8192 bytes to cover what the small pictures may be given,
            // and the fill differs between runs, so stale memory would not look the same twice.
            std::vector<uint8_t> dirt(std::size_t(16) << (i % 10), uint8_t(0x5A + run));
            // Tells the compiler that the buffer is read, so it cannot drop the fill as useless.
            asm volatile("" : : "r"(dirt.data()) : "memory");
        }
        const Bitmap skips = LoadPictureOverWhite(dir.Path("skips.bmp"), PictureKind::Bmp);
        ASSERT_EQ(skips.Width(), 8);
        ASSERT_EQ(skips.Height(), 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                // The first coded line is the bottom row, y 5. The run fills columns 0 and 1, the
                // skip moves from column 2 to column 5, and one more pixel lands there.
                const bool coded = y == 5 && (x == 0 || x == 1 || x == 5);
                EXPECT_EQ(Rgb(skips, x, y), coded ? Blue : Purple) << x << "," << y << " run " << run;
            }
        const Bitmap badIndex = LoadPictureOverWhite(dir.Path("badindex.bmp"), PictureKind::Bmp);
        ASSERT_EQ(badIndex.Width(), 4);
        // The bottom row holds the indexes 0, 1, 200 and 255; the last two lie past the palette.
        const uint32_t bottom[] = {Purple, Green, 0, 0};
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Rgb(badIndex, x, 2), bottom[x]) << x << " run " << run;
        EXPECT_EQ(Rgb(badIndex, 0, 0), Green);
    }
}

TEST(SourceLoading, UncompressedBitmapCutShortIsRefused)
{
    test::TempDir dir;
    // Eight pixels of three bytes make 24 per row, already a multiple of four, so the rows need no
    // padding and the pixel data is exactly 144 bytes. Even with 100 bytes missing the headers
    // stay complete, so it is the pixel data that is found short.
    const std::string whole = BitmapFile(8, 6, 24, 0, {}, std::string(8 * 3 * 6, '\x40'));
    const std::string path = dir.Path("cut.bmp");
    for (const std::size_t missing : {std::size_t{1}, std::size_t{100}}) {
        SCOPED_TRACE(missing);
        test::WriteFile(path, whole.substr(0, whole.size() - missing));
        try {
            LoadPictureOverWhite(path, PictureKind::Bmp);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(std::string(e.what()), path + ": not a valid Windows bitmap (the file is cut short)");
        }
    }
    // The complete file must load, which shows that the refusals above come from the missing bytes
    // alone.
    test::WriteFile(path, whole);
    EXPECT_EQ(Rgb(LoadPictureOverWhite(path, PictureKind::Bmp), 7, 5), 0x404040u);
}

TEST(SourceLoading, FolderNamedLikeAPictureRaisesTheFileOpenError)
{
    test::TempDir dir;
    for (const char* name :
         {"trip.jpg", "trip.JPEG", "paint.bmp", "icon.ico", "drawing.emf", "drawing.wmf"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.Path(name);
        ASSERT_TRUE(std::filesystem::create_directory(path));
        try {
            LoadSourceBitmap(path, 640);
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& e) {
            // Searching backwards from position 0 tests for a prefix, so whatever reason follows
            // the path in the message is left open.
            EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + path + "\".", 0), 0u) << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not a file-open error: " << e.what();
        }
    }
}

TEST(SourceLoading, ErrorsGainTheFileNameAndKeepTheirClass)
{
    // Throws a copy of the given error and lets RethrowNamingFile work on the exception being
    // handled, which is why it is called inside the catch block. Catching by reference makes
    // typeid report the class actually thrown, so a rethrow as the base class would be noticed. If
    // nothing arrives, the empty pair fails the comparison.
    const auto named = [](auto error) -> std::pair<std::string, std::string> {
        try {
            try {
                throw error;
            } catch (...) {
                RethrowNamingFile("/pictures/a.jpg");
            }
        } catch (const Exception& e) {
            return {typeid(e).name(), e.what()};
        }
        return {};
    };
    EXPECT_EQ(named(EWriteError("Error writing JPEG to file. disk full")),
              std::make_pair(std::string(typeid(EWriteError).name()),
                             std::string("/pictures/a.jpg: Error writing JPEG to file. disk full")));
    EXPECT_EQ(named(EInOutError("Cannot create file")),
              std::make_pair(std::string(typeid(EInOutError).name()),
                             std::string("/pictures/a.jpg: Cannot create file")));
    EXPECT_EQ(named(EInvalidGraphic("damaged")), std::make_pair(std::string(typeid(EInvalidGraphic).name()),
                                                                std::string("/pictures/a.jpg: damaged")));
    // The file name goes in front of the finished text, number included, and not inside the
    // brackets.
    EXPECT_EQ(named(EJPEG(53, "Not a JPEG file")),
              std::make_pair(std::string(typeid(EJPEG).name()),
                             std::string("/pictures/a.jpg: JPEG error #53 (Not a JPEG file)")));
}

TEST(SourceLoading, BitmapAlphaIsIgnored)
{
    // A 32-bit bitmap whose header gives an alpha mask: its colours are drawn
    // as they are, fully transparent or half transparent alike.
    std::string header;
    Put32(header, 108);  // version 4 header
    Put32(header, 2);
    Put32(header, 1);
    Put16(header, 1);
    Put16(header, 32);
    Put32(header, 3);  // bit fields
    Put32(header, 8);
    // Both resolutions and both palette counts are left at zero, which ends the first 40 bytes of
    // the header.
    for (int i = 0; i < 4; ++i)
        Put32(header, 0);
    for (const uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        Put32(header, mask);
    Put32(header, 0x73524742);  // sRGB
    // Fills the header up to its stated size: 40 bytes of basic fields, 16 of masks, 4 of colour
    // space and these 48 make 108.
    header += std::string(48, '\0');
    std::string file = "BM";
    Put32(file, 14 + 108 + 8);
    Put32(file, 0);
    Put32(file, 14 + 108);
    file += header;
    Put32(file, 0x00C80000);  // red 200, alpha 0
    Put32(file, 0x8000C800);  // green 200, alpha 128
    test::TempDir dir;
    test::WriteFile(dir.Path("alpha.bmp"), file);
    const Bitmap bitmap = LoadPictureOverWhite(dir.Path("alpha.bmp"), PictureKind::Bmp);
    ASSERT_EQ(bitmap.Width(), 2);
    // Were alpha applied over white, the first pixel would come out white and the second a pale
    // green.
    EXPECT_EQ(Rgb(bitmap, 0, 0), 0xC80000u);
    EXPECT_EQ(Rgb(bitmap, 1, 0), 0x00C800u);
}
