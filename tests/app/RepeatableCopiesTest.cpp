// The same file gives the same copy whatever was read before it, and 16-bit
// RGB PNGs with a transparent colour (tRNS) load as their samples say. The
// fixture and how it was made: tests/data/kinds/make-trns16.py.
#include "FormatFixture.h"
#include "TestSupport.h"
#include "app/Pipeline.h"
#include "app/SourceLoading.h"
#include "codecs/PngColourKey.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace zorvik;

namespace {

std::string Kind(const std::string& name) { return test::TestData("kinds/" + name); }

// make-trns16.py's picture: 32 x 32, red grows to the right, green down, blue
// to the left, the bottom-right 8 x 8 block the transparent colour.
constexpr int Side = 32, KeyedFrom = Side - 8;

int Sample(int i) { return i * 65535 / (Side - 1); }

// The file says gAMA 1.0: its samples are linear light, whose sRGB value is
// the sRGB curve of it (a browser shows it so).
int SrgbOfLinear(int sample)
{
    const double v = sample / 65535.0;
    const double encoded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(255 * encoded));
}

OutputFormat Format(const char* name, int32_t longSide, Shape shape)
{
    return test::EnabledFormat(name, longSide, shape);
}

// Fills and frees blocks of the sizes a small picture's pixels take, so that
// a reader that leaves pixels unwritten shows a different pattern each time.
void DirtyTheHeap(uint8_t pattern)
{
    std::vector<void*> blocks;
    for (const std::size_t size :
         {std::size_t{6144}, std::size_t{8192}, std::size_t{8192 + 64}, std::size_t{16384}})
        for (int i = 0; i < 4; ++i) {
            void* block = std::malloc(size);
            std::memset(block, pattern + i, size);
            blocks.push_back(block);
        }
    for (void* block : blocks)
        std::free(block);
}

}  // namespace

TEST(RepeatableCopies, A16BitRgbPngWithATransparentColourLoadsAsItsSamplesSay)
{
    // A square copy keeps the whole picture.
    const std::unique_ptr<Bitmap> bitmap =
        LoadSource(Kind("trns16.png"), SourcePlan({Format("S", 160, Shape::Square)}));
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->Width(), Side);
    ASSERT_EQ(bitmap->Height(), Side);
    int wrong = 0;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const uint8_t* p = bitmap->ScanLine(y) + 3 * x;
            const bool keyed = x >= KeyedFrom && y >= KeyedFrom;
            const int expected[3] = {keyed ? 255 : SrgbOfLinear(Sample(x)),
                                     keyed ? 255 : SrgbOfLinear(Sample(y)),
                                     keyed ? 255 : SrgbOfLinear(Sample(Side - 1 - x))};
            const int got[3] = {p[2], p[1], p[0]};
            for (int c = 0; c < 3; ++c)
                if (std::abs(got[c] - expected[c]) > 1 && ++wrong <= 10)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": " << got[c]
                                  << ", expected " << expected[c];
        }
    EXPECT_EQ(wrong, 0);
}

TEST(RepeatableCopies, TheSameFileGivesTheSameBytesAfterOtherFiles)
{
    test::TempDir dir;
    const std::vector<OutputFormat> formats = {Format("S", 160, Shape::Square),
                                               Format("N", 200, Shape::Ratio4x3)};
    std::vector<std::string> others;
    for (const char* name : {"rgb.png", "alpha.png", "rgb16.png", "adobe.png", "rgb16.tif", "alpha.webp"}) {
        others.push_back(dir.Path(name));
        std::filesystem::copy_file(Kind(name), others.back());
    }
    const std::string keyed = dir.Path("trns16.png");
    std::filesystem::copy_file(Kind("trns16.png"), keyed);

    std::vector<std::string> copies;
    for (uint8_t round = 0; round < 2; ++round) {
        for (const std::string& other : others)
            ASSERT_EQ(ProcessDroppedFile(formats, other).outputs, 2) << other;
        DirtyTheHeap(static_cast<uint8_t>(0x40 * round + 0x11));
        ASSERT_EQ(ProcessDroppedFile(formats, keyed).outputs, 2);
        copies.push_back(test::ReadFile(dir.Path("Zorvik/trns16-S.jpg")) +
                         test::ReadFile(dir.Path("Zorvik/trns16-N.jpg")));
    }
    EXPECT_EQ(copies[0], copies[1]);
}

// The chunks libpng would not apply are left to it: a tRNS of the wrong
// length or checksum, or one after the pixel data; the first good one is
// taken and every one before the pixel data removed.
TEST(RepeatableCopies, OnlyTheTransparentColourLibpngAppliesIsTaken)
{
    const QByteArray original = QByteArray::fromStdString(test::ReadFile(Kind("trns16.png")));
    const qsizetype at = original.indexOf("tRNS") - 4;
    ASSERT_GT(at, 0);
    const QByteArray chunk = original.mid(at, 18);
    const auto with = [&](const QByteArray& chunks) {
        return original.left(at) + chunks + original.mid(at + 18);
    };
    QByteArray badCrc = chunk;
    badCrc[17] = static_cast<char>(badCrc[17] ^ 1);
    struct Case {
        const char* what;
        QByteArray png;
        bool taken;
        uint16_t red;
    };
    const Case cases[] = {
        {"the file as made", original, true, 0x1234},
        {"a wrong checksum", with(badCrc), false, 0},
        {"a wrong length",
         with(QByteArray::fromHex("00000004") + "tRNS" + QByteArray::fromHex("1234567800000000")), false, 0},
        {"a bad one, then a good one", with(badCrc + chunk), true, 0x1234},
        {"after the pixel data",
         original.left(at) + original.mid(at + 18, original.size() - at - 18 - 12) + chunk +
             original.right(12),
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray png = c.png;
        const std::optional<PngColourKey> key = TakeColourKey(png);
        ASSERT_EQ(key.has_value(), c.taken);
        if (!c.taken) {
            EXPECT_EQ(png, c.png);
            continue;
        }
        EXPECT_EQ(key->red, c.red);
        EXPECT_EQ(png.indexOf("tRNS"), -1);
        EXPECT_EQ(png.size(), c.png.size() - 18 * c.png.count("tRNS"));
    }
}
