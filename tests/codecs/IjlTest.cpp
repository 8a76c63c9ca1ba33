// The vendor codec paths, against a stand-in library that records what it is
// handed and returns what each test chooses.
#include "JpegTestSupport.h"
#include "TestSupport.h"
#include "codecs/IJL.h"
#include "codecs/MyJpeg.h"
#include "fakeijl/FakeIjl.h"

#include <gtest/gtest.h>

#include <QDir>
#include <dlfcn.h>
#include <filesystem>

using namespace zorvik;

TEST(IjlRows, RowBytesAndPaddingFollowFourByteRows)
{
    struct Case {
        int32_t width, channels, bytes, padding;
    };
    // Rows are rounded up to a multiple of four bytes: 5 pixels of 3 channels take 15 bytes, so 16
    // with 1 of padding. A row that already fits, such as 7 x 4 = 28, gets none, and neither does
    // an empty one.
    for (const Case c : {Case{5, 3, 16, 1}, Case{4, 3, 12, 0}, Case{1, 1, 4, 3}, Case{0, 3, 0, 0},
                         Case{2, 3, 8, 2}, Case{3, 3, 12, 3}, Case{7, 4, 28, 0}}) {
        EXPECT_EQ(RowBytes(c.width, c.channels), c.bytes) << c.width << "," << c.channels;
        EXPECT_EQ(RowPadding(c.width, c.channels), c.padding) << c.width << "," << c.channels;
    }
}

class IjlBinding : public testing::Test {
protected:
    void TearDown() override { UnloadIjl(); }

    // copy_file throws when the target exists, so a name can be installed once per test.
    void Install(const char* built, const std::string& name)
    {
        std::filesystem::copy_file(built, libraries_.Path(name));
    }
    // The order of the list matters: "IJL15.DLL" is tried first.
    void Bind() { LoadIjl({libraries_.Path("IJL15.DLL"), libraries_.Path("IJL.DLL")}); }
    // Binds a complete stand-in as "IJL.DLL".
    void BindComplete()
    {
        Install(ZORVIK_FAKE_IJL, "IJL.DLL");
        Bind();
        ASSERT_TRUE(IjlUsable());
    }

    // Asks the bound module itself, which shows which of the installed files was really loaded.
    static std::string Variant()
    {
        auto variant = reinterpret_cast<const char* (*)()>(dlsym(IjlModule, "FakeIjlVariant"));
        return variant ? variant() : "";
    }
    // Needs a bound module, since the state is reached through a function looked up in it. Tests
    // set results here before the calls and read the record afterwards.
    static FakeIjlState& Fake()
    {
        auto control = reinterpret_cast<FakeIjlState* (*)()>(dlsym(IjlModule, "FakeIjlControl"));
        return *control();
    }
    int FileCount() const
    {
        return static_cast<int>(
            QDir(QString::fromStdString(files_.Path())).entryList(QDir::Files | QDir::Hidden).size());
    }

    // Libraries and pictures are kept in separate folders, so FileCount sees only what a save
    // leaves behind.
    test::TempDir libraries_;
    test::TempDir files_;
};

TEST_F(IjlBinding, OnlyIjlDllPresentIsBound)
{
    Install(ZORVIK_FAKE_IJL, "IJL.DLL");
    Bind();
    EXPECT_TRUE(IjlUsable());
    EXPECT_EQ(Variant(), "complete");
    EXPECT_TRUE(ijlInit && ijlFree && ijlRead && ijlWrite && ijlGetLibVersion && ijlErrorStr);
    EXPECT_TRUE(TJpegImage().IjlAvailable());
}

TEST_F(IjlBinding, Ijl15LackingAnEntryIsUnusableAndIjlDllIsNotTried)
{
    Install(ZORVIK_FAKE_IJL_NO_ERRORSTR, "IJL15.DLL");
    Install(ZORVIK_FAKE_IJL, "IJL.DLL");
    Bind();
    EXPECT_EQ(Variant(), "noerrorstr");
    EXPECT_FALSE(IjlUsable());
    // Some pointers are null and others set after a partial binding, so a single non-null entry
    // doesn't prove the library can be used; IjlUsable is the test for that.
    EXPECT_EQ(ijlInit, nullptr);
    EXPECT_EQ(ijlErrorStr, nullptr);
    EXPECT_NE(ijlFree, nullptr);  // the other entries stay as found
    TJpegImage jpeg;
    EXPECT_FALSE(jpeg.IjlAvailable());
    // Everything goes through libjpeg: the library sees no call.
    jpeg.LoadFromJpegFile(test::Corpus("libjpeg-turbo/testimages/testorig.jpg"));
    EXPECT_EQ(jpeg.GetWidth(), 227);
    // The module stays loaded although it is unusable, so its call record can still be read.
    EXPECT_STREQ(Fake().calls, "");
}

TEST_F(IjlBinding, NoLibraryLeavesEverythingUnbound)
{
    Bind();
    EXPECT_EQ(IjlModule, nullptr);
    EXPECT_FALSE(IjlUsable());
    EXPECT_FALSE(TJpegImage().IjlAvailable());
}

TEST_F(IjlBinding, LoadReadsOnlyTheHeaderThroughTheLibrary)
{
    BindComplete();
    Fake().jpgWidth = 1001;
    Fake().jpgHeight = 750;
    Fake().jpgChannels = 3;
    TJpegImage jpeg;
    // Level 2 quarters the sides and rounds up: 1001 gives 251 and 750 gives 188.
    jpeg.SetScaleLevel(2);
    jpeg.LoadFromJpegFile("/no/such/picture.jpg");
    EXPECT_EQ(jpeg.GetWidth(), 251);
    EXPECT_EQ(jpeg.GetHeight(), 188);
    EXPECT_STREQ(Fake().calls, "init read0 free ");
    EXPECT_TRUE(jpeg.SourceIsFile());
    EXPECT_FALSE(jpeg.SourceIsData());
    EXPECT_FALSE(jpeg.BitmapCurrent());
    EXPECT_EQ(jpeg.SourceFileName(), "/no/such/picture.jpg");

    // A picture assigned over the pending file: the file is dropped undecoded.
    jpeg.Assign(test::Gradient(5, 3));
    EXPECT_FALSE(jpeg.SourceIsFile());
    EXPECT_TRUE(jpeg.BitmapCurrent());
    EXPECT_TRUE(jpeg.SourceFileName().empty());
    jpeg.DecodeBitmap();
    EXPECT_EQ(jpeg.GetWidth(), 5);
    // The record hasn't grown, so DecodeBitmap found the assigned bitmap current and asked the
    // library for nothing.
    EXPECT_STREQ(Fake().calls, "init read0 free ");
}

TEST_F(IjlBinding, FullReadUsesTheModeOfTheScaleAndFillsTheBitmapTopDown)
{
    BindComplete();
    struct Case {
        uint8_t level;
        uint32_t channels;
        int mode;
        int width, height;
        uint32_t jpgColor;
    };
    // Each level has its own read mode, and the sides are halved per level and rounded up: 301
    // becomes 151, 76 and 38. The one-channel case changes only the source colour; the output is
    // still three-channel BGR.
    const Case cases[] = {
        {0, 3, 2, 301, 200, IJL_YCBCR},
        {1, 3, 14, 151, 100, IJL_YCBCR},
        {2, 1, 16, 76, 50, IJL_G},
        {3, 3, 18, 38, 25, IJL_YCBCR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        FakeIjlState& fake = Fake();
        // The library stays loaded between cases and its record is appended to, so without this
        // reset the calls of earlier cases would pile up.
        fake = FakeIjlState{};
        fake.jpgWidth = 301;
        fake.jpgHeight = 200;
        fake.jpgChannels = c.channels;
        TJpegImage jpeg;
        jpeg.LoadFromJpegFile("picture.jpg");
        jpeg.SetScaleLevel(c.level);
        Bitmap decoded;
        jpeg.AssignTo(decoded);

        // Loading is one session that reads the header. Decoding opens a second one, reads the
        // header again and only then the pixels.
        const std::string calls = "init read0 free init read0 read" + std::to_string(c.mode) + " free ";
        EXPECT_EQ(std::string(fake.calls), calls);
        EXPECT_STREQ(fake.jpgFile, "picture.jpg");
        EXPECT_EQ(fake.jpgColor, c.jpgColor);
        EXPECT_EQ(fake.dibWidth, uint32_t(c.width));
        EXPECT_EQ(fake.dibHeight, c.height);  // positive: our rows lie top-down
        EXPECT_EQ(fake.dibPadBytes, uint32_t(RowPadding(c.width, 3)));
        EXPECT_EQ(fake.dibChannels, 3u);
        EXPECT_EQ(fake.dibColor, IJL_BGR);

        ASSERT_EQ(decoded.Width(), c.width);
        ASSERT_EQ(decoded.Height(), c.height);
        ASSERT_EQ(decoded.GetPixelFormat(), PixelFormat::pf24bit);
        for (const int y : {0, c.height / 2, c.height - 1})
            for (const int x : {0, c.width - 1}) {
                const uint8_t* pixel = decoded.ScanLine(y) + 3 * x;
                EXPECT_EQ(pixel[0], uint8_t(x));
                EXPECT_EQ(pixel[1], uint8_t(y));
                EXPECT_EQ(pixel[2], FakeIjlRed);
            }
        EXPECT_FALSE(jpeg.SourceIsFile());
        EXPECT_TRUE(jpeg.SourceFileName().empty());
    }
}

TEST_F(IjlBinding, FailedLibraryReadsFallBackToLibjpeg)
{
    const std::string path = files_.Path("real.jpg");
    test::WriteFile(path, test::EncodeJpeg(test::SmoothPicture(64, 48)));
    const Bitmap reference = test::DecodeJpegFile(path, 1);
    BindComplete();
    struct Case {
        const char* what;
        int readParamsResult, fullReadResult;
        uint32_t channels;
        int loadedWidth;
    };
    // A positive result counts as failure just as a negative one does. A failed header read raises
    // nothing at load and only leaves the width at 0, while four components give the right width,
    // 64 halved to 32, and are left to libjpeg at decode.
    const Case cases[] = {
        {"full read fails", 0, -5, 3, 32},
        {"full read warns", 0, 1, 3, 32},
        {"header read fails", -3, 0, 3, 0},
        {"four components", 0, 0, 4, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeIjlState& fake = Fake();
        fake = FakeIjlState{};
        fake.readParamsResult = c.readParamsResult;
        fake.fullReadResult = c.fullReadResult;
        fake.jpgWidth = 64;
        fake.jpgHeight = 48;
        fake.jpgChannels = c.channels;
        TJpegImage jpeg;
        jpeg.SetScaleLevel(1);
        jpeg.LoadFromJpegFile(path);
        EXPECT_EQ(jpeg.GetWidth(), c.loadedWidth);
        Bitmap decoded;
        jpeg.AssignTo(decoded);
        EXPECT_EQ(decoded, reference);
    }
}

// Unlike a failed read, a failed init isn't followed by a try with libjpeg: the result is an empty
// bitmap that counts as current, and a save that creates no file.
TEST_F(IjlBinding, InitFailureDecodesAndWritesNothingWithoutError)
{
    BindComplete();
    Fake().initResult = -1;
    TJpegImage jpeg;
    jpeg.LoadFromJpegFile("picture.jpg");
    EXPECT_EQ(jpeg.GetWidth(), 0);
    // Starts with a size, so the check below shows that AssignTo replaced it with an empty
    // picture.
    Bitmap decoded(3, 3);
    jpeg.AssignTo(decoded);
    EXPECT_EQ(decoded.Width(), 0);
    EXPECT_TRUE(jpeg.BitmapCurrent());

    TJpegImage writer;
    writer.Assign(test::SmoothPicture(8, 8));
    writer.SaveToFile(files_.Path("out.jpg"));
    EXPECT_EQ(FileCount(), 0);
    // One init each for the load, the decode and the save, with no free after a failed one.
    EXPECT_STREQ(Fake().calls, "init init init ");
}

TEST_F(IjlBinding, SaveHandsThePictureQualityAndCommentToTheLibrary)
{
    BindComplete();
    struct Case {
        std::string comment;
    };
    for (const Case& c : {Case{"Made by Zorvik https://zorvik.example.org/"}, Case{""}}) {
        SCOPED_TRACE(c.comment);
        FakeIjlState& fake = Fake();
        fake = FakeIjlState{};
        const std::string path = files_.Path("out.jpg");
        // An older file is in place, so the save has to replace it and not merely create one.
        test::WriteFile(path, "older");
        const Bitmap picture = test::Gradient(5, 3);
        TJpegImage jpeg;
        jpeg.Quality = 77;
        jpeg.Comment = c.comment;
        jpeg.Assign(picture);
        jpeg.SaveToFile(path);

        EXPECT_STREQ(fake.calls, "init write8 free ");
        EXPECT_EQ(fake.quality, 77u);
        EXPECT_EQ(std::string(fake.comment), c.comment);
        // The terminating null is counted, so an empty comment has size 1.
        EXPECT_EQ(fake.commentSize, c.comment.size() + 1);
        EXPECT_EQ(fake.jpgWidthSeen, 5u);
        EXPECT_EQ(fake.jpgHeightSeen, 3u);
        EXPECT_EQ(fake.jpgChannelsSeen, 3u);
        EXPECT_EQ(fake.jpgColor, IJL_YCBCR);
        EXPECT_EQ(fake.dibWidth, 5u);
        EXPECT_EQ(fake.dibHeight, 3);
        // Five pixels of three bytes make 15, padded to 16.
        EXPECT_EQ(fake.dibPadBytes, 1u);
        EXPECT_EQ(fake.dibChannels, 3u);
        EXPECT_EQ(fake.dibColor, IJL_BGR);
        EXPECT_EQ(std::memcmp(fake.topLeft, picture.ScanLine(0), 3), 0);
        // The last of five pixels starts at byte 4 x 3 = 12 of the third row. Together with the
        // top-left check this shows that the rows are handed over in the right order and spacing.
        EXPECT_EQ(std::memcmp(fake.bottomRight, picture.ScanLine(2) + 12, 3), 0);
        // The library wrote a temporary file beside the target, renamed into place.
        EXPECT_EQ(std::filesystem::path(fake.jpgFile).parent_path(),
                  std::filesystem::path(path).parent_path());
        EXPECT_NE(std::string(fake.jpgFile), path);
        EXPECT_EQ(test::ReadFile(path), "fake jpeg");
        EXPECT_EQ(FileCount(), 1);
    }
}

TEST_F(IjlBinding, WriteFailureRaisesTheLibrarysTextAndKeepsTheOlderFile)
{
    BindComplete();
    Fake().writeResult = -7;
    const std::string path = files_.Path("out.jpg");
    test::WriteFile(path, "older");
    TJpegImage jpeg;
    jpeg.Assign(test::SmoothPicture(8, 8));
    try {
        jpeg.SaveToFile(path);
        FAIL() << "no error";
    } catch (const EWriteError& e) {
        // The part after the fixed prefix is the library's own text for the code it returned.
        EXPECT_EQ(std::string(e.what()), "Error writing JPEG to file. Fake error -7");
    }
    EXPECT_EQ(test::ReadFile(path), "older");
    // Only the older file is left, so the failed save leaves no temporary file beside it.
    EXPECT_EQ(FileCount(), 1);
}
