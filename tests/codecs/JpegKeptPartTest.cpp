// A decode that keeps only the top-left part of a picture: the part it
// returns is, byte for byte, the same part of the whole decode, whatever the
// sampling, the scale, the coding and the sides; the columns are not made
// past a margin, except in a dithered gray picture; a decode in bands hands
// over the same part. A part that starts elsewhere (a centre cut, any
// window) is the same part of the whole decode too, the columns left of it
// not made past a margin and the rows above it skipped.
#include "JpegTestSupport.h"
#include "codecs/JpegCodec.h"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace zorvik;

namespace {

enum class Sampling { S444, S422, S420, S440, S411, Gray, Cmyk };

const char* SamplingName(Sampling sampling)
{
    switch (sampling) {
    case Sampling::S444: return "4:4:4";
    case Sampling::S422: return "4:2:2";
    case Sampling::S420: return "4:2:0";
    case Sampling::S440: return "4:4:0";
    case Sampling::S411: return "4:1:1";
    case Sampling::Gray: return "gray";
    case Sampling::Cmyk: return "CMYK";
    }
    return "";
}

// Samples with detail in every direction and in every component, so that a
// chroma sample taken from the wrong neighbour shows.
std::vector<uint8_t> Samples(int width, int height, int components)
{
    std::vector<uint8_t> samples(std::size_t(width) * std::size_t(height) * std::size_t(components));
    std::size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                samples[i++] =
                    uint8_t((x * (7 + 5 * c) + y * (3 + 11 * c) + ((x ^ y) & 15) * 9 + c * 40) & 0xFF);
    return samples;
}

// A JPEG of `sampling` made directly with libjpeg at quality 90.
std::string Encode(Sampling sampling, int width, int height, bool progressive)
{
    const int components = sampling == Sampling::Gray ? 1 : sampling == Sampling::Cmyk ? 4 : 3;
    const int colorSpace = sampling == Sampling::Gray   ? JCS_GRAYSCALE
                           : sampling == Sampling::Cmyk ? JCS_CMYK
                                                        : JCS_RGB;
    int h = 0, v = 0;
    if (components == 3) {
        h = sampling == Sampling::S411 ? 4 : sampling == Sampling::S444 || sampling == Sampling::S440 ? 1 : 2;
        v = sampling == Sampling::S420 || sampling == Sampling::S440 ? 2 : 1;
    }
    return test::EncodeRaw(Samples(width, height, components), width, height, components, colorSpace, false,
                           progressive, 90, h, v);
}

struct Result {
    Bitmap picture;
    JpegWarnings warnings;
};

// Keeps every band of a decode in bands, as one picture.
class Joined final : public JpegBandReceiver {
public:
    void Begin(int32_t width, int32_t height, PixelFormat format,
               const std::vector<PaletteEntry>& palette) override
    {
        picture = Bitmap(width, height, format);
        picture.Palette() = palette;
    }
    void Take(uint8_t* rows, std::ptrdiff_t distance, int32_t first, int32_t count) override
    {
        const std::size_t bytes =
            std::size_t(picture.Width()) * (picture.GetPixelFormat() == PixelFormat::pf24bit ? 3 : 1);
        for (int32_t k = 0; k < count; ++k)
            std::memcpy(picture.ScanLine(first + k), rows + k * distance, bytes);
    }
    Bitmap picture;
};

Result Decode(const std::string& bytes, uint8_t level, int32_t columns, int32_t rows, bool bands = false,
              int32_t firstColumn = 0, int32_t firstRow = 0, JpegOrigin* origin = nullptr)
{
    MemoryJpegInput input({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    JpegDecodeOptions options;
    options.scaleLevel = level;
    options.keptColumns = columns;
    options.keptRows = rows;
    options.firstColumn = firstColumn;
    options.firstRow = firstRow;
    Result result;
    if (bands) {
        Joined joined;
        DecodeJpegInBands(input, options, joined, result.warnings);
        result.picture = std::move(joined.picture);
    } else {
        result.picture = DecodeJpeg(input, options, result.warnings, origin);
    }
    return result;
}

struct Window {
    int x;
    int y;
    int width;
    int height;
};

// The first row of `window` whose pixels differ between the whole decode
// and a part that starts at `origin`; -1 when none does.
int FirstDifferentWindowRow(const Bitmap& part, const JpegOrigin& origin, const Bitmap& whole,
                            const Window& window)
{
    const std::size_t pixel = whole.GetPixelFormat() == PixelFormat::pf24bit ? 3 : 1;
    const std::size_t bytes = std::size_t(window.width) * pixel;
    for (int y = window.y; y < window.y + window.height; ++y)
        if (std::memcmp(part.ScanLine(y - origin.row) + std::size_t(window.x - origin.column) * pixel,
                        whole.ScanLine(y) + std::size_t(window.x) * pixel, bytes) != 0)
            return y;
    return -1;
}

// The first row of `a` and of `b` that differ in their first `columns`
// pixels, -1 when none of the first `rows` does.
int FirstDifferentRow(const Bitmap& a, const Bitmap& b, int columns, int rows)
{
    const std::size_t bytes = std::size_t(columns) * (a.GetPixelFormat() == PixelFormat::pf24bit ? 3 : 1);
    for (int y = 0; y < rows; ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), bytes) != 0)
            return y;
    return -1;
}

struct Sides {
    int width;
    int height;
};

TEST(JpegKeptPart, KeptPartIsThePartOfTheWholeDecode)
{
    // 16:9 and tall photos, sides that are and are not multiples of 8 and 16,
    // a picture narrower than one margin.
    const Sides sides[] = {{320, 180}, {333, 187}, {180, 320}, {187, 333}, {257, 97}, {40, 31}, {17, 90}};
    const Sampling samplings[] = {Sampling::S444, Sampling::S422, Sampling::S420, Sampling::S440,
                                  Sampling::S411, Sampling::Gray, Sampling::Cmyk};
    for (const Sampling sampling : samplings)
        for (const Sides side : sides)
            for (const bool progressive : {false, true}) {
                const std::string bytes = Encode(sampling, side.width, side.height, progressive);
                for (uint8_t level = 0; level <= 3; ++level) {
                    const Result whole = Decode(bytes, level, 0, 0);
                    const int w = whole.picture.Width(), h = whole.picture.Height();
                    // The 4:3 top-left part of a wide picture, of a tall one, a
                    // thin strip and the whole.
                    const Sides kepts[] = {{std::min(w, (h * 4 + 2) / 3), h},
                                           {w, std::min(h, (w * 4 + 2) / 3)},
                                           {1, 1},
                                           {w / 3 + 1, h / 2 + 1},
                                           {w, h}};
                    for (const Sides kept : kepts) {
                        SCOPED_TRACE(std::string(SamplingName(sampling)) +
                                     (progressive ? " progressive " : " ") + std::to_string(side.width) +
                                     "x" + std::to_string(side.height) + " level " + std::to_string(level) +
                                     " keeping " + std::to_string(kept.width) + "x" +
                                     std::to_string(kept.height));
                        const Result part = Decode(bytes, level, kept.width, kept.height);
                        // A decode in bands hands over the same part.
                        const Result banded = Decode(bytes, level, kept.width, kept.height, true);
                        EXPECT_TRUE(banded.picture == part.picture);
                        EXPECT_EQ(banded.warnings.count, part.warnings.count);
                        ASSERT_GE(part.picture.Width(), kept.width);
                        ASSERT_LE(part.picture.Width(), w);
                        ASSERT_EQ(part.picture.Height(), kept.height);
                        EXPECT_EQ(part.picture.GetPixelFormat(), whole.picture.GetPixelFormat());
                        EXPECT_EQ(part.picture.Palette(), whole.picture.Palette());
                        EXPECT_EQ(FirstDifferentRow(part.picture, whole.picture, kept.width, kept.height),
                                  -1);
                        EXPECT_EQ(part.warnings.count, whole.warnings.count);
                        // Columns far past the part are not made, but a
                        // gray picture's dithering needs its whole rows.
                        if (sampling == Sampling::Gray) {
                            EXPECT_EQ(part.picture.Width(), w);
                        } else if (kept.width + 64 <= w) {
                            EXPECT_LT(part.picture.Width(), w);
                        }
                    }
                }
            }
}

TEST(JpegKeptPart, PartAnywhereIsThePartOfTheWholeDecode)
{
    // Odd sides and sides of whole iMCUs, wide and tall.
    const Sides sides[] = {{333, 187}, {320, 180}, {187, 333}, {257, 97}, {97, 257}, {65, 49}};
    const Sampling samplings[] = {Sampling::S444, Sampling::S422, Sampling::S420, Sampling::S440,
                                  Sampling::S411, Sampling::Gray, Sampling::Cmyk};
    // The windows of the shapes' centre cuts (4:3, 3:2, 16:9, 1:1), as
    // long on one side as the picture, and windows starting on and beside
    // the iMCU boundaries.
    const auto windowsOf = [](int w, int h) {
        std::vector<Window> windows;
        for (const auto& [a, b] : {std::pair{4, 3}, std::pair{3, 2}, std::pair{16, 9}, std::pair{1, 1}}) {
            const int cw = w >= h ? std::min(w, h * a / b) : std::min(w, h * b / a);
            const int ch = w >= h ? std::min(h, w * b / a) : std::min(h, w * a / b);
            windows.push_back({(w - cw) / 2, (h - ch) / 2, cw, ch});
        }
        for (const int at : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 48})
            if (at < w && at < h)
                windows.push_back({at, at, std::min(w - at, 20), std::min(h - at, 13)});
        windows.push_back({w - 1, h - 1, 1, 1});
        windows.push_back({w / 2, 0, w - w / 2, h});
        return windows;
    };
    for (const Sampling sampling : samplings)
        for (const Sides side : sides)
            for (const bool progressive : {false, true}) {
                const std::string bytes = Encode(sampling, side.width, side.height, progressive);
                for (uint8_t level = 0; level <= 3; ++level) {
                    const Result whole = Decode(bytes, level, 0, 0);
                    const int w = whole.picture.Width(), h = whole.picture.Height();
                    for (const Window window : windowsOf(w, h)) {
                        SCOPED_TRACE(std::string(SamplingName(sampling)) +
                                     (progressive ? " progressive " : " ") + std::to_string(side.width) +
                                     "x" + std::to_string(side.height) + " level " + std::to_string(level) +
                                     " keeping " + std::to_string(window.width) + "x" +
                                     std::to_string(window.height) + " at " + std::to_string(window.x) + "," +
                                     std::to_string(window.y));
                        JpegOrigin origin{-1, -1};
                        const Result part =
                            Decode(bytes, level, window.x + window.width, window.y + window.height, false,
                                   window.x, window.y, &origin);
                        ASSERT_GE(origin.column, 0);
                        ASSERT_LE(origin.column, window.x);
                        ASSERT_GE(origin.row, 0);
                        ASSERT_LE(origin.row, window.y);
                        ASSERT_GE(origin.column + part.picture.Width(), window.x + window.width);
                        ASSERT_LE(origin.column + part.picture.Width(), w);
                        ASSERT_EQ(origin.row + part.picture.Height(), window.y + window.height);
                        EXPECT_EQ(part.picture.Palette(), whole.picture.Palette());
                        EXPECT_EQ(FirstDifferentWindowRow(part.picture, origin, whole.picture, window), -1);
                        EXPECT_EQ(part.warnings.count, whole.warnings.count);
                        if (sampling == Sampling::Gray) {
                            // Dithering carries along and down: whole rows from the top.
                            EXPECT_EQ(origin.column, 0);
                            EXPECT_EQ(origin.row, 0);
                        } else {
                            // The rows above are skipped, the columns far left not made.
                            EXPECT_EQ(origin.row, window.y);
                            if (window.x >= 64) {
                                EXPECT_GT(origin.column, 0);
                            }
                        }
                    }
                }
            }
}

TEST(JpegKeptPart, DamageBelowThePartIsStillReported)
{
    const std::string bytes = Encode(Sampling::S420, 320, 180, false);
    // The data cut short in its last rows, and corrupt there.
    const std::string shortened = bytes.substr(0, bytes.size() * 9 / 10);
    std::string corrupt = bytes;
    for (std::size_t i = corrupt.size() * 9 / 10; i < corrupt.size() * 9 / 10 + 40; ++i)
        corrupt[i] = '\xFF';
    for (const std::string& damaged : {shortened, corrupt}) {
        const Result whole = Decode(damaged, 0, 0, 0);
        const Result part = Decode(damaged, 0, 100, 40);
        ASSERT_GT(whole.warnings.count, 0);
        EXPECT_EQ(part.warnings.count, whole.warnings.count);
        EXPECT_EQ(part.warnings.damage, whole.warnings.damage);
        EXPECT_EQ(FirstDifferentRow(part.picture, whole.picture, 100, 40), -1);
    }
}

}  // namespace
