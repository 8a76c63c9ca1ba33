/*
 * Decodes JPEGs, mostly generated here, and checks the pixels, the sizes and the state that each
 * call leaves. A load reads the header, so the size is known while the source is still pending; a
 * scale level is set next, and AssignTo, DecodeBitmap or TakePicture then decodes and lets the
 * source go. DecodeInBands is the exception, as it keeps the source pending. Generated pictures
 * are compared within a tolerance because JPEG loses detail, while two decodes of the same bytes
 * must match exactly.
 */
#include "JpegTestSupport.h"
#include "TestSupport.h"
#include "codecs/MyJpeg.h"

#include <gtest/gtest.h>

#include <jerror.h>
#include <jpeglib.h>

#include <cstring>
#include <fstream>
#include <span>
#include <set>
#include <sstream>

using namespace zorvik;

namespace {

// Encodes in memory, writes the bytes under `dir` and returns the full path, so that a call can
// stand directly as the argument of a load.
std::string WriteJpeg(const test::TempDir& dir, const std::string& name, const Bitmap& picture,
                      int quality = 90)
{
    const std::string path = dir.Path(name);
    test::WriteFile(path, test::EncodeJpeg(picture, quality));
    return path;
}

// The JPEG with the size its frame header declares changed.
std::string WithDeclaredSize(std::string jpeg, int width, int height)
{
    // FF C0 marks a baseline frame header, so `jpeg` must be a baseline file; a progressive one
    // has FF C2 instead.
    const std::size_t sof = jpeg.find("\xFF\xC0");
    // After the marker come two length bytes and one precision byte, which puts the height at
    // offset 5 and the width at 7, high byte first. A width of 60000 is 0xEA60: EA goes to offset
    // 7 and 60 to offset 8. The compressed data are left as they were.
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

// JPEG files of every kind the decoder reads, written into `dir`: colour,
// cut short, gray, Adobe CMYK and progressive (made with cjpeg: the caller
// checks for it); their names.
std::vector<std::string> WriteKindsOfJpeg(const test::TempDir& dir)
{
    // Neither side is a multiple of 8 (301 = 37 * 8 + 5, 203 = 25 * 8 + 3), so the right and
    // bottom blocks are only partly picture.
    const std::string colour = test::EncodeJpeg(test::SmoothPicture(301, 203));
    // One byte for each pixel; the values step by 7 and wrap at 256, so the rows are not flat.
    std::vector<uint8_t> gray(97 * 61);
    for (std::size_t i = 0; i < gray.size(); ++i)
        gray[i] = uint8_t(i * 7 % 256);
    // Four ink samples for each pixel, 33 * 17 * 4 = 2244 bytes in all.
    std::vector<uint8_t> cmyk(33 * 17 * 4);
    for (std::size_t i = 0; i < cmyk.size(); ++i)
        cmyk[i] = uint8_t(i * 13 % 256);
    // The cut file is the first half of the colour file's bytes: its header is still there, but
    // the scan stops midway.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"colour.jpg", colour},
        {"cut.jpg", colour.substr(0, colour.size() / 2)},
        {"gray.jpg", test::EncodeRaw(gray, 97, 61, 1, JCS_GRAYSCALE, false)},
        {"cmyk.jpg", test::EncodeRaw(cmyk, 33, 17, 4, JCS_CMYK, true)},
    };
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) {
        test::WriteFile(dir.Path(name), bytes);
        names.push_back(name);
    }
    // The PPM is only the input for cjpeg, so its name is not added to the list.
    test::WriteFile(dir.Path("in.ppm"), test::ToPpm(test::SmoothPicture(301, 203)));
    test::Run(std::string(ZORVIK_CJPEG) + " -progressive -outfile '" + dir.Path("progressive.jpg") + "' '" +
              dir.Path("in.ppm") + "'");
    names.push_back("progressive.jpg");
    return names;
}

}  // namespace

// Sizes are divided by 2 to the power of the level and rounded up: 1001 / 4 = 250.25 gives 251,
// and 750 / 8 = 93.75 gives 94.
TEST(JpegDecode, EveryScaleLevelReportsAndDecodesTheRoundedUpSize)
{
    test::TempDir dir;
    const std::string path = WriteJpeg(dir, "picture.jpg", test::SmoothPicture(1001, 750));
    struct Case {
        uint8_t level;
        int width, height;
    };
    for (const Case c : {Case{0, 1001, 750}, Case{1, 501, 375}, Case{2, 251, 188}, Case{3, 126, 94}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // A new object for each level, because SetScaleLevel divides the size reported at that
        // moment and a second call would divide again.
        TJpegImage jpeg;
        jpeg.LoadFromJpegFile(path);
        // Until a level is set, the size is the one in the file's header.
        EXPECT_EQ(jpeg.GetWidth(), 1001);
        EXPECT_EQ(jpeg.GetHeight(), 750);
        jpeg.SetScaleLevel(c.level);
        EXPECT_EQ(jpeg.GetWidth(), c.width);
        EXPECT_EQ(jpeg.GetHeight(), c.height);
        // The size after SetScaleLevel is only a forecast; the bitmap shows whether the decode
        // really produces it.
        Bitmap decoded;
        jpeg.AssignTo(decoded);
        EXPECT_EQ(decoded.Width(), c.width);
        EXPECT_EQ(decoded.Height(), c.height);
        EXPECT_EQ(decoded.GetPixelFormat(), PixelFormat::pf24bit);
        // The picture itself, not just its size: the corners of the ramps.
        Bitmap expected = test::SmoothPicture(1001, 750);
        // Pixels are stored blue, green, red, so index 0 is blue and index 2 is red.
        const uint8_t* top = decoded.ScanLine(0);
        // The last pixel of the last row, three bytes a pixel: at level 1 that is row 374, byte 3
        // * 500 = 1500.
        const uint8_t* bottom = decoded.ScanLine(c.height - 1) + 3 * (c.width - 1);
        EXPECT_NEAR(top[0], 0, 8);
        EXPECT_NEAR(top[2], 255, 8);
        EXPECT_NEAR(bottom[0], 255, 8);
        EXPECT_NEAR(bottom[1], 255, 8);
        // The red value is read from the unscaled picture's last pixel, row 749 and column 1000.
        // The margin of 8 covers both the JPEG loss and the averaging of pixels when scaling down.
        EXPECT_NEAR(bottom[2], expected.ScanLine(749)[3 * 1000 + 2], 8);
    }
}

// The two calls divide in turn, 4000 / 2 = 2000 and then 2000 / 4 = 500, while the decode applies
// level 2 alone to the file's own size, 4000 / 4 = 1000.
TEST(JpegDecode, SetScaleLevelDividesTheSizeReportedAtTheTimeButTheDecodeUsesTheLastLevel)
{
    test::TempDir dir;
    const std::string path = WriteJpeg(dir, "big.jpg", test::SmoothPicture(4000, 3000), 50);
    TJpegImage jpeg;
    jpeg.LoadFromJpegFile(path);
    jpeg.SetScaleLevel(1);
    jpeg.SetScaleLevel(2);
    EXPECT_EQ(jpeg.GetWidth(), 500);
    EXPECT_EQ(jpeg.GetHeight(), 375);
    Bitmap decoded;
    jpeg.AssignTo(decoded);
    EXPECT_EQ(decoded.Width(), 1000);
    EXPECT_EQ(decoded.Height(), 750);
    // Once decoded, the object reports the picture's real size and the forecast of 500 x 375 is
    // gone.
    EXPECT_EQ(jpeg.GetWidth(), 1000);
    EXPECT_EQ(jpeg.GetHeight(), 750);
}

// ScaleDimensions changes both arguments in place. Levels 1 to 3 divide by 2, 4 and 8; the levels
// 4 and 255 tried here change nothing.
TEST(JpegDecode, ScaleDimensionsRoundsUpAndLeavesOtherLevelsAlone)
{
    struct Case {
        uint8_t level;
        uint32_t in, out;
    };
    // The small inputs sit on the edges of the rounding: at level 3, 8 gives exactly 1 but 9 gives
    // 2, and a size of 1 stays 1 instead of falling to 0.
    for (const Case c : {Case{0, 1001, 1001}, Case{1, 1001, 501}, Case{2, 1001, 251}, Case{3, 1001, 126},
                         Case{3, 8, 1}, Case{3, 9, 2}, Case{1, 1, 1}, Case{4, 1001, 1001}, Case{255, 7, 7}}) {
        // The height is one more than the width, so that using one in place of the other shows: at
        // level 3, 8 and 9 must become 1 and 2.
        uint32_t width = c.in, height = c.in + 1;
        TJpegImage::ScaleDimensions(width, height, c.level);
        EXPECT_EQ(width, c.out) << int(c.level) << " " << c.in;
        // The expected height comes from passing the same number as the first argument, whose
        // results the table checks; the second argument is only a filler.
        uint32_t expectedHeight = c.in + 1, unused = 0;
        TJpegImage::ScaleDimensions(expectedHeight, unused, c.level);
        EXPECT_EQ(height, expectedHeight);
    }
}

TEST(JpegDecode, GrayscaleGivesAnEightBitPictureWithTheDecodersGrayPalette)
{
    const std::string path = test::Corpus("Pillow/Tests/images/hopper_gray.jpg");
    TJpegImage jpeg;
    jpeg.LoadFromJpegFile(path);
    EXPECT_TRUE(jpeg.GrayscaleSource());
    Bitmap decoded;
    jpeg.AssignTo(decoded);
    ASSERT_EQ(decoded.GetPixelFormat(), PixelFormat::pf8bit);
    // The palette has fewer entries than a byte has values, so a pixel's byte is an index into it
    // and not a gray level.
    ASSERT_EQ(decoded.Palette().size(), 236u);
    // A set drops duplicates, so 236 members prove that no two entries share a level; the ends
    // must be pure black and pure white.
    std::set<int> levels;
    for (const PaletteEntry& e : decoded.Palette()) {
        EXPECT_EQ(e.blue, e.green);
        EXPECT_EQ(e.green, e.red);
        levels.insert(e.blue);
    }
    EXPECT_EQ(levels.size(), 236u);
    EXPECT_EQ(*levels.begin(), 0);
    EXPECT_EQ(*levels.rbegin(), 255);
    // Collects the palette indexes the pixels really use. The highest must lie inside the palette,
    // and more than 100 different ones show that the photo kept its tones.
    std::set<int> used;
    for (int y = 0; y < decoded.Height(); ++y)
        for (int x = 0; x < decoded.Width(); ++x)
            used.insert(decoded.ScanLine(y)[x]);
    EXPECT_GT(used.size(), 100u);
    EXPECT_LT(*used.rbegin(), 236);
}

TEST(JpegDecode, ColourSourceIsNotGrayscale)
{
    TJpegImage jpeg;
    jpeg.LoadFromJpegFile(test::Corpus("libjpeg-turbo/testimages/testorig.jpg"));
    EXPECT_FALSE(jpeg.GrayscaleSource());
    // No decode has run yet: the size, like the colour kind, is known from the load.
    EXPECT_EQ(jpeg.GetWidth(), 227);
    EXPECT_EQ(jpeg.GetHeight(), 149);
}

// A single row is less than one 8 x 8 block, so most of each decoded block has to be left out.
TEST(JpegDecode, OnePixelHighPictureDecodesLikeAnyOther)
{
    test::TempDir dir;
    const Bitmap picture = test::SmoothPicture(37, 1);
    const std::string path = WriteJpeg(dir, "line.jpg", picture, 100);
    const Bitmap decoded = test::DecodeJpegFile(path);
    ASSERT_EQ(decoded.Width(), 37);
    ASSERT_EQ(decoded.Height(), 1);
    // Even at quality 100 the samples are rounded and converted between colour spaces, so the
    // match is close and not exact.
    EXPECT_LE(test::MaxDifference(decoded, picture), 12);
}

// Each file fails at a different point: the first two bytes are wrong, there are no bytes at all,
// or the start marker is followed by no image.
TEST(JpegDecode, BrokenFilesRaiseTheLibrarysMessageCode)
{
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        int code;
    };
    const Case cases[] = {
        {"text.jpg", "GIF89a, not a JPEG at all", JERR_NO_SOI},
        {"empty.jpg", "", JERR_INPUT_EMPTY},
        {"soi-only.jpg", "\xFF\xD8", JERR_NO_IMAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(dir.Path(c.name), c.bytes);
        TJpegImage jpeg;
        // The header is read during the load, so the error comes from there and no decode is
        // needed.
        try {
            jpeg.LoadFromJpegFile(dir.Path(c.name));
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no error";
        } catch (const EJPEG& e) {
            EXPECT_EQ(e.Code(), c.code);
            // The exception's text holds only the code number; the library's wording is kept apart
            // in LibraryMessage.
            EXPECT_EQ(std::string(e.what()), "JPEG error #" + std::to_string(c.code));
            EXPECT_FALSE(e.LibraryMessage().empty());
        }
    }
}

TEST(JpegDecode, LibraryMessageCarriesTheParameters)
{
    std::istringstream notJpeg("GIF89a");
    TJpegImage jpeg;
    try {
        jpeg.LoadFromStream(notJpeg);
        FAIL() << "no error";
    } catch (const EJPEG& e) {
        EXPECT_EQ(std::string(e.what()), "JPEG error #53");
        EXPECT_EQ(e.LibraryMessage(), "Not a JPEG file: starts with 0x47 0x49");
    }
}

// A file that cannot be opened is no JPEG error: it raises EInOutError, and an EJPEG here would
// escape the handler and fail the test.
TEST(JpegDecode, MissingFileRaisesAFileErrorNamingIt)
{
    test::TempDir dir;
    TJpegImage jpeg;
    const std::string path = dir.Path("nowhere.jpg");
    try {
        jpeg.LoadFromJpegFile(path);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(JpegDecode, FileCutShortDecodesAsFarAsItGoes)
{
    test::TempDir dir;
    const Bitmap picture = test::SmoothPicture(320, 240);
    const std::string whole = test::EncodeJpeg(picture, 90);
    // FF DA marks the start of the scan; the cut lengths are counted from it so that the whole
    // header is kept.
    const std::size_t scan = whole.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    struct Case {
        std::size_t length;
        bool topRowsHeld;
    };
    // For three components the scan header takes 14 bytes with its marker, so the first cut leaves
    // no compressed data at all. The second keeps about half of the scan, and the third lacks only
    // the two bytes of the end marker.
    for (const Case c : {Case{scan + 14, false}, Case{scan + (whole.size() - scan) / 2, true},
                         Case{whole.size() - 2, true}}) {
        SCOPED_TRACE(c.length);
        test::WriteFile(dir.Path("cut.jpg"), whole.substr(0, c.length));
        const Bitmap decoded = test::DecodeJpegFile(dir.Path("cut.jpg"));
        EXPECT_EQ(decoded.Width(), 320);
        EXPECT_EQ(decoded.Height(), 240);
        // The rows the data still held are the picture's own.
        if (c.topRowsHeld) {
            EXPECT_NEAR(decoded.ScanLine(0)[2], 255, 8);
        }
    }
}

TEST(JpegDecode, AssignToTwiceDecodesOnceAndCopiesTheSamePicture)
{
    test::TempDir dir;
    const std::string path = WriteJpeg(dir, "twice.jpg", test::SmoothPicture(64, 48));
    TJpegImage jpeg;
    jpeg.LoadFromJpegFile(path);
    // After a load the source is pending and nothing is decoded.
    EXPECT_TRUE(jpeg.SourceIsData());
    EXPECT_FALSE(jpeg.BitmapCurrent());
    Bitmap first, second;
    jpeg.AssignTo(first);
    // The source is gone: a second decode would have nothing to read.
    EXPECT_TRUE(jpeg.BitmapCurrent());
    EXPECT_FALSE(jpeg.SourceIsData());
    EXPECT_TRUE(jpeg.SourceFileName().empty());
    jpeg.AssignTo(second);
    // Both are copies of the one decoded picture, so they must be equal to the byte; only the
    // comparison with the original needs a tolerance.
    EXPECT_EQ(first, second);
    EXPECT_LE(test::MaxDifference(first, test::SmoothPicture(64, 48)), 12);
}

TEST(JpegDecode, ProgressiveDecodeFromMemoryAndFromItsFileGivesOnePicture)
{
    ZORVIK_NEED_JPEG_TOOLS();
    // A progressive file is read whole when the decode starts, from the
    // bytes in memory or from the opened file alike.
    test::TempDir dir;
    // cjpeg takes its input from a PPM file, so the picture is written out first.
    test::WriteFile(dir.Path("in.ppm"), test::ToPpm(test::SmoothPicture(301, 203)));
    test::Run(std::string(ZORVIK_CJPEG) + " -progressive -outfile '" + dir.Path("p.jpg") + "' '" +
              dir.Path("in.ppm") + "'");
    const std::string bytes = test::ReadFile(dir.Path("p.jpg"));
    for (const uint8_t level : {0, 2}) {
        SCOPED_TRACE(int(level));
        // A span does not own its bytes, so `bytes` has to outlive the decode.
        MemoryJpegInput memory(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        JpegWarnings warnings;
        const Bitmap fromMemory = DecodeJpeg(memory, {level, {}}, warnings);
        // An intact file decodes without a single warning from the library.
        EXPECT_EQ(warnings.count, 0);
        TJpegImage jpeg;
        jpeg.LoadFromJpegFile(dir.Path("p.jpg"));
        // The level is set between the load and the decode, to match the one given to DecodeJpeg.
        jpeg.SetScaleLevel(level);
        Bitmap fromFile;
        jpeg.AssignTo(fromFile);
        EXPECT_TRUE(jpeg.BitmapCurrent());
        EXPECT_FALSE(jpeg.SourceIsData());
        // At level 2 the width is 301 / 4 = 75.25, rounded up to 76.
        EXPECT_EQ(fromMemory.Width(), level == 0 ? 301 : 76);
        EXPECT_EQ(fromMemory, fromFile);
        if (level == 0) {
            EXPECT_LE(test::MaxDifference(fromMemory, test::SmoothPicture(301, 203)), 12);
        }
    }
}

// The flags each sequence of calls leaves and the size reported. An assigned
// picture drops a pending source, which is never decoded; a decode lets its
// source go.
TEST(JpegDecode, EachSequenceOfCallsLeavesItsState)
{
    test::TempDir dir;
    const std::string path = WriteJpeg(dir, "state.jpg", test::SmoothPicture(24, 16));
    enum class Step { Load, Assign, Decode, Take };
    using enum Step;
    // Indexed by the value of a Step, so the names must keep the order of the enumerators.
    constexpr const char* stepNames[] = {"load", "assign", "decode", "take"};
    struct Flags {
        bool current, file, data;
    };
    // The states a sequence can end in: nothing held, a source waiting to be decoded, or a picture
    // held. No sequence here ends with the `file` flag set.
    constexpr Flags none{false, false, false}, pending{false, false, true}, picture{true, false, false};
    struct Case {
        std::vector<Step> steps;
        Flags flags;
        int32_t width;
    };
    // The file is 24 wide and the assigned picture 5, so the width tells which of them the object
    // holds. Decoding with no source still leaves a current picture, of width 0. Taking the
    // picture clears the flags but keeps the width, 24 after a load and 5 after an assignment.
    const Case cases[] = {
        {{}, none, 0},
        {{Decode}, picture, 0},
        {{Load}, pending, 24},
        {{Load, Decode}, picture, 24},
        {{Load, Decode, Decode}, picture, 24},
        {{Load, Take}, none, 24},
        {{Assign}, picture, 5},
        {{Load, Assign}, picture, 5},
        {{Load, Assign, Decode}, picture, 5},
        {{Load, Decode, Assign}, picture, 5},
        {{Load, Assign, Load}, pending, 24},
        {{Assign, Take}, none, 5},
    };
    for (const Case& c : cases) {
        // Spells out the calls made, such as "new, load, decode", so that a failure names its
        // sequence.
        std::string trace = "new";
        TJpegImage jpeg;
        for (const Step step : c.steps) {
            trace += std::string(", ") + stepNames[static_cast<int>(step)];
            switch (step) {
            case Load: jpeg.LoadFromJpegFile(path); break;
            case Assign: jpeg.Assign(test::Gradient(5, 3)); break;
            case Decode: jpeg.DecodeBitmap(); break;
            case Take: jpeg.TakePicture(); break;
            }
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(jpeg.BitmapCurrent(), c.flags.current);
        EXPECT_EQ(jpeg.SourceIsFile(), c.flags.file);
        EXPECT_EQ(jpeg.SourceIsData(), c.flags.data);
        EXPECT_EQ(jpeg.GetWidth(), c.width);
    }
}

TEST(JpegDecode, LoadFromStreamTakesTheWholeStreamWhateverItsPosition)
{
    const std::string bytes = test::EncodeJpeg(test::SmoothPicture(40, 30));
    std::istringstream stream(bytes);
    // Reading from here would miss the start marker and fail, so the load has to go back to the
    // beginning of the stream.
    stream.seekg(100);
    TJpegImage jpeg;
    jpeg.LoadFromStream(stream);
    EXPECT_EQ(jpeg.GetWidth(), 40);
    EXPECT_EQ(jpeg.GetHeight(), 30);
}

TEST(JpegDecode, PictureTooLargeIsRefusedBeforeAllocating)
{
    test::TempDir dir;
    const std::string path = dir.Path("huge.jpg");
    // Only the header claims 60000 x 50000; the data are those of a 16 x 16 picture, which keeps
    // the file small.
    test::WriteFile(path, WithDeclaredSize(test::EncodeJpeg(test::SmoothPicture(16, 16)), 60000, 50000));
    for (const uint8_t level : {0, 1}) {
        TJpegImage jpeg;
        // The load accepts the size and reports it; the refusal comes when the picture is decoded.
        jpeg.LoadFromJpegFile(path);
        EXPECT_EQ(jpeg.GetWidth(), 60000);
        EXPECT_EQ(jpeg.GetHeight(), 50000);
        jpeg.SetScaleLevel(level);
        Bitmap decoded;
        try {
            jpeg.AssignTo(decoded);
            ADD_FAILURE() << "no error";
        } catch (const EJPEG& e) {
            // The message gives the scaled size, so it is the size of the output that is judged:
            // at level 1, 30000 x 25000 is still 750 million pixels.
            const std::string size = level == 0 ? "60000 x 50000" : "30000 x 25000";
            EXPECT_EQ(std::string(e.what()), "JPEG picture too large to decode: " + size + " pixels");
        }
        // A refused decode must not leave the object claiming to hold a picture.
        EXPECT_FALSE(jpeg.BitmapCurrent());
    }
}

TEST(JpegDecode, CmykIsConvertedToBlueGreenRed)
{
    // Flat 16 x 16 pictures of one ink mix each; Adobe's files store the
    // inks inverted.
    struct Case {
        uint8_t c, m, y, k;
        uint8_t blue, green, red;
    };
    // Each colour is (255 - ink) * (255 - k) / 255, blue from y, green from m and red from c. For
    // the mix, blue is 255 * 127 / 255 = 127, green 191 * 127 / 255 = 95 and red 127 * 127 / 255 =
    // 63, within the margin of 2 of the values listed.
    const Case cases[] = {
        {0, 255, 255, 0, 0, 0, 255},     // red
        {255, 0, 255, 0, 0, 255, 0},     // green
        {0, 0, 0, 0, 255, 255, 255},     // white
        {0, 0, 0, 255, 0, 0, 0},         // black ink only
        {128, 64, 0, 128, 127, 96, 64},  // a mix with black
    };
    // The same inks are stored both ways and must give the same colours, so the decoder has to
    // tell the two kinds of file apart.
    for (const bool adobe : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(adobe ? "Adobe " : "plain ") + std::to_string(c.c) + "," +
                         std::to_string(c.m) + "," + std::to_string(c.y) + "," + std::to_string(c.k));
            std::vector<uint8_t> samples;
            for (int i = 0; i < 16 * 16; ++i)
                for (const uint8_t ink : {c.c, c.m, c.y, c.k})
                    samples.push_back(adobe ? uint8_t(255 - ink) : ink);
            std::istringstream stream(test::EncodeRaw(samples, 16, 16, 4, JCS_CMYK, adobe));
            TJpegImage jpeg;
            jpeg.LoadFromStream(stream);
            Bitmap decoded;
            jpeg.AssignTo(decoded);
            ASSERT_EQ(decoded.GetPixelFormat(), PixelFormat::pf24bit);
            // Row 8, column 8: one pixel stands for the flat picture.
            const uint8_t* pixel = decoded.ScanLine(8) + 3 * 8;
            EXPECT_NEAR(pixel[0], c.blue, 2);
            EXPECT_NEAR(pixel[1], c.green, 2);
            EXPECT_NEAR(pixel[2], c.red, 2);
        }
    }
}

// The two photos are separate files, so single pixels may differ a good deal; the mean is compared
// instead.
TEST(JpegDecode, RealCmykPhotoLooksLikeItsRgbTwin)
{
    const Bitmap cmyk = test::DecodeJpegFile(test::Corpus("Pillow/Tests/images/pil_sample_cmyk.jpg"));
    const Bitmap rgb = test::DecodeJpegFile(test::Corpus("Pillow/Tests/images/pil_sample_rgb.jpg"));
    ASSERT_EQ(cmyk.Width(), rgb.Width());
    ASSERT_EQ(cmyk.Height(), rgb.Height());
    EXPECT_LT(test::MeanDifference(cmyk, rgb), 6.0);
}

TEST(JpegDecode, TwoComponentPictureIsRefusedAndStaysPending)
{
    // Two samples for each of the 64 pixels, in no known colour space.
    std::vector<uint8_t> samples(8 * 8 * 2, 100);
    std::istringstream stream(test::EncodeRaw(samples, 8, 8, 2, JCS_UNKNOWN, false));
    TJpegImage jpeg;
    // The load succeeds, as the header itself is valid; the conversion is what the decode refuses.
    jpeg.LoadFromStream(stream);
    Bitmap decoded;
    try {
        jpeg.AssignTo(decoded);
        FAIL() << "no error";
    } catch (const EJPEG& e) {
        EXPECT_EQ(e.Code(), JERR_CONVERSION_NOTIMPL);
    }
    EXPECT_FALSE(jpeg.BitmapCurrent());
    // Unlike a decode that succeeds, a failed one keeps its source.
    EXPECT_TRUE(jpeg.SourceIsData());
}

// With neither a source nor a picture, the size set by hand is what AssignTo uses: it gives a
// blank 5 x 3 bitmap.
TEST(JpegDecode, ObjectWithoutSourceHoldsItsSetSize)
{
    TJpegImage jpeg;
    EXPECT_EQ(jpeg.GetWidth(), 0);
    EXPECT_EQ(jpeg.GetHeight(), 0);
    EXPECT_EQ(jpeg.Quality, 90);
    EXPECT_EQ(jpeg.ScaleLevel(), 0);
    EXPECT_FALSE(jpeg.BitmapCurrent());
    jpeg.SetWidth(5);
    jpeg.SetHeight(3);
    Bitmap bitmap;
    jpeg.AssignTo(bitmap);
    EXPECT_EQ(bitmap, Bitmap(5, 3));
}

TEST(JpegDecode, AssignThenAssignToGivesTheSamePicture)
{
    Bitmap gray(7, 5, PixelFormat::pf8bit);
    // The second entry has three different values, so a palette with its channels swapped or
    // turned gray would not compare equal.
    gray.Palette() = {{0, 0, 0}, {10, 20, 30}};
    gray.ScanLine(2)[3] = 1;
    TJpegImage jpeg;
    jpeg.Assign(gray);
    EXPECT_TRUE(jpeg.BitmapCurrent());
    EXPECT_EQ(jpeg.GetWidth(), 7);
    Bitmap copy;
    jpeg.AssignTo(copy);
    EXPECT_EQ(copy, gray);
    // Setting the width changes the picture already held, so the next copy is 9 wide.
    jpeg.SetWidth(9);
    jpeg.AssignTo(copy);
    EXPECT_EQ(copy.Width(), 9);
}

TEST(JpegDecode, SourcesStayingInFilesDecodeTheSamePictures)
{
    test::TempDir dir;
    // Stands before WriteKindsOfJpeg, which runs cjpeg for the progressive file.
    ZORVIK_NEED_JPEG_TOOLS();
    for (const std::string& file : WriteKindsOfJpeg(dir)) {
        for (const uint8_t level : {0, 2}) {
            SCOPED_TRACE(file + " at level " + std::to_string(level));
            const std::string path = dir.Path(file);
            std::ifstream stream(path, std::ios::binary);
            // The reference for the comparison: the same file, loaded through a stream.
            TJpegImage copied;
            copied.LoadFromStream(stream);
            copied.SetScaleLevel(level);
            Bitmap fromMemory;
            copied.AssignTo(fromMemory);
            TJpegImage jpeg;
            jpeg.LoadFromJpegFile(path);
            EXPECT_TRUE(jpeg.SourceIsData());
            jpeg.SetScaleLevel(level);
            // The width forecast before the decode must be the one that the other object really
            // decoded to.
            EXPECT_EQ(jpeg.GetWidth(), fromMemory.Width());
            Bitmap fromFile;
            jpeg.AssignTo(fromFile);
            EXPECT_FALSE(jpeg.SourceIsData());
            // Format and palette are compared on their own first, so that a failure shows which
            // part differs.
            EXPECT_EQ(fromFile.GetPixelFormat(), fromMemory.GetPixelFormat());
            EXPECT_EQ(fromFile.Palette(), fromMemory.Palette());
            EXPECT_EQ(fromFile, fromMemory);
        }
    }
}

TEST(JpegDecode, SourceStayingInItsFileIsTheFileOpenedAtTheLoad)
{
    test::TempDir dir;
    const Bitmap picture = test::SmoothPicture(64, 48);
    const std::string path = WriteJpeg(dir, "held.jpg", picture);

    // Removed or replaced by name after the load, the file read is the one
    // the header came from.
    TJpegImage removed, replaced;
    // Both objects load before the file is touched.
    removed.LoadFromJpegFile(path);
    replaced.LoadFromJpegFile(path);
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // The new file under the old name is 8 x 8, so an object that opened the path again would come
    // out 8 wide and not 64.
    WriteJpeg(dir, "held.jpg", test::SmoothPicture(8, 8));
    for (TJpegImage* jpeg : {&removed, &replaced}) {
        Bitmap decoded;
        jpeg->AssignTo(decoded);
        EXPECT_EQ(decoded.Width(), 64);
        EXPECT_LE(test::MaxDifference(decoded, picture), 12);
    }

    // A new load lets go of the pending file and takes the new one.
    TJpegImage again;
    again.LoadFromJpegFile(path);
    // The second load replaces a source that was never decoded; a width of 40 shows that the new
    // file won.
    again.LoadFromJpegFile(WriteJpeg(dir, "other.jpg", test::SmoothPicture(40, 30)));
    Bitmap decoded;
    again.AssignTo(decoded);
    EXPECT_EQ(decoded.Width(), 40);

    // The failures are those of a load into memory.
    TJpegImage jpeg;
    // One object goes through both failures, so the second load also shows that a failed load does
    // not stop the next.
    const std::string missing = dir.Path("nowhere.jpg");
    try {
        jpeg.LoadFromJpegFile(missing);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    test::WriteFile(dir.Path("text.jpg"), "GIF89a, not a JPEG at all");
    try {
        jpeg.LoadFromJpegFile(dir.Path("text.jpg"));
        ADD_FAILURE() << "no error";
    } catch (const EJPEG& e) {
        EXPECT_EQ(e.Code(), JERR_NO_SOI);
    }
}

// A decode in bands hands over the rows AssignTo would give, top to bottom,
// no band taller than BandRows, and leaves the object as it was; TakePicture
// gives them too: colour,
// gray, CMYK, progressive and cut-short files, at full size and scaled, from
// memory and from the file itself.
TEST(JpegDecode, DecodeInBandsGivesTheRowsAssignToGives)
{
    // Puts the bands together into one picture and records whether they came in order, so that the
    // result can be compared with AssignTo.
    struct Joined final : TJpegImage::BandReceiver {
        Bitmap picture;
        int32_t next = 0;
        bool ordered = true;
        void Begin(int32_t width, int32_t height, PixelFormat format,
                   const std::vector<PaletteEntry>& palette) override
        {
            picture = Bitmap(width, height, format);
            picture.Palette() = palette;
        }
        void Take(uint8_t* rows, std::ptrdiff_t distance, int32_t first, int32_t count) override
        {
            // Each band must start where the one before ended, hold at least one row and be no
            // taller than BandRows; one break leaves `ordered` false for good.
            ordered = ordered && first == next && count > 0 && count <= TJpegImage::BandRows;
            // The bound on the picture's height keeps a band that runs too far from writing past
            // the bitmap; the count in `next` still shows the excess.
            for (int32_t k = 0; k < count && first + k < picture.Height(); ++k)
                std::memcpy(picture.ScanLine(first + k), rows + k * distance,
                            static_cast<std::size_t>(picture.Width() * picture.BytesPerPixel()));
            next = first + count;
        }
    };

    test::TempDir dir;
    ZORVIK_NEED_JPEG_TOOLS();
    std::vector<std::string> files = WriteKindsOfJpeg(dir);
    // The smallest height: one row stays one row at each level.
    test::WriteFile(dir.Path("one-row.jpg"), test::EncodeJpeg(test::SmoothPicture(40, 1)));
    files.push_back("one-row.jpg");
    for (const bool fromFile : {false, true})
        for (const std::string& file : files)
            for (const uint8_t level : {0, 2, 3}) {
                SCOPED_TRACE(file + " at level " + std::to_string(level) +
                             (fromFile ? ", from the file" : ", from memory"));
                const std::string path = dir.Path(file);
                TJpegImage jpeg;
                std::ifstream stream(path, std::ios::binary);
                if (fromFile)
                    jpeg.LoadFromJpegFile(path);
                else
                    jpeg.LoadFromStream(stream);
                jpeg.SetScaleLevel(level);
                Joined joined;
                // The bands come first because AssignTo would let the source go and leave nothing
                // to decode in bands.
                ASSERT_TRUE(jpeg.DecodeInBands(joined));
                EXPECT_TRUE(jpeg.SourceIsData());
                EXPECT_FALSE(jpeg.BitmapCurrent());
                EXPECT_TRUE(joined.ordered);
                // Together with the order check, this proves that each row arrived once, with none
                // missing at the end.
                EXPECT_EQ(joined.next, joined.picture.Height());
                Bitmap whole;
                // A second full decode, possible because the bands left the source pending.
                jpeg.AssignTo(whole);
                EXPECT_EQ(joined.picture.Palette(), whole.Palette());
                EXPECT_EQ(joined.picture, whole);
                // Taking the picture gives the same without a copy and
                // leaves the object empty, at the picture's size.
                const Bitmap taken = jpeg.TakePicture();
                EXPECT_EQ(taken, whole);
                EXPECT_FALSE(jpeg.BitmapCurrent());
                EXPECT_FALSE(jpeg.SourceIsData());
                EXPECT_EQ(jpeg.GetWidth(), whole.Width());
                EXPECT_EQ(jpeg.GetHeight(), whole.Height());
                // Nothing is pending once the picture is taken.
                Joined again;
                EXPECT_FALSE(jpeg.DecodeInBands(again));
                // No row was handed over, so `next` still has its starting value.
                EXPECT_EQ(again.next, 0);
            }
    // An object that never loaded anything refuses in the same way as one whose picture was taken.
    TJpegImage empty;
    Joined none;
    EXPECT_FALSE(empty.DecodeInBands(none));
}
