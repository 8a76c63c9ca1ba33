// The options dialog's preview against zorvik-batch: for the same formats,
// the copy the preview shows has the size and the length of the file that
// zorvik-batch writes, whatever the kind, budget, shape, cut, corners,
// caption or the other formats (which decide the JPEG's decoding scale).
#include "TestSupport.h"
#include "app/FormatPreview.h"
#include "app/SourceLoading.h"
#include "cli/BatchFormats.h"
#include "cli/BatchMain.h"
#include "cli/BatchOptions.h"
#include "formats/OutputKind.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

using namespace zorvik;

namespace {

// The colours tell where a pixel lies: red grows from 0 to 255 across, green from 0 to 255 down,
// and blue mixes both, so a copy cut at another place would not compare equal. Both sides must be
// at least 2, as the divisors are width - 1 and height - 1.
std::string PositionJpeg(const test::TempDir& dir, const std::string& name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 255 / (width - 1), y * 255 / (height - 1), (x ^ y) & 255));
    const std::string path = dir.Path(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path), "jpg", 92));
    return path;
}

// Each case goes two ways from the same texts, through RunBatch to a file and through
// MakeFormatPreview; the file is then read back and compared with the preview.
TEST(PreviewMatchesBatch, SizeAndBytesOfTheWrittenCopy)
{
    struct Case {
        std::vector<std::string> formats;  // -f texts
        // An index into formats: the first two cases give one list and preview S, then N.
        std::size_t previewed;
    };
    const Case cases[] = {
        {{"S=160", "N=640,quality=85", "B=1024"}, 0},
        {{"S=160", "N=640,quality=85", "B=1024"}, 1},
        {{"S=160,shape=1:1,cut=attention,sharpen=light,corners=clNavy,caption=Jo", "N=640"}, 0},
        {{"N=640,shape=16:9,cut=centre", "B=1024,shape=picture"}, 0},
        {{"N=480,type=webp,max-size=12k"}, 0},
        {{"S=200,type=avif,quality=40", "B=900,corners"}, 0},
        {{"B=4096,enlarge=no,shape=3:2"}, 0},
        {{"B=4096"}, 0},
    };
    test::TempDir dir;
    const std::string ini = dir.Path("empty.ini");
    test::WriteFile(ini, "");
    std::filesystem::create_directories(dir.Path("pictures"));
    const std::string picture = PositionJpeg(dir, "pictures/pic.jpg", 1700, 1100);
    for (const Case& c : cases) {
        std::string what;
        std::vector<std::string> args = {"-q", "--settings", ini};
        PreviewRequest request{picture, {}, c.previewed};
        for (const std::string& text : c.formats) {
            what += " -f " + text;
            args.insert(args.end(), {"-f", text});
            request.formats.push_back(FormatFromOverride(ParseFormatOverride(text)));
        }
        SCOPED_TRACE(what);
        args.push_back(picture);
        // Cases share format names, so a pic-N file left by an earlier case could pass for the one
        // this run should write. On the first round there is no such folder and remove_all does
        // nothing.
        std::filesystem::remove_all(dir.Path("pictures/Zorvik"));
        std::ostringstream out, err;
        // Only a usage error stops the case here; a run that writes no file for another reason is
        // caught by the exists check below.
        ASSERT_NE(RunBatch(args, out, err, false), ExitUsage) << err.str();

        const FormatPreview preview = MakeFormatPreview(request);
        ASSERT_EQ(preview.error, "");
        const OutputFormat& format = request.formats[c.previewed];
        const std::string written =
            dir.Path("pictures/Zorvik/pic-" + format.name) + std::string(KindExtension(format.kind));
        ASSERT_TRUE(std::filesystem::exists(written)) << written;
        EXPECT_EQ(preview.bytes, std::filesystem::file_size(written));
        // The plan's one format asks for sides of 16384, far beyond the file's own, so that the
        // copy is decoded whole. A plan made from the case's small formats could have a JPEG
        // decoded at a reduced scale, and the sizes below would not compare.
        const std::unique_ptr<Bitmap> copy = LoadSource(written, SourcePlan({[] {
                                                            OutputFormat whole;
                                                            whole.name = "P";
                                                            whole.enabled = true;
                                                            whole.longSide = 16384;
                                                            whole.shortSide = 16384;
                                                            whole.shape = Shape::Picture;
                                                            return whole;
                                                        }()}));
        ASSERT_TRUE(copy);
        EXPECT_EQ(preview.copy.Width(), copy->Width());
        EXPECT_EQ(preview.copy.Height(), copy->Height());
        // Equal pixels after a lossy encoder mean that the preview holds the copy as decoded
        // again, compression marks included, not merely the resized picture.
        EXPECT_TRUE(preview.copy == *copy);
        // The picture shown small, the window inside it.
        EXPECT_EQ(std::max(preview.picture.Width(), preview.picture.Height()), PreviewPictureSide);
        EXPECT_GT(preview.window.width, 0);
        EXPECT_LE(preview.window.x + preview.window.width, preview.picture.Width());
        EXPECT_LE(preview.window.y + preview.window.height, preview.picture.Height());
    }
}

TEST(PreviewMatchesBatch, TheWindowShownIsTheFormatsCut)
{
    test::TempDir dir;
    const std::string picture = PositionJpeg(dir, "pic.jpg", 960, 480);
    struct Case {
        const char* format;
        CutRect window;  // in the 240 x 120 picture shown
    };
    // The source of 960 x 480 is shown at a quarter. With no shape given the window is 4:3 at full
    // height, 120 * 4 / 3 = 160 wide; it starts at 0 unless cut=centre moves it to (240 - 160) / 2
    // = 40. The square one starts at (240 - 120) / 2 = 60.
    const Case cases[] = {
        {"N=320", {0, 0, 160, 120}},
        {"N=320,cut=centre", {40, 0, 160, 120}},
        {"N=320,shape=1:1,cut=centre", {60, 0, 120, 120}},
        {"N=320,shape=picture", {0, 0, 240, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const FormatPreview preview =
            MakeFormatPreview({picture, {FormatFromOverride(ParseFormatOverride(c.format))}, 0});
        ASSERT_EQ(preview.error, "");
        EXPECT_EQ(preview.picture.Width(), 240);
        EXPECT_EQ(preview.picture.Height(), 120);
        EXPECT_EQ(preview.window, c.window);
    }
}

TEST(PreviewMatchesBatch, ThePictureOfADropAndWhatCannotBeShown)
{
    test::TempDir dir;
    const std::string picture = PositionJpeg(dir, "pic.jpg", 64, 48);
    test::WriteFile(dir.Path("notes.txt"), "text");
    // The folder and the text file are passed over although they come first. The second argument
    // comes back when no dropped path will do, and a .jpg that does not exist will not.
    EXPECT_EQ(PreviewPicture({dir.Path(), dir.Path("notes.txt"), picture}, "old.jpg"), picture);
    EXPECT_EQ(PreviewPicture({dir.Path(), dir.Path("notes.txt")}, "old.jpg"), "old.jpg");
    EXPECT_EQ(PreviewPicture({dir.Path("gone.jpg")}, "old.jpg"), "old.jpg");

    const OutputFormat format = FormatFromOverride(ParseFormatOverride("N=320"));
    // Failures come back in the error field rather than as exceptions, and a missing file is named
    // there.
    const FormatPreview gone = MakeFormatPreview({dir.Path("gone.jpg"), {format}, 0});
    EXPECT_NE(gone.error.find("gone.jpg"), std::string::npos) << gone.error;
    EXPECT_NE(MakeFormatPreview({dir.Path("notes.txt"), {format}, 0}).error, "");
    // Nothing written beside the picture.
    EXPECT_EQ(MakeFormatPreview({picture, {format}, 0}).error, "");
    EXPECT_FALSE(std::filesystem::exists(dir.Path("Zorvik")));
}

}  // namespace
