// What a decode refuses before it costs the memory or the time, and a read
// that fails told apart from data that end.
#include "JpegTestSupport.h"
#include "TestSupport.h"
#include "codecs/JpegCodec.h"
#include "codecs/JpegGlue.h"
#include "codecs/Picture.h"
#include "codecs/PictureHeif.h"
#include "codecs/PictureJxl.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace zorvik;

namespace {

// A progressive JPEG of a small gradient, as libjpeg's simple progression
// writes it (ten scans).
std::string ProgressiveJpeg(int width, int height)
{
    std::vector<uint8_t> samples(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            samples[(static_cast<std::size_t>(y) * width + x) * 3] = static_cast<uint8_t>(x * 7 + y * 3);
    return test::EncodeRaw(samples, width, height, 3, JCS_RGB, false, true);
}

// The same picture claiming other sides in its frame header.
std::string WithSides(std::string jpeg, int width, int height)
{
    const std::size_t sof = jpeg.find("\xFF\xC2");
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width);
    return jpeg;
}

// The same picture with its last scan given `copies` more times.
std::string WithRepeatedLastScan(const std::string& jpeg, int copies)
{
    const std::size_t lastScan = jpeg.rfind("\xFF\xDA");
    const std::size_t end = jpeg.rfind("\xFF\xD9");
    const std::string scan = jpeg.substr(lastScan, end - lastScan);
    std::string repeated = jpeg.substr(0, end);
    for (int i = 0; i < copies; ++i)
        repeated += scan;
    return repeated + "\xFF\xD9";
}

int ScanCount(const std::string& jpeg)
{
    int scans = 0;
    for (std::size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2))
        ++scans;
    return scans;
}

// Bytes from memory until `failAt`, then a read that fails as a disk does.
class FailingInput final : public JpegInput {
public:
    FailingInput(const std::string& bytes, std::size_t failAt) : bytes_(bytes), failAt_(failAt) {}
    std::size_t Read(uint8_t* buffer, std::size_t size) noexcept override
    {
        const std::size_t count = std::min(size, failAt_ - std::min(failAt_, at_));
        std::memcpy(buffer, bytes_.data() + at_, count);
        at_ += count;
        if (count == 0)
            error_ = EIO;
        return count;
    }
    int ReadError() const noexcept override { return error_; }

private:
    const std::string& bytes_;
    std::size_t failAt_;
    std::size_t at_ = 0;
    int error_ = 0;
};

std::span<const uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

TEST(JpegDecodeLimits, AFailedReadIsAnErrorWhereDataThatEndAreADamagedPicture)
{
    const std::string jpeg = ProgressiveJpeg(160, 120);
    const std::size_t half = jpeg.size() / 2;
    JpegWarnings warnings;

    FailingInput failing(jpeg, half);
    try {
        DecodeJpeg(failing, {}, warnings);
        FAIL() << "a failed read decoded";
    } catch (const EJPEG& e) {
        EXPECT_EQ(std::string(e.what()), std::string("Error reading the file. ") + std::strerror(EIO));
    }

    // The same bytes, ending there without a failure: a picture cut short.
    const std::string cut = jpeg.substr(0, half);
    MemoryJpegInput ends(Bytes(cut));
    const Bitmap picture = DecodeJpeg(ends, {}, warnings);
    EXPECT_EQ(picture.Width(), 160);
    EXPECT_EQ(warnings.damage, PictureDamage::EndsEarly);
}

TEST(JpegDecodeLimits, APictureWhoseScansAskForGigabytesIsRefusedBeforeItsMemoryIsTaken)
{
    // 65500 x 65500 in 4:2:0: its coefficients would take 12 GiB, though at
    // an eighth of its size its pixels would stay within the bound.
    const std::string bomb = WithSides(ProgressiveJpeg(64, 48), 65500, 65500);
    MemoryJpegInput input(Bytes(bomb));
    JpegWarnings warnings;
    JpegDecodeOptions eighth;
    eighth.scaleLevel = 3;
    try {
        DecodeJpeg(input, eighth, warnings);
        FAIL() << "decoded";
    } catch (const EJPEG& e) {
        EXPECT_EQ(std::string(e.what()), "JPEG picture too large to decode: 65500 x 65500 pixels");
    }
}

TEST(JpegDecodeLimits, APictureOfMoreScansThanAnyEncoderWritesIsRefused)
{
    const std::string jpeg = ProgressiveJpeg(64, 48);
    const int scans = ScanCount(jpeg);
    struct Case {
        int scans;
        bool decodes;
    };
    for (const Case c : {Case{MaxJpegScans, true}, Case{MaxJpegScans + 1, false}}) {
        const std::string many = WithRepeatedLastScan(jpeg, c.scans - scans);
        ASSERT_EQ(ScanCount(many), c.scans);
        MemoryJpegInput input(Bytes(many));
        JpegWarnings warnings;
        if (c.decodes) {
            EXPECT_EQ(DecodeJpeg(input, {}, warnings).Width(), 64) << c.scans;
            continue;
        }
        try {
            DecodeJpeg(input, {}, warnings);
            ADD_FAILURE() << c.scans << " scans decoded";
        } catch (const EJPEG& e) {
            EXPECT_EQ(std::string(e.what()),
                      "JPEG picture of more than " + std::to_string(MaxJpegScans) +
                          " scans, far more than any picture needs; it is not decoded");
        }
    }
}

// What each reader will hold, from the header alone: the sides are the
// decoded picture's, and the reader's own buffers hold at least a byte a pixel.
TEST(DecodeCost, EveryKindGivesItsSizeFromItsHeader)
{
    struct Case {
        std::string file;
        std::function<std::optional<DecodeCost>(const std::string&)> cost;
        std::function<Bitmap(const std::string&)> load;
    };
    const auto photo = [](PhotoKind kind) {
        return Case{"", [kind](const std::string& f) { return PhotoDecodeCost(f, kind); },
                    [kind](const std::string& f) { return LoadPhotoOverWhite(f, kind, false).bitmap; }};
    };
    const auto picture = [](PictureKind kind) {
        return Case{"", [kind](const std::string& f) { return PictureDecodeCost(f, kind); },
                    [kind](const std::string& f) { return LoadPictureOverWhite(f, kind); }};
    };
    const Case heif{"", [](const std::string& f) { return HeifDecodeCost(f, 0); },
                    [](const std::string& f) { return LoadHeifPicture(f, 0, false).bitmap; }};
    const Case jxl{"", [](const std::string& f) { return JxlDecodeCost(f); },
                   [](const std::string& f) { return LoadJxlPicture(f, false).bitmap; }};
    const std::vector<std::pair<std::string, Case>> cases = {
        {"kinds/rgb.png", photo(PhotoKind::Png)},
        {"kinds/rgb16.png", photo(PhotoKind::Png)},
        {"kinds/animated.gif", photo(PhotoKind::Gif)},
        {"kinds/rgb.tif", photo(PhotoKind::Tiff)},
        {"kinds/lossy.webp", photo(PhotoKind::WebP)},
        {"kinds/alpha.webp", photo(PhotoKind::WebP)},
        {"kinds/animated.webp", photo(PhotoKind::WebP)},
        {"kinds/photo.heic", heif},
        {"kinds/photo.avif", heif},
        {"kinds/alpha.heic", heif},
        {"kinds/photo.jxl", jxl},
        {"kinds/alpha.jxl", jxl},
        {"corpus/Pillow/Tests/images/hopper.bmp", picture(PictureKind::Bmp)},
        {"corpus/Pillow/Tests/images/pillow.ico", picture(PictureKind::Ico)},
        {"corpus/libemf2svg/tests/resources/emf/test-053.emf", picture(PictureKind::Emf)},
    };
    for (const auto& [name, kind] : cases) {
        SCOPED_TRACE(name);
        const std::string file = test::TestData(name);
        const std::optional<DecodeCost> cost = kind.cost(file);
        ASSERT_TRUE(cost.has_value());
        const Bitmap bitmap = kind.load(file);
        EXPECT_EQ(cost->width, bitmap.Width());
        EXPECT_EQ(cost->height, bitmap.Height());
        EXPECT_GE(cost->readerBytes, cost->width * cost->height);
    }
    // A Windows metafile's size comes from playing it: the header gives none.
    EXPECT_FALSE(PictureDecodeCost(test::TestData("kinds/rgb.png"), PictureKind::Emf).has_value());
}

// Tiny files whose headers claim pictures within the decoded-size bound but
// whose readers would hold gigabytes for them (tests/data/kinds/
// make-bomb-fixtures.sh): refused before a pixel is decoded, with the error
// of any picture too large.
TEST(DecodeCost, APictureWhoseReaderWouldHoldGigabytesIsRefused)
{
    const struct {
        const char* file;
        std::function<void(const std::string&)> load;
        const char* error;
    } cases[] = {
        {"kinds/bomb-lossless.webp",
         [](const std::string& f) { LoadPhotoOverWhite(f, PhotoKind::WebP, true); },
         "picture too large to decode (16383 x 16383 pixels)"},
        {"kinds/bomb-16000.jxl", [](const std::string& f) { LoadJxlPicture(f, true); },
         "picture too large to decode (16000 x 16000 pixels)"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.file);
        const std::string file = test::TestData(entry.file);
        const std::optional<DecodeCost> cost = std::string(entry.file).ends_with(".webp")
                                                   ? PhotoDecodeCost(file, PhotoKind::WebP)
                                                   : JxlDecodeCost(file);
        ASSERT_TRUE(cost.has_value());
        EXPECT_TRUE(DecodeTooLarge(*cost));
        try {
            entry.load(file);
            ADD_FAILURE() << "decoded";
        } catch (const EInvalidGraphic& error) {
            EXPECT_EQ(std::string(error.what()), file + ": " + entry.error);
        }
    }
}

// Qt's readers take a failed read for data that end; the device knows
// better. /proc/self/mem is a regular file whose reads at offset 0 fail with
// EIO (no page is mapped there). Its size is 0, so the GIF reader, which
// reads as much as the size says before Qt's does, is not tried.
TEST(DecodeCost, AReadThatFailsUnderQtIsTheSystemsError)
{
    const std::string file = "/proc/self/mem";
    const std::vector<std::function<void()>> loads = {
        [&] { LoadPhotoOverWhite(file, PhotoKind::Png, true); },
        [&] { LoadPhotoOverWhite(file, PhotoKind::Tiff, true); },
        [&] { LoadPhotoOverWhite(file, PhotoKind::WebP, true); },
        [&] { LoadPictureOverWhite(file, PictureKind::Bmp); },
        [&] { LoadPictureOverWhite(file, PictureKind::Ico); },
    };
    for (std::size_t i = 0; i < loads.size(); ++i) {
        SCOPED_TRACE(i);
        try {
            loads[i]();
            ADD_FAILURE() << "read";
        } catch (const EInOutError& error) {
            EXPECT_NE(std::string(error.what()).find(std::strerror(EIO)), std::string::npos) << error.what();
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}
