/*
 * Builds small 16-bit bitmaps in memory and checks what ReadBitmapFile makes of their channel
 * masks and of files cut short. Bitfield16 strings a whole one-row file together from Put's
 * little-endian numbers, and Read passes the bytes on under the name fixture.bmp, which the error
 * test expects at the start of the message.
 */
#include "TestSupport.h"
#include "codecs/BmpReader.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>
#include <vector>

using namespace zorvik;

namespace {

// Lowest byte first, as bitmaps store numbers: 0xF800 in 4 bytes becomes 00 F8 00 00.
void Put(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i));
}

// A one-row 16-bit bitmap with a 52-byte header (bit-field masks inside it).
std::string Bitfield16(uint32_t red, uint32_t green, uint32_t blue, const std::vector<uint16_t>& pixels)
{
    std::string rows;
    for (const uint16_t p : pixels)
        Put(rows, p, 2);
    // Bitmap rows fill whole groups of four bytes: three pixels take 6 bytes and get 2 more.
    while (rows.size() % 4)
        rows += '\0';
    std::string file = "BM";
    Put(file, 14 + 52 + uint32_t(rows.size()), 4);
    Put(file, 0, 4);
    Put(file, 14 + 52, 4);
    Put(file, 52, 4);
    Put(file, uint32_t(pixels.size()), 4);
    Put(file, 1, 4);
    Put(file, 1, 2);
    Put(file, 16, 2);
    Put(file, 3, 4);  // bit fields
    Put(file, uint32_t(rows.size()), 4);
    // Resolution and colour counts, left at zero. They end the first 40 bytes of the header; the
    // three masks make it 52.
    file += std::string(16, '\0');
    for (const uint32_t mask : {red, green, blue})
        Put(file, mask, 4);
    return file + rows;
}

QImage Read(const std::string& bytes)
{
    return ReadBitmapFile("fixture.bmp", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(BmpReader, NarrowChannelsRepeatTheirHighBits)
{
    // 5-6-5: red 10000 gives 10000100, green 111111 gives 255, blue 00001 gives 00001000.
    // 2-3-1: red 01 gives 01010101, green 101 gives 10110110, blue 1 gives 255.
    const std::string rgb565 = Bitfield16(0xF800, 0x07E0, 0x001F, {0x8000 | 0x07E0 | 0x0001, 0});
    const std::string rgb231 = Bitfield16(0x30, 0x0E, 0x01, {0x10 | 0x0A | 0x01});
    ASSERT_TRUE(IsBitmapVariantForOwnReader(reinterpret_cast<const uint8_t*>(rgb565.data()), rgb565.size()));
    const QImage a = Read(rgb565);
    EXPECT_EQ(a.pixel(0, 0), qRgb(0x84, 0xFF, 0x08));
    EXPECT_EQ(a.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(Read(rgb231).pixel(0, 0), qRgb(0x55, 0xB6, 0xFF));
}

TEST(BmpReader, WideChannelsKeepTheirHighEightBits)
{
    // 16-bit masks are not how such files come, but they show the rule: a
    // 12-bit red of 0xABC gives 0xAB.
    const std::string wide = Bitfield16(0xFFF0, 0x000C, 0x0003, {0xABC0 | 0x0008 | 0x0001});
    // Green and blue have two bits here, which repeat four times: 10 gives 10101010 and 01 gives
    // 01010101.
    EXPECT_EQ(Read(wide).pixel(0, 0), qRgb(0xAB, 0xAA, 0x55));
}

TEST(BmpReader, ErrorsNameTheFile)
{
    const std::string whole = Bitfield16(0xF800, 0x07E0, 0x001F, {1, 2, 3});
    // The cuts leave nothing, part of the 14-byte file header, part of the 52-byte header, and 73
    // of 74 bytes. The last one lacks just a padding byte, and is still refused.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{10}, std::size_t{30}, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        try {
            Read(whole.substr(0, cut));
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(std::string(e.what()).rfind("fixture.bmp: not a valid Windows bitmap (", 0), 0u)
                << e.what();
        }
    }
}
