/*
 * Checks a format's copy from the caption's font up to the saved JPEG. Settings typed into a
 * TZKFormatFrame become an OutputFormat, SaveFormatPicture writes the copy to a temporary folder,
 * and the file is then decoded to pixels or read as raw bytes. The corner region and the caption
 * are also tested by themselves, on coordinates and on a grey bitmap, so a failure there can be
 * told from one in scaling or JPEG coding. The caption sizes rest on the pixels per inch held by
 * SetCaptionPixelsPerInch, which one test changes and puts back to 96, and on the fonts installed
 * on the machine.
 */
#include "TestSupport.h"
#include "codecs/MyJpeg.h"
#include "formats/FontFaces.h"
#include "formats/FormatRendering.h"
#include "formats/ZorvikFrame.h"
#include "platform/Colors.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainterPath>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace zorvik;

namespace {

struct Rgb {
    int r, g, b;
};

// Pixels lie in memory as blue, green, red, so the bytes are turned round here. The coordinates
// are not checked; callers keep them inside the bitmap.
Rgb PixelAt(const Bitmap& bitmap, int x, int y)
{
    const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    return {p[2], p[1], p[0]};
}

// Each channel is compared by itself and the tolerance is inclusive, so 0 asks for an exact match.
bool Near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

Bitmap Filled(int width, int height, Rgb color)
{
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bitmap.ScanLine(y) + 3 * x;
            p[0] = static_cast<uint8_t>(color.b);
            p[1] = static_cast<uint8_t>(color.g);
            p[2] = static_cast<uint8_t>(color.r);
        }
    return bitmap;
}

// Tests name only the fields that differ from a plain enabled 640 format. Designated initialisers
// have to follow the order of declaration, so moving a field breaks the calls that name it.
struct FrameSetup {
    std::string width = "640";
    bool corners = false;
    std::string caption = {};
    std::string quality = {};
    bool enabled = true;
    std::optional<TColor> color = {};
};

// The value of a panel whose controls were set so.
OutputFormat MakeFormat(const FrameSetup& setup)
{
    // Goes through the panel, not straight to an OutputFormat, so that the reading of typed texts
    // such as "abc" or "-5" is tested along with the rendering.
    TZKFormatFrame frame("N");
    frame.SetTitleChecked(setup.enabled);
    frame.SetCornersChecked(setup.corners);
    frame.SetWidthText(setup.width);
    frame.SetCopyrightText(setup.caption);
    frame.SetJpegQualityText(setup.quality);
    // The lambda stands in for the colour dialog and returns the chosen colour. Without a colour
    // in the setup the button is not pressed and the panel keeps the one it started with.
    if (setup.color)
        frame.ColorBtnClick([&](TColor) { return setup.color; });
    return frame.Format();
}

Bitmap Decoded(const std::string& path)
{
    TJpegImage jpeg;
    jpeg.LoadFromFile(path);
    Bitmap bitmap;
    jpeg.AssignTo(bitmap);
    return bitmap;
}

// The luminance quantisation table (Tq 0) of a JPEG file, in the order the
// file holds it; empty when there is none.
std::vector<int> LuminanceTable(const std::string& bytes)
{
    // Walks the segments: 0xFF, the marker, then a big-endian length that counts its own two bytes
    // but not the marker's. A segment with one 8-bit table has length 2 + 1 + 64 = 67, so the next
    // one begins 69 bytes on.
    std::size_t pos = 2;  // after SOI
    while (pos + 4 <= bytes.size() && static_cast<uint8_t>(bytes[pos]) == 0xFF) {
        const int marker = static_cast<uint8_t>(bytes[pos + 1]);
        const std::size_t length = static_cast<std::size_t>(static_cast<uint8_t>(bytes[pos + 2])) << 8 |
                                   static_cast<uint8_t>(bytes[pos + 3]);
        if (marker == 0xDA)
            break;  // start of scan: no tables after it in a baseline file
        if (marker == 0xDB) {
            // One segment may hold several tables, each with a byte for precision and id before
            // its 64 values. A table takes 65 bytes at 8 bits a value and 129 at 16, and the loop
            // ends where the segment does.
            std::size_t p = pos + 4;
            while (p < pos + 2 + length) {
                const int precision = static_cast<uint8_t>(bytes[p]) >> 4;
                const int id = static_cast<uint8_t>(bytes[p]) & 0x0F;
                const int size = precision ? 2 : 1;
                std::vector<int> table;
                for (int i = 0; i < 64; ++i) {
                    int value = static_cast<uint8_t>(bytes[p + 1 + size * i]);
                    if (size == 2)
                        value = value << 8 | static_cast<uint8_t>(bytes[p + 2 + size * i]);
                    table.push_back(value);
                }
                if (id == 0)
                    return table;
                p += 1 + 64 * size;
            }
        }
        pos += 2 + length;
    }
    return {};
}

// The luminance table of the JPEG standard, scaled for a quality the way
// libjpeg scales it for baseline files (each entry 1 to 255).
std::vector<int> ScaledStandardTable(int quality)
{
    static const int standard[64] = {
        16, 11,  10,  16, 24, 40, 51, 61, 12,  12,  14,  19,  26, 58, 60, 55,  14,  13,  16,  24, 40, 57,
        69, 56,  14,  17, 22, 29, 51, 87, 80,  62,  18,  22,  37, 56, 68, 109, 103, 77,  24,  35, 55, 64,
        81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98,  112, 100, 103, 99,
    };
    // Quality 50 gives 100 and leaves the table as it is. At 90 the scale is 20, and the first
    // entry becomes (16 * 20 + 50) / 100 = 3. At 100 the scale is 0 and the clamp lifts every
    // entry to 1; at 1 it is 5000 and 16 would become 800, cut to 255. The quality must be at
    // least 1, or the division is by zero.
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    std::vector<int> table;
    for (int value : standard)
        table.push_back(std::clamp((value * scale + 50) / 100, 1, 255));
    return table;
}

// Takes its own copy, so the caller's table keeps its order and its first entry can still be
// checked afterwards.
std::vector<int> Sorted(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

TEST(CaptionFont, BoundsFollowTheDisplaysPixelsPerInch)
{
    struct Case {
        double ppi;
        int32_t pictureHeight;
        int32_t em;
    };
    // 9 and 24 points are 15 and 40 pixels at 120, 18 and 48 at 144; at 144
    // an em of 17 is 8.5 points, taken as 9: inside the bounds.
    const Case cases[] = {
        {120, 90, 15},  {120, 200, 25}, {120, 480, 40}, {120, 320, 40}, {144, 90, 18},
        {144, 200, 25}, {144, 480, 48}, {144, 136, 17}, {144, 128, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ppi) + " ppi, height " + std::to_string(c.pictureHeight));
        SetCaptionPixelsPerInch(c.ppi);
        EXPECT_EQ(CaptionEmHeight(c.pictureHeight), c.em);
    }
    // 144 is left over from the last case above, which is how the next check can tell that the 0
    // changed nothing.
    SetCaptionPixelsPerInch(0);  // not a value: ignored
    EXPECT_EQ(CaptionPixelsPerInch(), 144);
    // The setting outlasts this test. The other caption tests count on 96, where 9 and 24 points
    // are 12 and 32 pixels.
    SetCaptionPixelsPerInch(96);
    EXPECT_EQ(CaptionEmHeight(90), 12);
}

TEST(CaptionFont, EmHeightIsAnEighthWithinTheBounds)
{
    struct Case {
        int32_t pictureHeight;
        int32_t em;
    };
    // The division drops the remainder and the bounds of 12 and 32 come after it: 7 gives 0 and is
    // raised to 12, 88 gives 11 and is raised too, 104 gives 13 and stays, 960 gives 120 and is
    // cut to 32. 96 and 256 land exactly on the bounds.
    const Case cases[] = {
        {90, 12},  {200, 25}, {480, 32}, {0, 12},   {7, 12},   {88, 12},  {96, 12},
        {104, 13}, {240, 30}, {256, 32}, {263, 32}, {264, 32}, {960, 32}, {120, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictureHeight);
        EXPECT_EQ(CaptionEmHeight(c.pictureHeight), c.em);
        const QFont font = CaptionFont(c.pictureHeight);
        EXPECT_EQ(font.pixelSize(), c.em);
        EXPECT_TRUE(font.bold());
    }
}

TEST(CaptionFont, UsesTahoma)
{
    // fonts-wine is part of the build machine's setup.
    EXPECT_EQ(CaptionFont(480).family(), "Tahoma");
}

// The outline a font gives one letter, drawn alone.
QPainterPath LetterPath(const QFont& font, const QString& letter)
{
    // The start point is the same for every letter, so two paths are equal only when the outlines
    // are.
    QPainterPath path;
    path.addText(QPointF(0, 40), font, letter);
    return path;
}

TEST(CaptionFont, LettersTahomaLacksComeFromTheFallbackFaces)
{
    // fonts-noto-core and fonts-noto-cjk are part of the setup too.
    QFont tahomaAlone = CaptionFont(480);
    // One family and no merging: otherwise Qt would quietly take a missing letter from another
    // face, and there would be no box to compare with.
    tahomaAlone.setFamilies({TahomaFamily()});
    tahomaAlone.setStyleStrategy(QFont::NoFontMerging);
    const QPainterPath box = LetterPath(tahomaAlone, QString(QChar(0x6771)));  // 東, which Tahoma lacks
    for (const char16_t letter : {u'東', u'京', u'ह', u'क', u'ก', u'ა', u'ሀ'}) {
        const QString text(QChar{letter});
        SCOPED_TRACE(text.toStdString());
        // Tahoma alone draws its box for each of them, so the comparison
        // below can tell a glyph from that box.
        EXPECT_EQ(LetterPath(tahomaAlone, text), box);
        const QPainterPath drawn = LetterPath(CaptionFont(480), text);
        // An empty outline would differ from the box as well, so both checks are needed to show
        // that a real letter was drawn.
        EXPECT_FALSE(drawn.isEmpty());
        EXPECT_NE(drawn, box);
    }
    // The letters Tahoma has are its own.
    for (const char16_t letter : {u'Ł', u'ó', u'd', u'ź', u'©'}) {
        const QString text(QChar{letter});
        EXPECT_EQ(LetterPath(CaptionFont(480), text), LetterPath(tahomaAlone, text)) << text.toStdString();
    }
}

TEST(RoundRectRegion, PixelCentresInsideTheRoundedRectangle)
{
    // Region (0, 0, 13, 10, 8, 6): right and bottom edges excluded, corner
    // radii 4 and 3.
    const char* expected[] = {
        "..#########..", ".###########.", "#############", "#############", "#############",
        "#############", "#############", "#############", ".###########.", "..#########..",
    };
    // A pixel belongs to the region when its centre lies inside the corner's ellipse. In row 0,
    // pixel 1 has (2.5 / 4)² + (2.5 / 3)² = 1.09 and is out, while pixel 2 has (1.5 / 4)² + (2.5 /
    // 3)² = 0.83 and is in, which gives the two dots.
    for (int y = 0; y < 10; ++y) {
        std::string row;
        for (int x = 0; x < 13; ++x)
            row += InsideRoundRect(x, y, 13, 10, 8, 6) ? '#' : '.';
        EXPECT_EQ(row, expected[y]) << "row " << y;
    }
    // Nothing on or past the right and bottom edges.
    EXPECT_FALSE(InsideRoundRect(13, 5, 13, 10, 8, 6));
    EXPECT_FALSE(InsideRoundRect(6, 10, 13, 10, 8, 6));
    EXPECT_FALSE(InsideRoundRect(-1, 5, 13, 10, 8, 6));
    // Without an ellipse the region is the plain rectangle.
    EXPECT_TRUE(InsideRoundRect(0, 0, 5, 4, 0, 0));
    EXPECT_TRUE(InsideRoundRect(4, 3, 5, 4, 0, 0));
}

TEST(RoundRectRegion, CornersOfADoubledOutput)
{
    // A 640 x 480 output with corners: the 1280 x 960 corner bitmap and the
    // region (0, 0, 1281, 961, 213, 160).
    struct Case {
        int x, y;
        bool inside;
    };
    // The radii are 106.5 and 80. Pixel (20, 20) gives (86 / 106.5)² + (59.5 / 80)² = 1.21 and is
    // cut off, (60, 60) gives about 0.25 and stays. The middles of the edges lie beyond the arcs
    // and are inside.
    const Case cases[] = {
        {0, 0, false},   {1279, 0, false},  {0, 959, false},  {1279, 959, false}, {640, 480, true},
        {20, 20, false}, {1259, 20, false}, {20, 939, false}, {1259, 939, false}, {640, 0, true},
        {0, 480, true},  {1279, 480, true}, {640, 959, true}, {60, 60, true},     {1219, 899, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InsideRoundRect(c.x, c.y, 1281, 961, 213, 160), c.inside) << c.x << ", " << c.y;

    // The area of the whole region is the rectangle's less four corners of
    // (1 - pi / 4) r1 r2.
    long long count = 0;
    for (int y = 0; y < 961; ++y) {
        const PixelSpan span = RoundRectRowSpan(y, 1281, 961, 213, 160);
        count += span.last - span.first;
    }
    // 1231041 pixels less about 7314 for the corners. Counting whole pixels along the arcs cannot
    // meet the exact area, hence the room of 200.
    EXPECT_NEAR(static_cast<double>(count), 1281.0 * 961.0 - (4 - M_PI) * 106.5 * 80.0, 200.0);
}

TEST(RoundRectRegion, RowSpansMatchThePixelTest)
{
    struct Case {
        int right, bottom, ew, eh;
    };
    // Besides ordinary corners there is an ellipse with one axis 0, one with both, and one of 30 x
    // 30 that is larger than its 10 x 10 region.
    const Case cases[] = {
        {13, 10, 8, 6},     {7, 5, 1, 0},     {13, 10, 2, 1}, {61, 46, 10, 7},
        {161, 121, 26, 20}, {10, 10, 30, 30}, {1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.right << "x" << c.bottom << " " << c.ew << "x" << c.eh);
        // Both loops start one before the region and end one past it, so a span that spills over
        // an edge, or a row outside that is not empty, is caught. A span includes first and
        // excludes last.
        for (int y = -1; y <= c.bottom; ++y) {
            const PixelSpan span = RoundRectRowSpan(y, c.right, c.bottom, c.ew, c.eh);
            for (int x = -1; x <= c.right; ++x) {
                const bool inSpan = x >= span.first && x < span.last;
                ASSERT_EQ(inSpan, InsideRoundRect(x, y, c.right, c.bottom, c.ew, c.eh)) << x << ", " << y;
            }
        }
    }
}

// Where a caption drawn on a mid-grey bitmap changed pixels.
struct CaptionMarks {
    // The extents start inside out, left and top huge, right and bottom -1, so the first pixel
    // found sets them. If none is found they stay that way, and checks such as a least value for
    // bottom fail.
    int brights = 0, darks = 0;
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;          // of the bright pixels
    int changedLeft = 1 << 30, changedRight = -1, changedTop = 1 << 30;  // of every changed pixel
};

CaptionMarks DrawOnGrey(int width, int height, const std::string& text)
{
    Bitmap bitmap = Filled(width, height, {128, 128, 128});
    DrawCopyrightText(bitmap, text, height);
    CaptionMarks marks;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb p = PixelAt(bitmap, x, y);
            // Tolerance 0: even the faintest smoothed edge counts as changed. Such in-between
            // greys widen the changed extents but are neither bright nor dark.
            if (Near(p, {128, 128, 128}, 0))
                continue;
            marks.changedLeft = std::min(marks.changedLeft, x);
            marks.changedRight = std::max(marks.changedRight, x);
            marks.changedTop = std::min(marks.changedTop, y);
            if (p.r >= 200 && p.g >= 200 && p.b >= 200) {
                ++marks.brights;
                marks.left = std::min(marks.left, x);
                marks.right = std::max(marks.right, x);
                marks.top = std::min(marks.top, y);
                marks.bottom = std::max(marks.bottom, y);
            } else if (p.r <= 60 && p.g <= 60 && p.b <= 60) {
                ++marks.darks;
            }
        }
    return marks;
}

TEST(CopyrightText, WhiteLettersWithADarkEdgeAtTheBottomLeft)
{
    struct Case {
        int height;
        int em;
    };
    const Case cases[] = {{90, 12}, {200, 25}, {480, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const QFontMetrics metrics(CaptionFont(c.height));
        // The drawing puts the sign before the text it is given, so the width is measured with it
        // although the call below passes the bare name.
        const int advance = metrics.horizontalAdvance(QStringLiteral("©Zorvik"));
        // The cell's bottom is the bitmap's last row, so the baseline stands one descent above it.
        const int baseline = c.height - metrics.descent();
        const CaptionMarks marks = DrawOnGrey(400, c.height, "Zorvik");
        EXPECT_GT(marks.brights, c.em * 2);
        EXPECT_GT(marks.darks, c.em);
        // Everything drawn lies in the text's cell, 5 pixels from the left,
        // whose bottom is the bitmap's bottom edge.
        EXPECT_GE(marks.changedLeft, 4);
        // The text starts at 5 and its dark edge may reach one pixel further on either side: 4 on
        // the left, and the end of the advance plus 1 on the right.
        EXPECT_LE(marks.changedRight, 5 + advance + 1);
        EXPECT_GE(marks.changedTop, c.height - metrics.height() - 1);
        EXPECT_LE(marks.left, 5 + c.em / 4);
        // Capitals stand about 0.7 em above the baseline.
        EXPECT_GE(baseline - marks.top, c.em * 6 / 10);
        EXPECT_LE(baseline - marks.top, c.em);
        EXPECT_GE(marks.bottom, baseline - 2);
    }
}

TEST(CopyrightText, EmptyTextDrawsNothingAndBlanksDrawTheSign)
{
    const Bitmap grey = Filled(200, 120, {128, 128, 128});
    Bitmap bitmap = grey;
    DrawCopyrightText(bitmap, "", 120);
    EXPECT_TRUE(bitmap == grey);

    const CaptionMarks marks = DrawOnGrey(200, 120, "   ");
    EXPECT_GT(marks.brights, 5);
    // Only the sign: the blanks add no ink.
    EXPECT_GE(marks.changedLeft, 4);
    // At height 120 the em is 15, so nothing may be drawn past x = 21. A bar of ink for the blanks
    // would go beyond that.
    EXPECT_LE(marks.changedRight, 5 + CaptionEmHeight(120) + 1);
}

class SaveFormatPictureTest : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so the tests do not see each other's files,
    // and names can be used again.
    test::TempDir dir_;
    std::string Path(const std::string& name) const { return dir_.Path(name); }
};

TEST_F(SaveFormatPictureTest, OutputSizeFollowsTheSourceOrientation)
{
    struct Case {
        int sourceWidth, sourceHeight;
        const char* width;
        bool corners;
        int outWidth, outHeight;
    };
    // The typed width is the long side and the 4:3 short side is rounded down: 101 gives 75, 1001
    // gives 750 and 2 gives 1. A square source counts as upright, so it comes out 480 x 640. The
    // 40 x 30 source shows that small pictures are enlarged to the typed size.
    const Case cases[] = {
        {1600, 1200, "640", false, 640, 480}, {1200, 1600, "640", false, 480, 640},
        {1000, 1000, "640", false, 480, 640}, {1600, 1200, "640", true, 640, 480},
        {1200, 1600, "101", true, 75, 101},   {400, 300, "2", false, 2, 1},
        {40, 30, "1001", true, 1001, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " width " << c.width
                                          << (c.corners ? " with corners" : ""));
        Bitmap source = test::Gradient(c.sourceWidth, c.sourceHeight);
        const std::string path = Path("out.jpg");
        const OutputFormat format = MakeFormat({.width = c.width, .corners = c.corners, .caption = "x"});
        EXPECT_TRUE(format.Produces());
        SaveFormatPicture(format, source, path);
        const Bitmap out = Decoded(path);
        EXPECT_EQ(out.Width(), c.outWidth);
        EXPECT_EQ(out.Height(), c.outHeight);
    }
}

TEST_F(SaveFormatPictureTest, CornersCarryTheCornerColour)
{
    struct Case {
        int sourceWidth, sourceHeight;
        std::optional<TColor> color;
        Rgb corner;
    };
    // Without a colour the corners take the panel's starting white. clBtnFace is a system colour,
    // so it must be turned into its real grey before it is drawn.
    const Case cases[] = {
        {800, 600, clRed, {255, 0, 0}},
        {600, 800, std::nullopt, {255, 255, 255}},
        {800, 600, clBtnFace, {240, 240, 240}},
    };
    const Rgb blue = {30, 60, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sourceWidth << "x" << c.sourceHeight);
        Bitmap source = Filled(c.sourceWidth, c.sourceHeight, blue);
        const std::string path = Path("corners.jpg");
        SaveFormatPicture(MakeFormat({.width = "320", .corners = true, .quality = "95", .color = c.color}),
                          source, path);
        const Bitmap out = Decoded(path);
        const int w = out.Width();
        const int h = out.Height();
        // Points at the very corners and just inside them must show the corner colour. The edge
        // middles tested next must still show the picture, as the arcs end before them. The
        // tolerance of 24 leaves room for what JPEG coding shifts.
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {1, 1}, {w - 2, h - 2}})
            EXPECT_TRUE(Near(PixelAt(out, x, y), c.corner, 24)) << "corner pixel " << x << ", " << y;
        for (auto [x, y] : {std::pair{w / 2, h / 2}, {w / 2, 0}, {0, h / 2}, {w - 1, h / 2}, {w / 2, h - 1}})
            EXPECT_TRUE(Near(PixelAt(out, x, y), blue, 24)) << "picture pixel " << x << ", " << y;
    }

    // Without corners the picture reaches into the corners.
    Bitmap source = Filled(800, 600, blue);
    // Red is set here with the corners off, and must not appear anywhere a corner would have been.
    SaveFormatPicture(MakeFormat({.width = "320", .quality = "95", .color = clRed}), source,
                      Path("plain.jpg"));
    const Bitmap out = Decoded(Path("plain.jpg"));
    EXPECT_TRUE(Near(PixelAt(out, 0, 0), blue, 24));
    EXPECT_TRUE(Near(PixelAt(out, 319, 239), blue, 24));
}

TEST_F(SaveFormatPictureTest, CaptionAppearsOnlyAtTheBottomLeft)
{
    for (const bool corners : {false, true}) {
        SCOPED_TRACE(corners ? "with corners" : "without corners");
        Bitmap source = Filled(800, 600, {128, 128, 128});
        const std::string path = Path("caption.jpg");
        SaveFormatPicture(
            MakeFormat(
                {.width = "640", .corners = corners, .caption = "Zorvik", .quality = "100", .color = clGray}),
            source, path);
        const Bitmap out = Decoded(path);
        // Halving thins the black edge drawn at twice the size into grey.
        const int darkBelow = corners ? 110 : 60;
        // The caption of a 480-high output stands in the bottom 40 rows
        // within 200 pixels of the left edge; the grey corners do not show.
        int whites = 0, darks = 0, elsewhere = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const Rgb p = PixelAt(out, x, y);
                // Pixels near the caption's box, from row 420 down and up to x = 220, are counted
                // neither as caption nor as stray marks, so an edge blurred by JPEG coding does no
                // harm. Beyond that strip the grey must hold to within 6.
                if (y >= 440 && x < 200) {
                    if (p.r > 200 && p.g > 200 && p.b > 200)
                        ++whites;
                    else if (p.r < darkBelow && p.g < darkBelow && p.b < darkBelow)
                        ++darks;
                } else if (y < 420 || x > 220) {
                    if (!Near(p, {128, 128, 128}, 6))
                        ++elsewhere;
                }
            }
        EXPECT_GT(whites, 40);
        EXPECT_GT(darks, 10);
        EXPECT_EQ(elsewhere, 0);
    }
}

TEST_F(SaveFormatPictureTest, QualityReachesTheFile)
{
    struct Case {
        const char* typed;
        int quality;
    };
    // 0, negative numbers and texts that are no number fall back to 90, while 150 is lowered to
    // 100. A quality the panel flags as out of range therefore still gives a file.
    const Case cases[] = {{"0", 90},  {"-5", 90},   {"abc", 90},  {"", 90},  {"1", 1},
                          {"50", 50}, {"100", 100}, {"150", 100}, {"75", 75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("quality '") + c.typed + "'");
        Bitmap source = test::Gradient(160, 120);
        const std::string path = Path("quality.jpg");
        SaveFormatPicture(MakeFormat({.width = "160", .quality = c.typed}), source, path);
        const std::vector<int> table = LuminanceTable(test::ReadFile(path));
        // LuminanceTable returns an empty vector when it finds nothing, so the size has to be
        // settled before table[0] is read below.
        ASSERT_EQ(table.size(), 64u);
        // The file holds the table in zig-zag order: compare the values.
        EXPECT_EQ(Sorted(table), Sorted(ScaledStandardTable(c.quality)));
        // The first value has the same place in zig-zag and in row order, so it can be compared
        // directly. It catches a table that holds the right values in the wrong places at its
        // start.
        EXPECT_EQ(table[0], ScaledStandardTable(c.quality)[0]);
    }
}

TEST_F(SaveFormatPictureTest, CommentNamesTheProgram)
{
    Bitmap source = test::Gradient(160, 120);
    const std::string path = Path("comment.jpg");
    SaveFormatPicture(MakeFormat({.width = "160"}), source, path);
    const std::string bytes = test::ReadFile(path);
    const std::string comment = std::string("Made by Zorvik ") + ZORVIK_HOMEPAGE;
    const std::size_t at = bytes.find(comment);
    // Both assertions stop the test because at is used as an index below: npos, or an offset under
    // 4, would read outside the string.
    ASSERT_NE(at, std::string::npos);
    // Inside a COM segment of exactly that length.
    ASSERT_GE(at, 4u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[at - 4]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(bytes[at - 3]), 0xFE);
    // The length field counts its own two bytes, hence the + 2. An exact match also shows that no
    // terminating zero was stored after the text.
    EXPECT_EQ((static_cast<uint8_t>(bytes[at - 2]) << 8 | static_cast<uint8_t>(bytes[at - 1])),
              static_cast<int>(comment.size()) + 2);
}

TEST_F(SaveFormatPictureTest, NothingIsWrittenForAFormatThatIsOff)
{
    struct Case {
        const char* label;
        FrameSetup setup;
    };
    // Each entry spoils one thing about a format that would otherwise be written. 16385 is one
    // past the largest width, and width 1 fails because its 4:3 short side is 1 * 3 / 4 = 0,
    // whereas 2 still gives a 2 x 1 copy.
    const Case cases[] = {
        {"disabled", {.width = "640", .enabled = false}},
        {"width not a number", {.width = "abc"}},
        {"width empty", {.width = ""}},
        {"negative width", {.width = "-8"}},
        {"width above the bound", {.width = "16385"}},
        {"width 0", {.width = "0", .corners = true}},
        {"width 1", {.width = "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Bitmap source = test::Gradient(400, 300);
        // An older file must keep its contents, which shows it was not even opened for writing;
        // the second path shows that no new file, empty or otherwise, is made.
        const std::string existing = Path("existing.jpg");
        test::WriteFile(existing, "an older picture");
        EXPECT_FALSE(MakeFormat(c.setup).Produces());
        SaveFormatPicture(MakeFormat(c.setup), source, existing);
        EXPECT_EQ(test::ReadFile(existing), "an older picture");

        const std::string fresh = Path("fresh.jpg");
        SaveFormatPicture(MakeFormat(c.setup), source, fresh);
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(fresh)));
    }
    // The construction state: enabled but never given a width.
    TZKFormatFrame frame("S");
    frame.SetTitleChecked(true);
    Bitmap source = test::Gradient(400, 300);
    EXPECT_FALSE(frame.Format().Produces());
    SaveFormatPicture(frame.Format(), source, Path("never.jpg"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("never.jpg"))));
}

TEST_F(SaveFormatPictureTest, ReplacesAnOlderFile)
{
    const std::string path = Path("again.jpg");
    test::WriteFile(path, "an older picture");
    Bitmap source = test::Gradient(400, 300);
    SaveFormatPicture(MakeFormat({.width = "200"}), source, path);
    // The older text is no JPEG, so a decoded width of 200 can only come from the new copy.
    EXPECT_EQ(Decoded(path).Width(), 200);
}

}  // namespace

namespace {

TEST(CopyrightText, SameCaptionFromSeveralThreads)
{
    // The batch program draws captions from worker threads at once.
    const auto draw = [](int height) {
        // Every call has a bitmap of its own, so whatever the threads share lies within
        // DrawCopyrightText and the font code under it.
        Bitmap bitmap = Filled(300, height, {128, 128, 128});
        DrawCopyrightText(bitmap, "Zorvik 2024", height);
        return bitmap;
    };
    const int heights[] = {90, 200, 480, 240};
    // All eight slots exist before a thread starts. Each thread assigns to its own slot and the
    // vector never grows, so the writes need no lock.
    std::vector<Bitmap> results(8);
    {
        std::vector<std::thread> threads;
        // i is captured by value because the loop moves on while the thread runs. The rest is
        // captured by reference and outlives the threads, as they are joined before the block
        // ends. With eight threads over four heights, each size is drawn by two of them.
        for (std::size_t i = 0; i < results.size(); ++i)
            threads.emplace_back([&, i] { results[i] = draw(heights[i % 4]); });
        for (std::thread& thread : threads)
            thread.join();
    }
    // The expected pictures are drawn again on this thread once the others have finished, so any
    // difference comes from drawing at the same time.
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_TRUE(results[i] == draw(heights[i % 4])) << "thread " << i;
}

}  // namespace
