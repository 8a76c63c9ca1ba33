// PNGs through Qt's reader: what libpng says about a file it cannot read is
// that file's error, and nothing of it reaches standard error.
#include "TestSupport.h"
#include "codecs/Picture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>
#include <string>

using namespace zorvik;

namespace {

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBig32(std::string& bytes, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// kinds/rgb.png with its first IDAT's compressed data changed at `offset`,
// the chunk's CRC made right again: only the deflate stream is damaged.
std::string DamagedDeflate(std::size_t offset)
{
    std::string png = test::ReadFile(test::TestData("kinds/rgb.png"));
    const std::size_t type = png.find("IDAT");
    const std::size_t length = static_cast<uint8_t>(png[type - 1]) | static_cast<uint8_t>(png[type - 2]) << 8;
    png[type + 4 + offset] = static_cast<char>(png[type + 4 + offset] ^ 0x55);
    PutBig32(png, type + 4 + length, Crc32(png.substr(type, 4 + length)));
    return png;
}

// An icon holding one PNG picture.
std::string IconOf(const std::string& png)
{
    std::string ico("\0\0\1\0\1\0", 6);
    std::string entry(16, '\0');
    entry[0] = 40;  // width
    entry[1] = 30;  // height
    entry[4] = 1;   // planes
    entry[6] = 32;  // bits
    for (int i = 0; i < 4; ++i) {
        entry[8 + i] = static_cast<char>(png.size() >> (8 * i));
        entry[12 + i] = static_cast<char>(22 >> (8 * i));
    }
    return ico + entry + png;
}

// What `read` printed to standard error (at the descriptor, where libpng
// prints), and the error it raised.
std::pair<std::string, std::string> PrintedAndError(const std::string& folder,
                                                    const std::function<void()>& read)
{
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const std::string printed = folder + "/stderr.txt";
    std::FILE* capture = std::fopen(printed.c_str(), "w");
    EXPECT_NE(capture, nullptr);
    ::dup2(::fileno(capture), STDERR_FILENO);
    std::string error;
    try {
        read();
    } catch (const std::exception& e) {
        error = e.what();
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::fclose(capture);
    return {test::ReadFile(printed), error};
}

}  // namespace

TEST(PngReading, LibpngsReasonIsTheFilesErrorAndNotPrinted)
{
    const std::string good = test::ReadFile(test::TestData("kinds/rgb.png"));
    std::string badHeader = good;
    badHeader[29] = static_cast<char>(badHeader[29] ^ 1);  // IHDR's CRC
    struct Case {
        const char* name;
        std::string bytes;
        const char* words;  // libpng's, in the error
    };
    const Case cases[] = {
        {"cut.png", good.substr(0, good.find("IDAT") + 20), "Read Error"},
        {"deflate.png", DamagedDeflate(5), "IDAT: "},
        {"header.png", badHeader, "IHDR: CRC error"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path(c.name);
        test::WriteFile(path, c.bytes);
        // The memory gate reads the header first, then the file is loaded.
        const auto [printedByCost, costError] =
            PrintedAndError(dir.Path(""), [&] { PhotoDecodeCost(path, PhotoKind::Png); });
        EXPECT_EQ(printedByCost, "");
        EXPECT_EQ(costError, "");
        const auto [printed, error] =
            PrintedAndError(dir.Path(""), [&] { LoadPhotoOverWhite(path, PhotoKind::Png, true); });
        EXPECT_EQ(printed, "");
        EXPECT_EQ(error.rfind(path + ": not a valid PNG picture (", 0), 0u) << error;
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
    }
    // An icon's damaged PNG picture says nothing either.
    const std::string icon = dir.Path("cut.ico");
    test::WriteFile(icon, IconOf(good.substr(0, good.find("IDAT") + 20)));
    const auto [printed, error] =
        PrintedAndError(dir.Path(""), [&] { LoadPictureOverWhite(icon, PictureKind::Ico); });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(error.rfind(icon + ": ", 0), 0u) << error;
}
