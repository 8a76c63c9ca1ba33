// Our codec against libjpeg-turbo's own command-line coders, byte for byte,
// and against every JPEG of the shared corpus.
#include "JpegTestSupport.h"
#include "TestSupport.h"
#include "codecs/MyJpeg.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

using namespace zorvik;

namespace {

// Keeps a path with spaces one word in the command line; the text must hold no single quote
// itself.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Our decode as the samples djpeg prints: red, green, blue (or the gray
// value of each palette index).
std::vector<uint8_t> Samples(const Bitmap& bitmap)
{
    std::vector<uint8_t> samples;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (bitmap.GetPixelFormat() == PixelFormat::pf8bit) {
                // A gray entry has equal red, green and blue, so one of them stands for the
                // sample.
                samples.push_back(bitmap.Palette().at(row[x]).red);
            } else {
                // The bitmap stores blue, green, red; the samples go out in the opposite order.
                samples.push_back(row[3 * x + 2]);
                samples.push_back(row[3 * x + 1]);
                samples.push_back(row[3 * x]);
            }
        }
    }
    return samples;
}

}  // namespace

// Each file is decoded at full, half, quarter and eighth size by both decoders. The files cover
// colour and gray, baseline and progressive.
TEST(JpegCrossCheck, DecodeAtEveryScaleEqualsDjpeg)
{
    ZORVIK_NEED_JPEG_TOOLS();
    test::TempDir dir;
    // Sides that are no multiple of 8 bring in partly filled edge blocks and rounding: at 1/8,
    // libjpeg rounds 1001 up to 126.
    test::WriteFile(dir.Path("ramps.jpg"), test::EncodeJpeg(test::SmoothPicture(1001, 750), 85));
    test::WriteFile(dir.Path("noisy.jpg"), test::EncodeJpeg(test::Gradient(333, 217), 75));
    // Progressive ones, which libjpeg reads whole when the decode starts.
    test::WriteFile(dir.Path("ramps.ppm"), test::ToPpm(test::SmoothPicture(1001, 750)));
    test::Run(std::string(ZORVIK_CJPEG) + " -progressive -quality 85 -outfile " +
              Quoted(dir.Path("progressive.jpg")) + " " + Quoted(dir.Path("ramps.ppm")));
    test::Run(std::string(ZORVIK_CJPEG) + " -progressive -grayscale -sample 2x1 -outfile " +
              Quoted(dir.Path("progressive-gray.jpg")) + " " + Quoted(dir.Path("ramps.ppm")));
    const std::string files[] = {
        dir.Path("ramps.jpg"),
        dir.Path("noisy.jpg"),
        dir.Path("progressive.jpg"),
        dir.Path("progressive-gray.jpg"),
        test::Corpus("libjpeg-turbo/testimages/testorig.jpg"),
        test::Corpus("Pillow/Tests/images/hopper.jpg"),
        test::Corpus("Pillow/Tests/images/hopper_gray.jpg"),
    };
    for (const std::string& file : files) {
        for (uint8_t level = 0; level <= 3; ++level) {
            SCOPED_TRACE(file + " level " + std::to_string(level));
            TJpegImage jpeg;
            jpeg.LoadFromJpegFile(file);
            const bool gray = jpeg.GrayscaleSource();
            jpeg.SetScaleLevel(level);
            Bitmap ours;
            jpeg.AssignTo(ours);
            // The options have to mirror our codec's own choices, since another DCT method or
            // dithering would change samples. Level 3 gives -scale 1/8. A gray source is reduced
            // to 236 palette entries in one pass with Floyd-Steinberg dithering, which is what our
            // 8-bit bitmap is compared with.
            const std::string options = std::string(ZORVIK_DJPEG) + " -dct float -scale 1/" +
                                        std::to_string(1 << level) +
                                        (gray ? " -colors 236 -onepass -dither fs" : "") + " -pnm ";
            const test::Pnm theirs = test::ParsePnm(test::Run(options + Quoted(file)));
            // Size and channels are settled first because the sample lists are flat: a list of 12
            // values does not tell 4 x 3 from 6 x 2.
            ASSERT_EQ(ours.Width(), theirs.width);
            ASSERT_EQ(ours.Height(), theirs.height);
            ASSERT_EQ(theirs.channels, gray ? 1 : 3);
            EXPECT_TRUE(Samples(ours) == theirs.samples);
        }
    }
}

TEST(JpegCrossCheck, EncodeEqualsCjpegApartFromTheComment)
{
    ZORVIK_NEED_JPEG_TOOLS();
    test::TempDir dir;
    struct Case {
        Bitmap picture;
        int quality;
    };
    // The qualities include both ends of the scale, 1 and 100. The pictures 17 x 1 and 1 x 9 are
    // thinner than an 8 x 8 block, so the encoder must fill up blocks beyond the edge.
    const Case cases[] = {
        {test::Gradient(333, 217), 90},   {test::Gradient(333, 217), 1}, {test::SmoothPicture(640, 480), 100},
        {test::SmoothPicture(17, 1), 50}, {test::Gradient(1, 9), 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture.Width()) + "x" + std::to_string(c.picture.Height()) + " q" +
                     std::to_string(c.quality));
        test::WriteFile(dir.Path("in.ppm"), test::ToPpm(c.picture));
        // At quality 1 the quantiser steps would pass 255, for instance 16 * 50 = 800; -baseline
        // holds them to 255, and our encoder has to do the same for the bytes to agree.
        const std::string theirs = test::Run(std::string(ZORVIK_CJPEG) + " -dct float -baseline -quality " +
                                             std::to_string(c.quality) + " " + Quoted(dir.Path("in.ppm")));
        TJpegImage jpeg;
        jpeg.Quality = static_cast<uint8_t>(c.quality);
        jpeg.Comment = "Made by Zorvik";
        jpeg.Assign(c.picture);
        jpeg.SaveToFile(dir.Path("ours.jpg"));
        const std::string ours = test::ReadFile(dir.Path("ours.jpg"));
        // Without this check, an encoder that dropped the comment would still pass the comparison
        // below.
        EXPECT_NE(ours, theirs);  // the comment is there
        EXPECT_TRUE(test::WithoutComments(ours) == theirs);
    }
}

// Broken files may be refused, but only with EJPEG: an exception of another type leaves the loop
// and fails the test.
TEST(JpegCorpus, EveryJpegDecodesOrFailsWithEJPEG)
{
    int decoded = 0, refused = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ZORVIK_CORPUS)) {
        std::string extension = entry.path().extension().string();
        // Takes in names such as .JPG. The cast to unsigned char is needed because tolower is
        // undefined for negative values other than EOF.
        for (char& ch : extension)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (!entry.is_regular_file() || (extension != ".jpg" && extension != ".jpeg"))
            continue;
        SCOPED_TRACE(entry.path().string());
        // Each file is tried at full size and at an eighth, so it adds two to the counts, and one
        // file may decode at one level and be refused at the other.
        for (const uint8_t level : {0, 3}) {
            try {
                const Bitmap bitmap = test::DecodeJpegFile(entry.path().string(), level);
                EXPECT_GT(bitmap.Width(), 0);
                EXPECT_GT(bitmap.Height(), 0);
                ++decoded;
            } catch (const EJPEG& e) {
                // Searching backwards from position 0 can match only at the very start, so this
                // tests the message's prefix.
                EXPECT_EQ(std::string(e.what()).rfind("JPEG error #", 0), 0u) << e.what();
                ++refused;
            }
        }
    }
    // The corpus holds good JPEGs as well as broken ones.
    EXPECT_GT(decoded, 40);
    // The totals go to the log, where a shift from decodes to refusals shows even while the test
    // passes.
    std::printf("corpus: %d decodes, %d refusals\n", decoded, refused);
}
