#include "TestSupport.h"
#include "codecs/Metafile.h"
#include "platform/Errors.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <iostream>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

using namespace zorvik;

namespace {

// ---- little-endian building blocks for metafiles made by the tests ----

void Put16(std::string& s, std::size_t at, uint16_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

void Put32(std::string& s, std::size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        s[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

void Append32(std::string& s, uint32_t v)
{
    s.resize(s.size() + 4);
    Put32(s, s.size() - 4, v);
}

uint32_t Get32(const std::string& s, std::size_t at)
{
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = v << 8 | static_cast<uint8_t>(s[at + k]);
    return v;
}

int32_t GetI32(const std::string& s, std::size_t at) { return static_cast<int32_t>(Get32(s, at)); }

int16_t GetI16(const std::string& s, std::size_t at)
{
    return static_cast<int16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

struct EmfLayout {
    int32_t frame[4] = {0, 0, 2540, 2540};  // one inch square: 96 x 96 pixels
    int32_t device[2] = {960, 960};         // a 96 dpi reference device...
    int32_t millimeters[2] = {254, 254};    // ...of 10 x 10 inches
    bool blackSquare = true;                // device rectangle 24..72 filled black
    int lines = 0;                          // line records after it, to and fro
};

// A small enhanced metafile: the header, optionally the stock black brush
// selected and a rectangle, and the end-of-file record.
std::string MakeEmf(const EmfLayout& layout = {})
{
    std::string emf(88, '\0');
    Put32(emf, 0, 1);
    Put32(emf, 4, 88);
    Put32(emf, 8, 0);  // bounds
    Put32(emf, 12, 0);
    Put32(emf, 16, 95);
    Put32(emf, 20, 95);
    for (int k = 0; k < 4; ++k)
        Put32(emf, 24 + 4 * k, static_cast<uint32_t>(layout.frame[k]));
    Put32(emf, 40, 0x464D4520);
    Put32(emf, 44, 0x10000);
    Put16(emf, 56, 1);  // handles
    Put32(emf, 72, static_cast<uint32_t>(layout.device[0]));
    Put32(emf, 76, static_cast<uint32_t>(layout.device[1]));
    Put32(emf, 80, static_cast<uint32_t>(layout.millimeters[0]));
    Put32(emf, 84, static_cast<uint32_t>(layout.millimeters[1]));
    uint32_t records = 1;
    if (layout.blackSquare) {
        for (uint32_t v : {37u, 12u, 0x80000004u})  // EMR_SELECTOBJECT BLACK_BRUSH
            Append32(emf, v);
        for (uint32_t v : {43u, 24u, 24u, 24u, 72u, 72u})  // EMR_RECTANGLE
            Append32(emf, v);
        records += 2;
    }
    for (int i = 0; i < layout.lines; ++i, ++records)
        for (uint32_t v : {54u, 16u, i % 2 == 0 ? 0u : 95u, static_cast<uint32_t>(i % 96)})  // EMR_LINETO
            Append32(emf, v);
    for (uint32_t v : {14u, 20u, 0u, 16u, 20u})  // EMR_EOF
        Append32(emf, v);
    Put32(emf, 48, static_cast<uint32_t>(emf.size()));
    Put32(emf, 52, records + 1);
    return emf;
}

struct WmfLayout {
    int16_t bbox[4] = {0, 0, 1440, 720};
    uint16_t inch = 1440;
};

// A placeable Windows metafile that draws nothing.
std::string MakeWmf(const WmfLayout& layout = {})
{
    std::string wmf(22 + 18, '\0');
    Put32(wmf, 0, 0x9AC6CDD7);
    for (int k = 0; k < 4; ++k)
        Put16(wmf, 6 + 2 * k, static_cast<uint16_t>(layout.bbox[k]));
    Put16(wmf, 14, layout.inch);
    uint16_t checksum = 0;
    for (int k = 0; k < 10; ++k)
        checksum ^= static_cast<uint16_t>(static_cast<uint8_t>(wmf[2 * k]) |
                                          static_cast<uint8_t>(wmf[2 * k + 1]) << 8);
    Put16(wmf, 20, checksum);
    Put16(wmf, 22, 1);                        // on disk
    Put16(wmf, 24, 9);                        // header words
    Put16(wmf, 26, 0x300);                    // version
    Put32(wmf, 28, 9 + 3);                    // file words
    Put32(wmf, 34, 3);                        // largest record
    wmf += std::string("\x03\0\0\0\0\0", 6);  // META_EOF
    return wmf;
}

// ---- pictures ----

QImage ToImage(Bitmap& bitmap) { return bitmap.View().copy().convertToFormat(QImage::Format_RGB888); }

double MeanAbsoluteDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    double total = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < 3 * x.width(); ++i)
            total += std::abs(int{p[i]} - int{q[i]});
    }
    return total / (3.0 * x.width() * x.height());
}

struct Rgb {
    int red, green, blue;
};

Rgb Pixel(const Bitmap& b, int x, int y)
{
    const uint8_t* p = b.ScanLine(y) + 3 * x;
    return {p[2], p[1], p[0]};
}

bool IsWhite(const Bitmap& b, int x, int y)
{
    const Rgb p = Pixel(b, x, y);
    return p.red == 255 && p.green == 255 && p.blue == 255;
}

bool IsBlack(const Bitmap& b, int x, int y)
{
    const Rgb p = Pixel(b, x, y);
    return p.red == 0 && p.green == 0 && p.blue == 0;
}

bool AllWhite(const Bitmap& b)
{
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (!IsWhite(b, x, y))
                return false;
    return true;
}

// The size a metafile must have, read from its header here independently of
// the reader: the EMF frame, or the placeable WMF's box, at 96 pixels per inch.
struct Size {
    long width, height;
};

std::optional<Size> ExpectedSize(const std::string& data, MetafileKind kind)
{
    if (kind == MetafileKind::Emf) {
        const double w = (double(GetI32(data, 32)) - GetI32(data, 24)) / 2540.0 * 96.0;
        const double h = (double(GetI32(data, 36)) - GetI32(data, 28)) / 2540.0 * 96.0;
        return Size{std::lround(w), std::lround(h)};
    }
    if (Get32(data, 0) != 0x9AC6CDD7)
        return std::nullopt;
    const double inch = static_cast<uint8_t>(data[14]) | static_cast<uint8_t>(data[15]) << 8;
    return Size{std::lround((GetI16(data, 10) - GetI16(data, 6)) / inch * 96.0),
                std::lround((GetI16(data, 12) - GetI16(data, 8)) / inch * 96.0)};
}

std::vector<std::filesystem::path> CorpusMetafiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ZORVIK_CORPUS)) {
        std::string ext = entry.path().extension().string();
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (entry.is_regular_file() && (ext == ".emf" || ext == ".wmf"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

MetafileKind KindOf(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    return (ext == ".emf" || ext == ".EMF") ? MetafileKind::Emf : MetafileKind::Wmf;
}

// Loads and reports: true for a picture, false for a clear refusal that
// names the file; anything else fails the test.
bool LoadsOrRefuses(std::string_view data, MetafileKind kind, const std::string& name)
{
    try {
        Bitmap b = LoadMetafileFromData(data, kind, name);
        EXPECT_FALSE(b.Empty()) << name;
        EXPECT_EQ(b.GetPixelFormat(), PixelFormat::pf24bit) << name;
        return true;
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(std::string(e.what()).rfind(name + ": ", 0), 0u) << e.what();
        return false;
    }
}

// Everything written to the process's standard output and error while it
// lives, read back by Text().
class OutputCapture {
public:
    OutputCapture()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        file_ = std::tmpfile();
        savedOut_ = dup(1);
        savedErr_ = dup(2);
        dup2(fileno(file_), 1);
        dup2(fileno(file_), 2);
    }
    ~OutputCapture()
    {
        Restore();
        std::fclose(file_);
    }
    std::string Text()
    {
        Restore();
        std::string text;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

private:
    void Restore()
    {
        if (savedOut_ < 0)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut_, 1);
        dup2(savedErr_, 2);
        close(savedOut_);
        close(savedErr_);
        savedOut_ = savedErr_ = -1;
    }
    FILE* file_;
    int savedOut_ = -1, savedErr_ = -1;
};

}  // namespace

// ---- reference renderings made by Windows GDI ----

TEST(Metafile, MatchesWindowsRenderingsOfTheSameDrawing)
{
    struct Case {
        const char* file;
        const char* reference;
        MetafileKind kind;
        double maxDifference;
    };
    for (const Case& c : {Case{"Pillow/Tests/images/drawing.emf", "Pillow/Tests/images/drawing_emf_ref.png",
                               MetafileKind::Emf, 4.0},
                          Case{"Pillow/Tests/images/drawing.wmf", "Pillow/Tests/images/drawing_wmf_ref.png",
                               MetafileKind::Wmf, 8.0}}) {
        const std::string path = test::Corpus(c.file);
        Bitmap ours = LoadMetafile(path, c.kind);
        const auto expected = ExpectedSize(test::ReadFile(path), c.kind);
        ASSERT_TRUE(expected);
        EXPECT_EQ(ours.Width(), expected->width) << c.file;
        EXPECT_EQ(ours.Height(), expected->height) << c.file;

        const QImage reference(QString::fromStdString(test::Corpus(c.reference)));
        ASSERT_FALSE(reference.isNull()) << c.reference;
        const QImage scaled =
            ToImage(ours).scaled(reference.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double difference = MeanAbsoluteDifference(scaled, reference);
        EXPECT_LE(difference, c.maxDifference) << c.file;
        std::cout << c.file << ": mean difference " << difference << " to the Windows rendering\n";
    }
}

// ---- the mapping of the frame onto the bitmap ----

TEST(Metafile, EmfFrameFillsTheBitmapAt96PixelsPerInch)
{
    // The frame is in 0.01 mm; the rectangle is drawn in device units of a
    // 96 dpi reference device, so that device units are output pixels when
    // the frame starts at 0.
    struct Case {
        int32_t frame[4];
        int width, height;
        int shiftX, shiftY;  // device unit of the frame's left and top edges
    };
    for (const Case& c :
         {Case{{0, 0, 2540, 2540}, 96, 96, 0, 0},
          Case{{1270, 635, 3810, 3175}, 96, 96, 48, 24},  // the frame moved: so is the picture
          Case{{0, 0, 2540, 1270}, 96, 48, 0, 0}}) {
        EmfLayout layout;
        std::memcpy(layout.frame, c.frame, sizeof layout.frame);
        const Bitmap b = LoadMetafileFromData(MakeEmf(layout), MetafileKind::Emf, "square.emf");
        ASSERT_EQ(b.Width(), c.width);
        ASSERT_EQ(b.Height(), c.height);
        // The square covers device units 24..72 (its right and bottom edges
        // excluded, as in GDI, give or take the pen).
        const auto inside = [&](int x, int y) {
            return x + c.shiftX > 25 && x + c.shiftX < 70 && y + c.shiftY > 25 && y + c.shiftY < 70;
        };
        const auto outside = [&](int x, int y) {
            return x + c.shiftX < 23 || x + c.shiftX > 73 || y + c.shiftY < 23 || y + c.shiftY > 73;
        };
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) {
                if (inside(x, y)) {
                    ASSERT_TRUE(IsBlack(b, x, y)) << x << "," << y << " frame left " << c.frame[0];
                }
                if (outside(x, y)) {
                    ASSERT_TRUE(IsWhite(b, x, y)) << x << "," << y << " frame left " << c.frame[0];
                }
            }
    }
}

TEST(Metafile, SizeIsRoundedToTheNearestPixel)
{
    // 96 pixels per inch: 2540 hundredths of a millimetre, or `inch` units.
    struct EmfCase {
        int32_t frameWidth;
        int pixels;
    };
    for (const EmfCase c : {EmfCase{2540, 96}, EmfCase{2553, 96}, EmfCase{2554, 97}, EmfCase{27, 1},
                            EmfCase{26, 1}, EmfCase{14, 1}}) {
        EmfLayout layout;
        layout.frame[2] = c.frameWidth;
        layout.blackSquare = false;
        const Bitmap b = LoadMetafileFromData(MakeEmf(layout), MetafileKind::Emf, "a.emf");
        EXPECT_EQ(b.Width(), c.pixels) << c.frameWidth;
        EXPECT_EQ(b.Height(), 96);
        EXPECT_TRUE(AllWhite(b));
    }
    struct WmfCase {
        int16_t left, right;
        uint16_t inch;
        int pixels;
    };
    for (const WmfCase c :
         {WmfCase{0, 1440, 1440, 96}, WmfCase{-8, 1897, 575, 318}, WmfCase{0, 1369, 1200, 110},
          WmfCase{100, 108, 1440, 1}, WmfCase{0, 96, 96, 96}}) {
        WmfLayout layout;
        layout.bbox[0] = c.left;
        layout.bbox[2] = c.right;
        layout.bbox[3] = static_cast<int16_t>(c.inch / 2);
        layout.inch = c.inch;
        const Bitmap b = LoadMetafileFromData(MakeWmf(layout), MetafileKind::Wmf, "a.wmf");
        EXPECT_EQ(b.Width(), c.pixels) << c.right << "/" << c.inch;
        EXPECT_EQ(b.Height(), 48);
        EXPECT_TRUE(AllWhite(b)) << "a metafile that draws nothing is white";
    }
}

// ---- refusals ----

TEST(Metafile, DamagedEnhancedMetafilesAreRefusedWithTheReason)
{
    const std::string good = MakeEmf();
    struct Case {
        const char* what;
        std::string data;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"short", good.substr(0, 60), "too short for a header"});
    {
        std::string d = good;
        Put32(d, 0, 2);
        cases.push_back({"first record", d, "does not begin with a header record"});
    }
    {
        std::string d = good;
        Put32(d, 40, 0x20202020);
        cases.push_back({"signature", d, "no EMF signature"});
    }
    {
        std::string d = good;
        Put32(d, 48, static_cast<uint32_t>(d.size() + 4));
        cases.push_back({"length", d, "the header gives a length of"});
    }
    {
        std::string d = good;
        Put32(d, 88 + 4, 14);  // the select record's size, not a multiple of 4
        cases.push_back({"record size", d, "record at byte 88 has an invalid size of 14 bytes"});
    }
    {
        std::string d = good;
        Put32(d, 100 + 4, 4000);
        cases.push_back({"record length", d, "record at byte 100 runs past the end of the file"});
    }
    {
        std::string d = good;
        Put32(d, 124, 70);  // the end-of-file record becomes an unknown one
        cases.push_back({"no end", d, "without an end-of-file record"});
    }
    {
        std::string d = good;
        Put32(d, 72, 0);
        cases.push_back({"device", d, "no size for its reference device"});
    }
    for (const Case& c : cases) {
        try {
            LoadMetafileFromData(c.data, MetafileKind::Emf, "/pictures/x.emf");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const EInvalidGraphic& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("/pictures/x.emf: not a valid enhanced metafile (", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST(Metafile, EmptyAndHugeFramesAreRefusedBeforeDrawing)
{
    struct Case {
        int32_t frame[4];
        const char* message;
    };
    for (const Case& c :
         {Case{{0, 0, 0, 2540}, "the picture is empty"}, Case{{2540, 0, 0, 2540}, "the picture is empty"},
          Case{{0, 2540, 2540, 2540}, "the picture is empty"},
          Case{{0, 0, 13, 2540}, "the picture is empty"},  // under half a pixel
          Case{{0, 0, 2000000000, 2540}, "too large"},
          Case{{-2000000000, -2000000000, 2000000000, 2000000000}, "too large"},
          // 18919 x 18919 pixels: just over 1 GiB at 24 bits
          Case{{0, 0, 500565, 500565}, "too large"}}) {
        EmfLayout layout;
        std::memcpy(layout.frame, c.frame, sizeof layout.frame);
        try {
            LoadMetafileFromData(MakeEmf(layout), MetafileKind::Emf, "big.emf");
            ADD_FAILURE() << c.frame[2] << " was accepted";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(std::string(e.what()).rfind("big.emf: ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    for (const WmfLayout& layout : {WmfLayout{{0, 0, 0, 720}, 1440}, WmfLayout{{0, 0, 1440, -720}, 1440},
                                    WmfLayout{{-32768, -32768, 32767, 32767}, 1}}) {
        EXPECT_THROW(LoadMetafileFromData(MakeWmf(layout), MetafileKind::Wmf, "big.wmf"), EInvalidGraphic)
            << layout.bbox[2] << " " << layout.bbox[3] << " " << layout.inch;
    }
}

// Each tile of the drawing plays every record: the work grows with the
// records times the pixels, and a small file of lines over a large frame
// would take minutes. Refused before any is drawn, naming both.
TEST(Metafile, TooManyRecordsOverTooManyPixelsAreRefused)
{
    EmfLayout layout;
    const int32_t frame[4] = {0, 0, 476250, 357188};  // 18000 x 13500 pixels
    std::memcpy(layout.frame, frame, sizeof layout.frame);
    layout.lines = 42000;
    try {
        LoadMetafileFromData(MakeEmf(layout), MetafileKind::Emf, "lines.emf");
        ADD_FAILURE() << "drawn";
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "lines.emf: too much to draw (42004 records over 18000 x 13500 pixels)");
    }
    // The same records over a small frame draw.
    layout = EmfLayout{};
    layout.lines = 42000;
    const Bitmap small = LoadMetafileFromData(MakeEmf(layout), MetafileKind::Emf, "lines.emf");
    EXPECT_EQ(small.Width(), 96);
}

TEST(Metafile, DamagedWindowsMetafilesAreRefusedWithTheReason)
{
    const std::string good = MakeWmf();
    struct Case {
        const char* what;
        std::string data;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"text", test::ReadFile(test::Corpus("libwmf/src/extra/gd/Readme.wmf")),
                     "does not begin with a metafile header"});
    cases.push_back({"short placeable", good.substr(0, 20), "too short for its placeable header"});
    cases.push_back({"short header", good.substr(0, 30), "too short for a metafile header"});
    cases.push_back({"no end", good.substr(0, 40), "without an end-of-file record"});
    {
        std::string d = good;
        Put16(d, 14, 0);
        cases.push_back({"inch", d, "0 units per inch"});
    }
    {
        std::string d = good;
        Put32(d, 40, 2);
        cases.push_back({"record size", d, "record at byte 40 has an invalid size of 2 words"});
    }
    {
        std::string d = good;
        Put32(d, 40, 300);
        cases.push_back({"record length", d, "record at byte 40 runs past the end of the file"});
    }
    // A pattern-brush bitmap with a garbage header, on which the library's
    // bitmap reader never returns.
    cases.push_back({"bitmap", test::ReadFile(test::TestData("regress/wmf-bitmap-record-hang.wmf")),
                     "record at byte 3940 holds a damaged bitmap"});
    for (const Case& c : cases) {
        try {
            LoadMetafileFromData(c.data, MetafileKind::Wmf, "/pictures/x.wmf");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const EInvalidGraphic& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("/pictures/x.wmf: not a valid Windows metafile (", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST(Metafile, TextFileNamedWmfIsAClearError)
{
    const std::string path = test::Corpus("libwmf/src/extra/gd/Readme.wmf");
    try {
        LoadMetafile(path, MetafileKind::Wmf);
        ADD_FAILURE() << "a text file was accepted";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(std::string(e.what()), path +
                                             ": not a valid Windows metafile (the file does not begin with a "
                                             "metafile header)");
    }
}

TEST(Metafile, MissingFileIsAnInputError)
{
    EXPECT_THROW(LoadMetafile("/nonexistent/folder/x.emf", MetafileKind::Emf), EInOutError);
}

// ---- the corpus, whole and damaged ----

TEST(Metafile, EveryCorpusMetafileGivesAPictureOrAClearError)
{
    int pictures = 0, refused = 0;
    std::string printed;
    {
        OutputCapture capture;
        for (const auto& path : CorpusMetafiles()) {
            const std::string data = test::ReadFile(path.string());
            const MetafileKind kind = KindOf(path);
            try {
                Bitmap b = LoadMetafile(path.string(), kind);
                ++pictures;
                const auto expected = ExpectedSize(data, kind);
                if (expected) {
                    EXPECT_EQ(b.Width(), expected->width) << path;
                    EXPECT_EQ(b.Height(), expected->height) << path;
                }
            } catch (const EInvalidGraphic& e) {
                ++refused;
                EXPECT_EQ(std::string(e.what()).rfind(path.string() + ": ", 0), 0u) << e.what();
            }
        }
        printed = capture.Text();
    }
    EXPECT_EQ(printed, "") << "the libraries wrote to the terminal";
    EXPECT_GT(pictures, 0);
    std::cout << pictures << " corpus metafiles drawn, " << refused << " refused\n";
}

TEST(Metafile, KnownGoodFilesDraw)
{
    // Valid files of both kinds, placeable or not, with text, bitmaps, and a
    // frame that does not start at 0. (test-185.emf, all glyph-index Hebrew
    // text, draws nothing: see GlyphIndexTextUnderAHebrewFontIsLeftOut.)
    for (const char* file :
         {"Pillow/Tests/images/drawing.emf", "libemf2svg/tests/resources/emf/test-000.emf",
          "libemf2svg/tests/resources/emf/test-022.emf", "libemf2svg/tests/resources/emf/test-118.emf",
          "libwmf/examples/2doorvan.wmf", "libwmf/examples/fulltest.wmf", "libwmf/examples/text.wmf",
          "libwmf/examples/p0000001.wmf"}) {
        const std::filesystem::path path = test::Corpus(file);
        Bitmap b = LoadMetafile(path.string(), KindOf(path));
        EXPECT_FALSE(AllWhite(b)) << file;
    }
}

TEST(Metafile, TruncatedAndFlippedCopiesNeverCrash)
{
    // Files up to 60 KB and 4 million pixels keep the run short; each is cut
    // at every tenth of its length and gets a few bytes flipped, with fixed
    // seeds.
    std::string printed;
    int cases = 0;
    {
        OutputCapture capture;
        for (const auto& path : CorpusMetafiles()) {
            if (std::filesystem::file_size(path) > 60000)
                continue;
            const std::string data = test::ReadFile(path.string());
            const MetafileKind kind = KindOf(path);
            const std::string name = path.filename().string();
            const auto size = data.size() >= 40 ? ExpectedSize(data, kind) : std::nullopt;
            if (size && double(size->width) * double(size->height) > 4e6)
                continue;
            for (int tenth = 1; tenth < 10; ++tenth) {
                LoadsOrRefuses(std::string_view(data).substr(0, data.size() * tenth / 10), kind, name);
                ++cases;
            }
            for (uint32_t seed = 1; seed <= 12; ++seed) {
                std::mt19937 random(seed);
                std::string copy = data;
                for (int flip = 0; flip < 4; ++flip)
                    copy[random() % copy.size()] ^= static_cast<char>(1 + random() % 255);
                LoadsOrRefuses(copy, kind, name);
                ++cases;
            }
        }
        printed = capture.Text();
    }
    EXPECT_EQ(printed, "") << "the libraries wrote to the terminal";
    EXPECT_GT(cases, 0);
}

TEST(Metafile, AbsurdFontHeightsDrawQuietly)
{
    // Text of millions of units fails in FreeType; the picture is drawn all
    // the same, without a word on the terminal.
    const std::string path = test::Corpus("libemf2svg/tests/resources/emf/test-185.emf");
    const std::string original = test::ReadFile(path);
    std::vector<std::size_t> fonts;  // EMR_EXTCREATEFONTINDIRECTW records
    for (std::size_t at = 0; at + 8 <= original.size() && Get32(original, at) != 14;
         at += Get32(original, at + 4))
        if (Get32(original, at) == 82)
            fonts.push_back(at);
    ASSERT_FALSE(fonts.empty());
    for (const int32_t height : {-9699478, 9699478, -2147483647, 2147483647, -40000}) {
        std::string data = original;
        for (const std::size_t at : fonts)
            Put32(data, at + 12, static_cast<uint32_t>(height));  // lfHeight
        std::string printed;
        {
            OutputCapture capture;
            Bitmap b = LoadMetafileFromData(data, MetafileKind::Emf, "fonts.emf");
            EXPECT_EQ(b.Width(), ExpectedSize(data, MetafileKind::Emf)->width);
            printed = capture.Text();
        }
        EXPECT_EQ(printed, "") << height;
    }
}

TEST(Metafile, AbsurdWmfLetterWidthsDrawQuietly)
{
    // Letters stretched a thousand times crash libwmf's text drawing; they
    // are left out and the rest of the picture is drawn.
    const std::string original = test::ReadFile(test::Corpus("libwmf/examples/text.wmf"));
    const std::size_t font = 796;  // a META_CREATEFONTINDIRECT record of this file
    ASSERT_EQ(static_cast<uint8_t>(original[font + 4]) | static_cast<uint8_t>(original[font + 5]) << 8,
              0x2FB);
    for (const int16_t width : {int16_t{20000}, int16_t{26112}, int16_t{32767}, int16_t{-32768}}) {
        std::string data = original;
        Put16(data, font + 8, static_cast<uint16_t>(width));  // lfWidth
        std::string printed;
        {
            OutputCapture capture;
            Bitmap b = LoadMetafileFromData(data, MetafileKind::Wmf, "letters.wmf");
            EXPECT_FALSE(AllWhite(b)) << width;
            printed = capture.Text();
        }
        EXPECT_EQ(printed, "") << width;
    }
}

// ---- threads ----

TEST(Metafile, ThreadsLoadingAtOnceGetTheSamePictures)
{
    const std::vector<std::string> files = {test::Corpus("Pillow/Tests/images/drawing.emf"),
                                            test::Corpus("libemf2svg/tests/resources/emf/test-022.emf"),
                                            test::Corpus("libwmf/examples/text.wmf"),
                                            test::Corpus("libwmf/examples/2doorvan.wmf")};
    std::vector<Bitmap> alone;
    for (const auto& f : files)
        alone.push_back(LoadMetafile(f, KindOf(f)));
    std::vector<std::future<Bitmap>> running;
    for (int round = 0; round < 3; ++round)
        for (const auto& f : files)
            running.push_back(std::async(std::launch::async, [f] { return LoadMetafile(f, KindOf(f)); }));
    for (std::size_t i = 0; i < running.size(); ++i)
        EXPECT_TRUE(running[i].get() == alone[i % files.size()]) << files[i % files.size()];
}

TEST(Metafile, ADrawingLeavesNoFontStateThatFailsTheNext)
{
    // Two drawings of the same text in the same font, one after the other on
    // one thread, whichever first: the second once failed ("FreetypeError").
    const std::string first = test::Corpus("libemf2svg/tests/resources/emf/test-013.emf");
    const std::string second = test::TestData("regress/emf-text-font-cairo-keeps-once.emf");
    for (const std::string& order : {first + "|" + second, second + "|" + first}) {
        const std::string a = order.substr(0, order.find('|')), b = order.substr(order.find('|') + 1);
        EXPECT_NO_THROW(LoadMetafile(a, MetafileKind::Emf)) << a;
        EXPECT_NO_THROW(LoadMetafile(b, MetafileKind::Emf)) << b << " after " << a;
    }
}

TEST(Metafile, HeaderClaimOfAHugeRecordAllocatesNothingHuge)
{
    // The library sizes its record buffer from the header's largest-record
    // field; a damaged one asked for gigabytes. The field is set from the
    // records actually present, so the picture draws as if it were right.
    const std::string good = MakeWmf();
    std::string claimed = good;
    Put32(claimed, 22 + 12, 0x7FFFFFFF);
    const Bitmap expected = LoadMetafileFromData(good, MetafileKind::Wmf, "good.wmf");
    {
#ifndef __SANITIZE_ADDRESS__
        // Room for 1 GiB more than now: a 4 GiB buffer fails, as it would on
        // a smaller machine (the sanitizers need their huge address space).
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit saved{};
        getrlimit(RLIMIT_AS, &saved);
        rlimit limit = saved;
        limit.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (1ull << 30);
        ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
#endif
        Bitmap drawn;
        std::string error;
        try {
            drawn = LoadMetafileFromData(claimed, MetafileKind::Wmf, "claimed.wmf");
        } catch (const std::exception& e) {
            error = e.what();
        }
#ifndef __SANITIZE_ADDRESS__
        setrlimit(RLIMIT_AS, &saved);
#endif
        EXPECT_EQ(error, "");
        EXPECT_TRUE(drawn == expected);
    }

    // A fuzzed file with such a field and damaged records: a clear error.
    const std::string path = test::TestData("regress/wmf-huge-max-record.wmf");
    try {
        LoadMetafile(path, MetafileKind::Wmf);
        ADD_FAILURE() << "accepted";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path + ": not a valid Windows metafile", 0), 0u) << e.what();
    }
}

TEST(Metafile, GlyphIndexTextUnderAHebrewFontIsLeftOut)
{
    // The converter names glyph indexes through the installed fonts and, under
    // a Hebrew or Arabic font, reverses what it named without checking it: a
    // fuzzed file whose glyph it cannot name crashed it.
    const Bitmap fuzzed =
        LoadMetafile(test::TestData("regress/emf-glyph-text-hebrew-font.emf"), MetafileKind::Emf);
    EXPECT_FALSE(fuzzed.Empty());
    // The same under a Hebrew font created at an index above 16 bits, which
    // the converter keeps at the index's low 16 bits.
    const Bitmap above =
        LoadMetafile(test::TestData("regress/emf-rtl-font-index-above-16-bits.emf"), MetafileKind::Emf);
    EXPECT_FALSE(above.Empty());

    // A real Hebrew document holding only text written as glyph indexes: the
    // text (which came out as unrelated Latin letters) is left out.
    const Bitmap hebrew =
        LoadMetafile(test::Corpus("libemf2svg/tests/resources/emf/test-185.emf"), MetafileKind::Emf);
    ASSERT_FALSE(hebrew.Empty());
    int darkest = 255;
    for (int y = 0; y < hebrew.Height(); ++y)
        for (int x = 0; x < 3 * hebrew.Width(); ++x)
            darkest = std::min<int>(darkest, hebrew.ScanLine(y)[x]);
    EXPECT_GE(darkest, 250);
}

TEST(Metafile, TextWhoseFontCairoKeepsForTheProcessDrawsTheSameEachTime)
{
    // A fuzzed document full of text records: drawing it leaves cairo a font
    // record that it keeps for the life of the program (the same few hundred
    // bytes however often the file is drawn). Each drawing is whole and equal.
    const std::string path = test::TestData("regress/emf-text-font-cairo-keeps-once.emf");
    const Bitmap first = LoadMetafile(path, MetafileKind::Emf);
    const Bitmap second = LoadMetafile(path, MetafileKind::Emf);
    ASSERT_FALSE(first.Empty());
    EXPECT_TRUE(first == second);
}
