// Progressive coding: the same decoded pixels as the baseline file, in fewer
// bytes, marked as progressive.
#include "TestSupport.h"
#include "codecs/JpegCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

using namespace zorvik;

namespace {

// The input only views the string's memory, so `bytes` must stay alive until decoding ends, which
// it does within the call. Warnings are collected and dropped, so a picture that decodes with
// warnings is still compared.
Bitmap Decoded(const std::string& bytes)
{
    MemoryJpegInput input({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    JpegWarnings warnings;
    return DecodeJpeg(input, {}, warnings);
}

bool SamePixels(const Bitmap& a, const Bitmap& b)
{
    // Sizes are settled first, because the row loop takes its bounds from `a` alone.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    // Rows are compared one by one and only over their three bytes per pixel, so any padding after
    // a row plays no part.
    for (int32_t y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), 3 * static_cast<std::size_t>(a.Width())) != 0)
            return false;
    return true;
}

// Whether the file's frame header is SOF2 (progressive) rather than SOF0.
bool MarkedProgressive(const std::string& bytes) { return bytes.find("\xFF\xC2", 0, 2) != std::string::npos; }

TEST(JpegProgressive, SamePixelsInFewerBytes)
{
    Bitmap noisy = test::Gradient(203, 97);  // not a whole number of blocks
    // The fixed seed gives the same noise on each run.
    std::mt19937 random(3);
    // `x` counts bytes, not pixels. Steps of 7 go through all three channels in turn: bytes 0, 7
    // and 14 are channels 0, 1 and 2.
    for (int32_t y = 0; y < noisy.Height(); ++y)
        for (int32_t x = 0; x < 3 * noisy.Width(); x += 7)
            noisy.ScanLine(y)[x] = static_cast<uint8_t>(random() & 0xFF);
    for (const Bitmap& picture : {test::Gradient(640, 480), noisy})
        for (const int quality : {1, 30, 75, 90, 100}) {
            SCOPED_TRACE(std::to_string(picture.Width()) + " at " + std::to_string(quality));
            const std::string baseline = EncodeJpegToMemory(picture, quality, "Zorvik");
            const std::string progressive =
                EncodeJpegToMemory(picture, quality, "Zorvik", {}, JpegCoding::Progressive);
            EXPECT_FALSE(MarkedProgressive(baseline));
            EXPECT_TRUE(MarkedProgressive(progressive));
            EXPECT_LT(progressive.size(), baseline.size());
            // Both files are lossy, so they are compared with each other and not with `picture`.
            EXPECT_TRUE(SamePixels(Decoded(baseline), Decoded(progressive)));
            EXPECT_NE(progressive.find("Zorvik"), std::string::npos);
        }
}

TEST(JpegProgressive, CodingWords)
{
    EXPECT_EQ(JpegCodingFromName("progressive"), JpegCoding::Progressive);
    EXPECT_EQ(JpegCodingFromName("Baseline"), JpegCoding::Baseline);
    EXPECT_FALSE(JpegCodingFromName("arith").has_value());
    EXPECT_FALSE(JpegCodingFromName("").has_value());
    EXPECT_EQ(JpegCodingName(JpegCoding::Progressive), "progressive");
}

}  // namespace
