// TIFFs through Qt's reader: CMYK at the ends of the sample range, and what
// libtiff says about a file it cannot read.
#include "TestSupport.h"
#include "codecs/Picture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace zorvik;

namespace {

void Put16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// An uncompressed little-endian TIFF of separated (ink) samples, 8 bits
// each, every pixel `pixel`, in one strip; the bits per sample stored after
// the directory.
std::string SeparatedTiff(int width, int height, const std::vector<uint8_t>& pixel)
{
    const auto samples = static_cast<uint16_t>(pixel.size());
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    std::vector<Entry> entries = {
        {256, 3, 1, static_cast<uint32_t>(width)},  // width
        {257, 3, 1, static_cast<uint32_t>(height)},
        {258, 3, samples, 0},  // bits per sample: filled in below
        {259, 3, 1, 1},        // no compression
        {262, 3, 1, 5},        // separated
        {273, 4, 1, 0},        // the strip's offset: filled in below
        {277, 3, 1, samples},
        {278, 3, 1, static_cast<uint32_t>(height)},
        {279, 4, 1, static_cast<uint32_t>(width * height * samples)},
        {284, 3, 1, 1},  // chunky
    };
    const uint32_t directory = 8;
    const uint32_t bits = directory + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    const uint32_t strip = bits + 2 * samples;
    entries[2].value = samples == 1 ? 8 : bits;
    entries[5].value = strip;

    std::string out = "II*";
    out += '\0';
    Put32(out, directory);
    Put16(out, static_cast<uint16_t>(entries.size()));
    for (const Entry& e : entries) {
        Put16(out, e.tag);
        Put16(out, e.type);
        Put32(out, e.count);
        if (e.type == 3 && e.count == 1) {
            Put16(out, static_cast<uint16_t>(e.value));
            Put16(out, 0);
        } else {
            Put32(out, e.value);
        }
    }
    Put32(out, 0);
    for (uint16_t i = 0; i < samples; ++i)
        Put16(out, 8);
    for (int i = 0; i < width * height; ++i)
        out.append(pixel.begin(), pixel.end());
    return out;
}

}  // namespace

TEST(TiffReading, CmykAtTheEndsOfTheRange)
{
    test::TempDir dir;
    struct Case {
        std::vector<uint8_t> cmyk;
        std::array<int, 3> rgb;  // each ink takes its share of white: (255 - ink) x (255 - K) / 255
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {255, 255, 255}},   {{0, 0, 0, 65}, {190, 190, 190}},
        {{0, 0, 0, 255}, {0, 0, 0}},       {{255, 0, 0, 0}, {0, 255, 255}},
        {{0, 255, 0, 0}, {255, 0, 255}},   {{0, 0, 255, 0}, {255, 255, 0}},
        {{255, 255, 255, 255}, {0, 0, 0}}, {{128, 0, 0, 128}, {64, 127, 127}},
        {{1, 254, 0, 1}, {253, 1, 254}},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Path("ink.tif");
        test::WriteFile(path, SeparatedTiff(16, 12, c.cmyk));
        const Bitmap bitmap = LoadPhotoOverWhite(path, PhotoKind::Tiff, true).bitmap;
        ASSERT_EQ(bitmap.Width(), 16);
        ASSERT_EQ(bitmap.Height(), 12);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{15, 11}}) {
            const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
            const std::array<int, 3> got = {p[2], p[1], p[0]};
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(got[i], c.rgb[i], 1)
                    << "CMYK " << int(c.cmyk[0]) << "," << int(c.cmyk[1]) << "," << int(c.cmyk[2]) << ","
                    << int(c.cmyk[3]) << " channel " << i;
        }
    }
}

// libtiff prints its reasons to standard error itself; they belong in the
// file's own error.
TEST(TiffReading, LibtiffsReasonIsTheFilesErrorAndNotPrinted)
{
    test::TempDir dir;
    const std::string path = dir.Path("three-inks.tif");
    test::WriteFile(path, SeparatedTiff(8, 6, {0, 0, 65}));

    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const std::string printed = dir.Path("stderr.txt");
    std::FILE* capture = std::fopen(printed.c_str(), "w");
    ASSERT_NE(capture, nullptr);
    ::dup2(::fileno(capture), STDERR_FILENO);
    std::string error;
    try {
        LoadPhotoOverWhite(path, PhotoKind::Tiff, true);
    } catch (const std::exception& e) {
        error = e.what();
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::fclose(capture);

    EXPECT_NE(error.find(path + ": not a valid TIFF picture ("), std::string::npos) << error;
    EXPECT_NE(error.find("Sorry, can not handle separated image with Samples/pixel=3"), std::string::npos)
        << error;
    EXPECT_EQ(error.find("foo"), std::string::npos) << error;  // the stream's name Qt gives libtiff
    EXPECT_EQ(test::ReadFile(printed).find("Sorry"), std::string::npos) << test::ReadFile(printed);
}
