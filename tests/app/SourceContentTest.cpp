// What a source holds, beyond what its name says: misnamed pictures read by
// their content, damaged JPEG files copied and reported.
#include "TestSupport.h"
#include "app/ZorvikMain.h"
#include "codecs/MyJpeg.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <jerror.h>
#include <jpeglib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace zorvik;

namespace {

// Rows are compared one by one over three bytes a pixel, so whatever a scan line may hold after
// its last pixel does not count. Both bitmaps must have 24-bit pixels; the check below only makes
// sure that their formats are equal.
bool SamePixels(const Bitmap& a, const Bitmap& b)
{
    // This comes first because the loop takes its bounds from a alone and would read outside a
    // smaller b.
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.GetPixelFormat() != b.GetPixelFormat())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), std::size_t(a.Width()) * 3) != 0)
            return false;
    return true;
}

// Where the first scan's compressed data begin: after its SOS segment.
std::size_t ScanDataStart(const std::string& jpeg)
{
    // The file must hold an SOS marker, and no earlier segment may contain the same two bytes. The
    // length after the marker counts itself but not the marker, hence the 2 added: a length of 12
    // puts the data 14 bytes after sos. The casts keep bytes above 0x7F from turning negative
    // where char is signed.
    const std::size_t sos = jpeg.find("\xFF\xDA");
    return sos + 2 + (uint8_t(jpeg[sos + 2]) << 8 | uint8_t(jpeg[sos + 3]));
}

}  // namespace

// The same bytes are loaded under a wrong extension and under their own, and must give equal
// pixels.
TEST(SourceContent, MisnamedPicturesAreReadByWhatTheyHold)
{
    test::TempDir dir;
    struct Case {
        std::string source;  // a picture named rightly
        const char* misnamed;
    };
    const Case cases[] = {
        {test::TestData("kinds/rgb.png"), "png-saved-as.jpg"},  // phones and messengers do this
        {test::TestData("kinds/rgb.png"), "png-saved-as.bmp"},
        {test::TestData("kinds/photo.heic"), "heic-saved-as.jpg"},
        {test::TestData("kinds/lossy.webp"), "webp-saved-as.png"},
        {test::TestData("kinds/rgb.tif"), "tiff-saved-as.jpeg"},
        {test::TestData("kinds/animated.gif"), "gif-saved-as.png"},
        {test::TestData("photos/orient-1.jpg"), "jpeg-saved-as.png"},
        {test::TestData("photos/orient-6.jpg"), "turned-jpeg-saved-as.bmp"},
        {test::Corpus("Pillow/Tests/images/hopper.bmp"), "bmp-saved-as.jpg"},
        {test::TestData("kinds/photo.jxl"), "jxl-codestream-saved-as.jpg"},
        {test::TestData("photos/orient-6.jxl"), "jxl-container-saved-as.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.misnamed);
        const std::string path = dir.Path(c.misnamed);
        std::filesystem::copy_file(c.source, path);
        std::vector<FileWarning> warnings;
        std::unique_ptr<Bitmap> misnamed, named;
        try {
            // Both loads ask for the same 640, so a reader that decodes at a reduced size does so
            // alike for both. Only the misnamed one collects warnings, as a wrong name alone is
            // not to cause any.
            misnamed = LoadSourceBitmap(path, 640, {}, &warnings);
            named = LoadSourceBitmap(c.source, 640);
        } catch (const std::exception& e) {
            // A refused file is noted and the other cases still run; a null bitmap, by contrast,
            // ends the test at the ASSERT below.
            ADD_FAILURE() << e.what();
            continue;
        }
        ASSERT_TRUE(misnamed && named);
        EXPECT_TRUE(SamePixels(*misnamed, *named));
        EXPECT_TRUE(warnings.empty());
    }
}

TEST(SourceContent, FilesOfNoKnownKindKeepTheirError)
{
    test::TempDir dir;
    // The first two letters, j and u, are the 0x6a and 0x75 that the JPEG reader's message must
    // quote.
    const std::string text = "just some text, not a picture";
    test::WriteFile(dir.Path("text.jpg"), text);
    try {
        LoadSourceBitmap(dir.Path("text.jpg"), 640);
        // Reached only if nothing was thrown. An exception of another type passes the catch and
        // fails the test as well.
        ADD_FAILURE() << "loaded";
    } catch (const EJPEG& e) {
        // The error number comes from the libjpeg header in use, here and in the expected text, so
        // the test does not fix its value.
        EXPECT_EQ(e.Code(), JERR_NO_SOI);
        EXPECT_EQ(std::string(e.what()), dir.Path("text.jpg") + ": JPEG error #" +
                                             std::to_string(JERR_NO_SOI) +
                                             " (Not a JPEG file: starts with 0x6a 0x75)");
    }
    for (const char* name : {"text.png", "text.bmp", "text.heic"}) {
        test::WriteFile(dir.Path(name), text);
        EXPECT_THROW(LoadSourceBitmap(dir.Path(name), 640), EInvalidGraphic) << name;
    }
    // A picture of its named kind that its reader refuses keeps that
    // reader's error, even when it would pass for another kind.
    const std::string png = test::ReadFile(test::TestData("kinds/rgb.png"));
    // Forty bytes hold the 8-byte PNG signature, the whole 25-byte IHDR chunk and 7 bytes of the
    // next chunk. That is enough to be known as a PNG but leaves no pixel data.
    test::WriteFile(dir.Path("cut.png"), png.substr(0, 40));
    test::WriteFile(dir.Path("cut-png.jpg"), png.substr(0, 40));
    EXPECT_THROW(LoadSourceBitmap(dir.Path("cut.png"), 640), EInvalidGraphic);
    try {
        LoadSourceBitmap(dir.Path("cut-png.jpg"), 640);
        ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
        // Read as the PNG it is, and refused as one.
        EXPECT_EQ(std::string(e.what()).find("JPEG error"), std::string::npos) << e.what();
        // Searching backwards from position 0 can match only there, so this asks whether the
        // message starts with the path.
        EXPECT_EQ(std::string(e.what()).rfind(dir.Path("cut-png.jpg") + ": ", 0), 0u) << e.what();
    }
}

TEST(SourceContent, ADamagedJpegGivesItsCopyAndOneWarning)
{
    test::TempDir dir;
    // orient-1 is decoded whole; orient-6, to be turned, in bands.
    for (const char* photo : {"orient-1.jpg", "orient-6.jpg"}) {
        const std::string bytes = test::ReadFile(test::TestData(std::string("photos/") + photo));
        const std::size_t data = ScanDataStart(bytes);
        // Each entry is a name, also used for the file, and the number of bytes kept. With data at
        // 600 in a file of 10600 bytes, the middle cut keeps 600 + 5000 = 5600. The whole file is
        // the control that must give no warning, and the last cut drops just the two bytes of the
        // end marker.
        const std::vector<std::pair<std::string, std::size_t>> cuts = {
            {"whole", bytes.size()},
            {"after the header", data},
            {"mid-scan", data + (bytes.size() - data) / 2},
            {"before the last marker", bytes.size() - 2},
        };
        const std::unique_ptr<Bitmap> whole =
            LoadSourceBitmap(test::TestData(std::string("photos/") + photo), 0);
        for (const auto& [where, length] : cuts) {
            SCOPED_TRACE(std::string(photo) + ", " + where);
            const std::string path = dir.Path(where + ".jpg");
            test::WriteFile(path, bytes.substr(0, length));
            std::vector<FileWarning> warnings;
            const std::unique_ptr<Bitmap> copy = LoadSourceBitmap(path, 0, {}, &warnings);
            ASSERT_TRUE(copy);
            // The header gives the size and every cut keeps the header, so even a file with no
            // scan data must give a copy of full size. Pixels are compared for the uncut file
            // alone.
            EXPECT_EQ(copy->Width(), whole->Width());
            EXPECT_EQ(copy->Height(), whole->Height());
            if (length == bytes.size()) {
                EXPECT_TRUE(warnings.empty());
                EXPECT_TRUE(SamePixels(*copy, *whole));
            } else {
                // Comparing the whole list asks for exactly one warning, naming this file, so a
                // repeated one fails too.
                EXPECT_EQ(warnings, (std::vector<FileWarning>{{FileWarning::Kind::EndsEarly, path}}));
            }
        }
    }
}
