// libjpeg's warnings of a decode: counted and classed, the pixels decoded as
// before.
#include "JpegTestSupport.h"
#include "TestSupport.h"
#include "codecs/MyJpeg.h"

#include <gtest/gtest.h>

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <sstream>

using namespace zorvik;

namespace {

// Keeps every band of a decode in bands, as one picture.
class WholePicture final : public TJpegImage::BandReceiver {
public:
    // Makes the bitmap at its final size, so Take can copy straight into it. The palette is
    // ignored, as the pictures decoded here are in colour.
    void Begin(int32_t width, int32_t height, PixelFormat format, const std::vector<PaletteEntry>&) override
    {
        picture = Bitmap(width, height, format);
    }
    // Copies three bytes a pixel, so it fits 24-bit pictures only. `distance` is the step in bytes
    // from one row to the next, which need not equal the bytes copied.
    void Take(uint8_t* rows, std::ptrdiff_t distance, int32_t first, int32_t count) override
    {
        for (int32_t k = 0; k < count; ++k)
            std::copy_n(rows + k * distance, picture.Width() * 3, picture.ScanLine(first + k));
    }
    Bitmap picture;
};

// Holds the results by value, since the TJpegImage they come from ends with Decode.
struct Decoded {
    Bitmap picture;
    JpegWarnings warnings;
};

// The bytes decoded whole (bands: in bands) at full size.
Decoded Decode(const std::string& bytes, bool bands)
{
    // A new object for each call, so the warnings belong to this decode alone. They are read after
    // the decode, by either route.
    TJpegImage jpeg;
    std::istringstream in(bytes);
    jpeg.LoadFromStream(in);
    if (bands) {
        WholePicture receiver;
        EXPECT_TRUE(jpeg.DecodeInBands(receiver));
        return {receiver.picture, jpeg.DecodeWarnings()};
    }
    Bitmap picture;
    jpeg.AssignTo(picture);
    return {picture, jpeg.DecodeWarnings()};
}

// Where the first scan's compressed data begin: after its SOS segment.
std::size_t ScanDataStart(const std::string& jpeg)
{
    const std::size_t sos = jpeg.find("\xFF\xDA");
    // The two length bytes, high byte first, count themselves but not the marker, hence the extra
    // 2. For three components they are 00 0C, so the data start 14 bytes after the marker begins.
    // The casts keep a byte above 0x7F from turning negative where char is signed.
    return sos + 2 + (uint8_t(jpeg[sos + 2]) << 8 | uint8_t(jpeg[sos + 3]));
}

}  // namespace

TEST(JpegDecodeWarnings, DataThatEndEarlyAreCountedAndThePictureStillComes)
{
    const std::string whole = test::EncodeJpeg(test::SmoothPicture(320, 240), 90);
    const std::size_t data = ScanDataStart(whole);
    // Makes sure that the file ends with its end marker, so that dropping two bytes below removes
    // exactly that.
    ASSERT_EQ(whole.substr(whole.size() - 2), "\xFF\xD9");
    struct Case {
        const char* where;
        std::size_t length;
        JpegWarnings::Damage damage;
    };
    // Besides the whole file, the cuts leave no scan data, about half of them, or all of them
    // without the end marker; each must be classed as ending early.
    const Case cases[] = {
        {"whole", whole.size(), JpegWarnings::Damage::None},
        {"after the header", data, JpegWarnings::Damage::EndsEarly},
        {"mid-scan", data + (whole.size() - data) / 2, JpegWarnings::Damage::EndsEarly},
        {"before the last marker", whole.size() - 2, JpegWarnings::Damage::EndsEarly},
    };
    for (const bool bands : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.where) + (bands ? ", in bands" : ""));
            const Decoded decoded = Decode(whole.substr(0, c.length), bands);
            // The picture keeps its full size however little data there was.
            EXPECT_EQ(decoded.picture.Width(), 320);
            EXPECT_EQ(decoded.picture.Height(), 240);
            EXPECT_EQ(decoded.warnings.damage, c.damage);
            if (c.damage == JpegWarnings::Damage::None) {
                EXPECT_EQ(decoded.warnings.count, 0);
                EXPECT_EQ(decoded.warnings.firstCode, 0);
            } else {
                // The source runs dry first; the scan then stops at the end it is given.
                EXPECT_GE(decoded.warnings.count, 1);
                EXPECT_EQ(decoded.warnings.firstCode, JWRN_JPEG_EOF);
            }
        }
}

TEST(JpegDecodeWarnings, CorruptScanDataAreCorrupt)
{
    // Damages 32 bytes from the middle of the scan, two at a time. The length stays the same, so
    // the end marker is still in place and the data do not count as ending early.
    std::string bad = test::EncodeJpeg(test::SmoothPicture(320, 240), 90);
    const std::size_t data = ScanDataStart(bad);
    // Stuffed 0xFF bytes: a run of one bits, which is no Huffman code.
    for (std::size_t i = 0; i < 32; i += 2)
        bad.replace(data + (bad.size() - data) / 2 + i, 2, "\xFF\x00", 2);
    for (const bool bands : {false, true}) {
        const Decoded decoded = Decode(bad, bands);
        // Only the height is checked, since the pixels after the damage cannot be foretold.
        EXPECT_EQ(decoded.picture.Height(), 240);
        EXPECT_EQ(decoded.warnings.damage, JpegWarnings::Damage::Corrupt) << decoded.warnings.firstCode;
        EXPECT_GE(decoded.warnings.count, 1);
    }
}

TEST(JpegDecodeWarnings, BytesBeforeAMarkerChangeNoPixelAndAreNoDamage)
{
    const std::string whole = test::EncodeJpeg(test::SmoothPicture(320, 240), 90);
    std::string padded = whole;
    // Puts three stray bytes between the scan data and the end marker.
    padded.insert(padded.size() - 2, "\x12\x34\x56");
    const Decoded reference = Decode(whole, false);
    const Decoded decoded = Decode(padded, false);
    // The stray bytes are skipped together and give one warning, not three.
    EXPECT_EQ(decoded.warnings.count, 1);
    EXPECT_EQ(decoded.warnings.firstCode, JWRN_EXTRANEOUS_DATA);
    EXPECT_EQ(decoded.warnings.damage, JpegWarnings::Damage::None);
    // No tolerance here: the scan data are the same, so the pixels must be too.
    EXPECT_EQ(test::MaxDifference(decoded.picture, reference.picture), 0);
}

TEST(JpegDecodeWarnings, EachDecodeCountsItsOwn)
{
    const std::string whole = test::EncodeJpeg(test::SmoothPicture(64, 48), 90);
    // One object serves both decodes, so warnings left from the first would show in the second.
    TJpegImage jpeg;
    const std::size_t data = ScanDataStart(whole);
    // Keeps half of the scan data, enough for a picture but sure to end early.
    std::istringstream cut(whole.substr(0, data + (whole.size() - data) / 2));
    jpeg.LoadFromStream(cut);
    Bitmap picture;
    jpeg.AssignTo(picture);
    EXPECT_EQ(jpeg.DecodeWarnings().damage, JpegWarnings::Damage::EndsEarly);
    std::istringstream in(whole);
    jpeg.LoadFromStream(in);
    jpeg.AssignTo(picture);
    // The whole file must report no warnings, although the object's decode before it had some.
    EXPECT_EQ(jpeg.DecodeWarnings().count, 0);
    EXPECT_EQ(jpeg.DecodeWarnings().damage, JpegWarnings::Damage::None);
}
