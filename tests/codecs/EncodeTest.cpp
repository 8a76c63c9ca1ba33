/*
 * These tests drive the JPEG writer through TJpegImage and a one-call helper, then check the
 * result as raw bytes: its markers, quantization tables and comment, or the pixels after decoding.
 * A second group makes the write fail, through a stream that fills up, a file size limit, replaced
 * disk calls or a missing folder, and checks the exception raised. Where an older file exists,
 * those tests also check that it survives and that its folder holds nothing new. The disk calls
 * are replaced for the whole process, so they are put back after use.
 */
#include "JpegTestSupport.h"
#include "TestSupport.h"
#include "codecs/MyJpeg.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include <QDir>
#include <csignal>
#include <jerror.h>
#include <sstream>
#include <sys/resource.h>

using namespace zorvik;

namespace {

// Hidden files count too, so a temporary file left behind under a dotted name would still show.
int FileCount(const test::TempDir& dir)
{
    return static_cast<int>(
        QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files | QDir::Hidden).size());
}

// A stream buffer that takes only so many bytes.
class LimitedBuffer : public std::streambuf {
public:
    explicit LimitedBuffer(std::size_t limit) : limit_(limit) {}
    std::string taken;

protected:
    // The class sets up no put area, so characters reach this function one at a time, in bulk
    // writes too. Returning eof at the limit makes the ostream set its badbit, and `taken` then
    // holds exactly `limit_` bytes.
    int_type overflow(int_type c) override
    {
        if (taken.size() >= limit_ || traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::eof();
        taken += traits_type::to_char_type(c);
        return c;
    }

private:
    std::size_t limit_;
};

// A picture that JPEG cannot squeeze much.
Bitmap Noise(int width, int height)
{
    Bitmap bitmap(width, height);
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < width * 3; ++i) {
            // Unsigned arithmetic wraps modulo 2^32, and the fixed seed gives the same picture on
            // every run. The top byte is taken below because the low bits of such a generator
            // repeat after short periods.
            state = state * 1103515245u + 12345u;
            bitmap.ScanLine(y)[i] = uint8_t(state >> 24);
        }
    return bitmap;
}

}  // namespace

TEST(JpegEncode, AssignedPictureIsSavedAsABaselineColourJpegWithoutDecoding)
{
    test::TempDir dir;
    const std::string path = dir.Path("out.jpg");
    const Bitmap picture = test::SmoothPicture(640, 480);
    TJpegImage jpeg;
    jpeg.Assign(picture);
    jpeg.SaveToFile(path);

    const std::string bytes = test::ReadFile(path);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
    bool sawFrame = false;
    for (const test::Segment& segment : test::Segments(bytes)) {
        EXPECT_NE(segment.marker, 0xFE) << "no comment was set";
        EXPECT_TRUE(segment.marker != 0xC1 && segment.marker != 0xC2) << "not baseline";
        if (segment.marker == 0xC0) {
            sawFrame = true;
            EXPECT_EQ(segment.payload[0], 8);  // precision
            // One byte of precision, two of height and two of width come first, so the component
            // count sits at offset 5.
            EXPECT_EQ(segment.payload[5], 3);  // components
        }
    }
    EXPECT_TRUE(sawFrame);

    const Bitmap decoded = test::DecodeJpegFile(path);
    ASSERT_EQ(decoded.Width(), 640);
    ASSERT_EQ(decoded.Height(), 480);
    // Blue, green and red each in its place: a swap would be off by far more.
    EXPECT_LE(test::MaxDifference(decoded, picture), 6);
    EXPECT_LT(test::MeanDifference(decoded, picture), 1.0);
    // Only the target remains; a leftover temporary file would make this 2.
    EXPECT_EQ(FileCount(dir), 1);
}

TEST(JpegEncode, QualityChoosesTheQuantizationTables)
{
    struct Case {
        int quality;
        int everyEntry;
    };
    // The library takes 0 as 1 and anything above 100 as 100; baseline tables
    // are capped at 255.
    for (const Case c : {Case{100, 1}, Case{255, 1}, Case{1, 255}, Case{0, 255}}) {
        SCOPED_TRACE(c.quality);
        const auto tables = test::QuantTables(test::EncodeJpeg(test::SmoothPicture(32, 32), c.quality));
        ASSERT_EQ(tables.size(), 2u);
        for (const auto& table : tables) {
            EXPECT_EQ(table.bits, 8);
            for (const int entry : table.entries)
                EXPECT_EQ(entry, c.everyEntry);
        }
    }
    const auto middle = test::QuantTables(test::EncodeJpeg(test::SmoothPicture(32, 32), 50));
    ASSERT_EQ(middle.size(), 2u);
    EXPECT_EQ(middle[0].entries[0], 16);  // the standard luminance table as it is
}

TEST(JpegEncode, CommentIsWrittenRightAfterTheJfifMarker)
{
    const std::string bytes = test::EncodeJpeg(test::SmoothPicture(20, 10), 90, "Made by Zorvik https://x/");
    const auto segments = test::Segments(bytes);
    ASSERT_GE(segments.size(), 3u);
    EXPECT_EQ(segments[0].marker, 0xE0);
    // The length is given because a plain literal would end at its null byte, which belongs to the
    // identifier.
    EXPECT_EQ(segments[0].payload.substr(0, 5), std::string("JFIF\0", 5));
    EXPECT_EQ(segments[1].marker, 0xFE);
    EXPECT_EQ(segments[1].payload, "Made by Zorvik https://x/");
    // With the comment segment cut out, the bytes equal an encode made without one, so a comment
    // changes nothing else in the file.
    EXPECT_EQ(test::WithoutComments(bytes), test::EncodeJpeg(test::SmoothPicture(20, 10), 90));
}

TEST(JpegEncode, OnePixelHighPictureIsCodedLikeAnyOther)
{
    test::TempDir dir;
    const Bitmap picture = test::SmoothPicture(50, 1);
    TJpegImage jpeg;
    jpeg.Assign(picture);
    jpeg.Quality = 100;
    jpeg.SaveToFile(dir.Path("line.jpg"));
    const Bitmap decoded = test::DecodeJpegFile(dir.Path("line.jpg"));
    ASSERT_EQ(decoded.Width(), 50);
    ASSERT_EQ(decoded.Height(), 1);
    EXPECT_LE(test::MaxDifference(decoded, picture), 12);
}

TEST(JpegEncode, EmptyPictureWritesNothing)
{
    test::TempDir dir;
    // No size at all, no rows and no columns each count as empty.
    for (const Bitmap& empty : {Bitmap(), Bitmap(10, 0), Bitmap(0, 10)}) {
        TJpegImage jpeg;
        jpeg.Assign(empty);
        std::ostringstream stream;
        jpeg.SaveToStream(stream);
        EXPECT_TRUE(stream.str().empty());
        // Written afresh for each case, so the check below proves that saving an empty picture
        // truncates an existing file instead of leaving it alone.
        test::WriteFile(dir.Path("empty.jpg"), "older");
        jpeg.SaveToFile(dir.Path("empty.jpg"));
        EXPECT_EQ(test::ReadFile(dir.Path("empty.jpg")), "");
    }
}

TEST(JpegEncode, EightBitPictureIsSavedInColour)
{
    // A grayscale JPEG decodes to palette indices; saving makes it 24-bit.
    test::TempDir dir;
    TJpegImage jpeg;
    jpeg.LoadFromJpegFile(test::Corpus("Pillow/Tests/images/hopper_gray.jpg"));
    Bitmap gray;
    jpeg.AssignTo(gray);
    jpeg.SaveToFile(dir.Path("again.jpg"));
    // Both pictures must be 24-bit before their bytes can be compared, since `gray` may still hold
    // palette indices here.
    gray.SetPixelFormat(PixelFormat::pf24bit);
    const Bitmap decoded = test::DecodeJpegFile(dir.Path("again.jpg"));
    ASSERT_EQ(decoded.Width(), gray.Width());
    EXPECT_LT(test::MeanDifference(decoded, gray), 3.0);
}

TEST(JpegEncode, StreamTakingFewerBytesRaisesTheWriteErrorCode)
{
    LimitedBuffer buffer(5000);
    std::ostream stream(&buffer);
    TJpegImage jpeg;
    // Noise keeps the encoded size well above the 5000 bytes the buffer takes; a smooth picture
    // might fit and raise nothing.
    jpeg.Assign(Noise(200, 200));
    try {
        jpeg.SaveToStream(stream);
        FAIL() << "no error";
    } catch (const EJPEG& e) {
        EXPECT_EQ(e.Code(), JERR_FILE_WRITE);
        EXPECT_EQ(std::string(e.what()), "JPEG error #37");
    }
    // Everything the stream would take went out before the failure.
    EXPECT_EQ(buffer.taken.size(), 5000u);
}

TEST(JpegEncode, FailedWriteLeavesTheOlderFileUntouched)
{
    test::TempDir dir;
    const std::string path = dir.Path("out.jpg");
    test::WriteFile(path, "older picture");
    TJpegImage jpeg;
    jpeg.Assign(Noise(300, 300));

    std::string raised;
    {
        // The limit lasts only for this inner block, so the checks after it run without it. It has
        // to stay below the encoded size of the noise picture, or the save succeeds and `raised`
        // stays empty.
        test::FileSizeLimit limit(20000);
        ASSERT_TRUE(limit.Active());
        try {
            jpeg.SaveToFile(path);
        } catch (const EWriteError& e) {
            raised = e.what();
        }
    }

    // The system's reason, as for every other kind's write, not libjpeg's
    // guess ("Output file write error --- out of disk space?").
    EXPECT_EQ(raised, "Error writing file \"" + path + "\". " + std::strerror(EFBIG));
    EXPECT_EQ(test::ReadFile(path), "older picture");
    EXPECT_EQ(FileCount(dir), 1);
}

namespace {

// The replacement below is a plain function pointer and can capture nothing, so the error to
// report is passed through this variable.
int failingWriteError = 0;

ssize_t FailWrite(int, const void*, std::size_t)
{
    errno = failingWriteError;
    return -1;
}

}  // namespace

TEST(JpegEncode, AWriteTheSystemRefusesGivesItsReasonNamingTheFile)
{
    for (const int error : {EIO, EROFS, ENOSPC}) {
        test::TempDir dir;
        const std::string path = dir.Path("out.jpg");
        test::WriteFile(path, "older picture");
        TJpegImage jpeg;
        jpeg.Assign(Noise(300, 300));
        failingWriteError = error;
        // The setter returns the calls it replaces, so passing an empty set is how the current
        // ones are obtained. The copy then differs from them in `write` alone.
        DiskCalls calls = SetDiskCallsForTesting({});
        DiskCalls failing = calls;
        failing.write = &FailWrite;
        SetDiskCallsForTesting(failing);
        try {
            jpeg.SaveToFile(path);
            // ADD_FAILURE lets the test go on, where FAIL would return at once and skip putting
            // the disk calls back.
            ADD_FAILURE() << "no error";
        } catch (const EWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "Error writing file \"" + path + "\". " + std::strerror(error));
        }
        SetDiskCallsForTesting(calls);
        EXPECT_EQ(test::ReadFile(path), "older picture");
        EXPECT_EQ(FileCount(dir), 1);
    }
}

TEST(JpegEncode, MissingFolderRaisesAFileErrorNamingTheFile)
{
    test::TempDir dir;
    // The folder is never created, so no file can be opened there, and the message must contain
    // the full path.
    const std::string path = dir.Path("missing/out.jpg");
    TJpegImage jpeg;
    jpeg.Assign(test::SmoothPicture(8, 8));
    try {
        jpeg.SaveToFile(path);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(JpegEncode, LoadedPictureIsDecodedOnceBeforeSaving)
{
    test::TempDir dir;
    test::WriteFile(dir.Path("in.jpg"), test::EncodeJpeg(test::SmoothPicture(90, 60), 95));
    TJpegImage jpeg;
    jpeg.LoadFromJpegFile(dir.Path("in.jpg"));
    // Level 1 halves each side, so the 90x60 source is saved as 45x30.
    jpeg.SetScaleLevel(1);
    jpeg.SaveToFile(dir.Path("a.jpg"));
    EXPECT_TRUE(jpeg.BitmapCurrent());
    EXPECT_FALSE(jpeg.SourceIsData());
    jpeg.SaveToFile(dir.Path("b.jpg"));
    // The first save dropped the source data and kept the decoded bitmap, so the second save
    // encodes the same pixels and gives the same bytes.
    EXPECT_EQ(test::ReadFile(dir.Path("a.jpg")), test::ReadFile(dir.Path("b.jpg")));
    const Bitmap half = test::DecodeJpegFile(dir.Path("a.jpg"));
    EXPECT_EQ(half.Width(), 45);
    EXPECT_EQ(half.Height(), 30);
}
