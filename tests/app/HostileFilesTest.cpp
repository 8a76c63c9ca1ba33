// Hostile input files, made here: headers that claim huge or empty pictures,
// files cut short, bytes flipped at random (fixed seeds), metafiles with
// absurd frames, settings files full of garbage. Each gives a picture or a
// zorvik::Exception that names the file; nothing else comes out, nothing
// crashes, nothing tries to allocate what the header claims.
#include "TestSupport.h"
#include "app/ZorvikMain.h"
#include "codecs/MyJpeg.h"
#include "formats/OutputFormat.h"
#include "formats/ZorvikFrame.h"
#include "platform/Bitmap.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace zorvik;

namespace {

void PutLE(std::string& bytes, std::size_t at, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

void AppendLE(std::string& bytes, uint64_t value, int size)
{
    bytes.append(static_cast<std::size_t>(size), '\0');
    PutLE(bytes, bytes.size() - size, value, size);
}

std::string QtPicture(const char* format)
{
    QImage image = QImage(40, 30, QImage::Format_RGB888);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixelColor(x, y, QColor(x * 6, y * 8, 128));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return buffer.data().toStdString();
}

std::string Jpeg()
{
    TJpegImage jpeg;
    jpeg.Assign(test::Gradient(40, 30));
    std::ostringstream out;
    jpeg.SaveToStream(out);
    return out.str();
}

// An enhanced metafile of a header and an end-of-file record; `frame` in
// 0.01 mm, as the header holds it.
std::string Emf(int32_t frameLeft, int32_t frameTop, int32_t frameRight, int32_t frameBottom)
{
    std::string bytes;
    AppendLE(bytes, 1, 4);  // EMR_HEADER
    AppendLE(bytes, 88, 4);
    for (int32_t v : {0, 0, 99, 99, frameLeft, frameTop, frameRight, frameBottom})
        AppendLE(bytes, static_cast<uint32_t>(v), 4);
    AppendLE(bytes, 0x464D4520, 4);  // " EMF"
    AppendLE(bytes, 0x10000, 4);     // version
    AppendLE(bytes, 88 + 20, 4);     // bytes in the file
    AppendLE(bytes, 2, 4);           // records
    AppendLE(bytes, 1, 2);           // handles
    AppendLE(bytes, 0, 2);
    for (int i = 0; i < 3; ++i)  // description (length, offset), palette entries
        AppendLE(bytes, 0, 4);
    for (int32_t v : {1024, 768, 320, 240})  // device pixels, device millimetres
        AppendLE(bytes, static_cast<uint32_t>(v), 4);
    AppendLE(bytes, 14, 4);  // EMR_EOF
    AppendLE(bytes, 20, 4);
    AppendLE(bytes, 0, 4);
    AppendLE(bytes, 16, 4);
    AppendLE(bytes, 20, 4);
    return bytes;
}

// A placeable metafile that draws one rectangle; `box` in units of `inch`
// per inch.
std::string Wmf(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t inch)
{
    std::string bytes;
    AppendLE(bytes, 0x9AC6CDD7, 4);
    AppendLE(bytes, 0, 2);
    for (int16_t v : {left, top, right, bottom})
        AppendLE(bytes, static_cast<uint16_t>(v), 2);
    AppendLE(bytes, inch, 2);
    AppendLE(bytes, 0, 4);
    uint16_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= static_cast<uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8);
    AppendLE(bytes, checksum, 2);
    const uint32_t words = 9 + 7 + 3;
    for (uint32_t v : {1u, 9u, 0x300u})
        AppendLE(bytes, v, 2);
    AppendLE(bytes, words, 4);
    AppendLE(bytes, 0, 2);  // objects
    AppendLE(bytes, 7, 4);  // largest record
    AppendLE(bytes, 0, 2);
    AppendLE(bytes, 7, 4);  // META_RECTANGLE bottom, right, top, left
    AppendLE(bytes, 0x041B, 2);
    for (int16_t v : {bottom, right, top, left})
        AppendLE(bytes, static_cast<uint16_t>(v), 2);
    AppendLE(bytes, 3, 4);  // META_EOF
    AppendLE(bytes, 0, 2);
    return bytes;
}

struct Hostile {
    std::string name;  // the file's name, whose extension picks the reader
    std::string bytes;
    bool mustFail;          // true when no picture may come out
    bool mustLoad = false;  // true when the picture must come out
};

// Loads the file through the source loader: a 24-bit picture cut to 4:3, or
// an error that names the file. Returns whether a picture came out.
bool LoadsOrFailsClearly(const std::string& path, int32_t requested)
{
    try {
        const std::unique_ptr<Bitmap> bitmap = LoadSourceBitmap(path, requested);
        EXPECT_TRUE(bitmap) << path;
        if (bitmap) {
            EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormat::pf24bit) << path;
        }
        return true;
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        return false;
    }
}

void RunTable(const std::vector<Hostile>& cases, int32_t requested = 640)
{
    test::TempDir dir;
    for (const Hostile& c : cases) {
        const std::string path = dir.Path(c.name);
        test::WriteFile(path, c.bytes);
        SCOPED_TRACE(c.name);
        const bool loaded = LoadsOrFailsClearly(path, requested);
        if (c.mustFail) {
            EXPECT_FALSE(loaded) << path;
        }
        if (c.mustLoad) {
            EXPECT_TRUE(loaded) << path;
        }
    }
}

struct Kind {
    const char* extension;
    std::string bytes;
};

std::vector<Kind> ValidFiles()
{
    return {{"bmp", QtPicture("bmp")},
            {"ico", QtPicture("ico")},
            {"jpg", Jpeg()},
            {"emf", Emf(0, 0, 2540, 1905)},
            {"wmf", Wmf(0, 0, 1440, 1080, 1440)},
            {"jxl", test::ReadFile(test::TestData("kinds/photo.jxl"))}};
}

}  // namespace

TEST(HostileFiles, TheMadeFilesAreGoodPictures)
{
    // Otherwise every damaged variant below would test only a refusal.
    test::TempDir dir;
    for (const Kind& kind : ValidFiles()) {
        const std::string path = dir.Path(std::string("good.") + kind.extension);
        test::WriteFile(path, kind.bytes);
        const std::unique_ptr<Bitmap> bitmap = LoadSourceBitmap(path, 0);
        ASSERT_TRUE(bitmap) << path;
        EXPECT_GT(bitmap->Width(), 0) << path;
        EXPECT_GT(bitmap->Height(), 0) << path;
    }
}

TEST(HostileFiles, HeadersClaimingHugeOrEmptyPictures)
{
    const std::string bmp = QtPicture("bmp");
    const std::string ico = QtPicture("ico");
    const std::string jpeg = Jpeg();
    const std::size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // The icon's first image starts where its directory entry says.
    const std::size_t icoImage = static_cast<unsigned char>(ico[18]) | static_cast<unsigned char>(ico[19])
                                                                           << 8;

    auto patched = [](std::string bytes, std::size_t at, uint64_t value, int size) {
        PutLE(bytes, at, value, size);
        return bytes;
    };
    auto patchedBE = [](std::string bytes, std::size_t at, uint16_t value) {
        bytes[at] = static_cast<char>(value >> 8);
        bytes[at + 1] = static_cast<char>(value);
        return bytes;
    };
    auto bmpSized = [&](uint32_t w, uint32_t h) { return patched(patched(bmp, 18, w, 4), 22, h, 4); };
    auto jpegSized = [&](uint16_t w, uint16_t h) {
        return patchedBE(patchedBE(jpeg, sof + 5, h), sof + 7, w);
    };
    auto icoSized = [&](uint32_t w, uint32_t h) {
        return patched(patched(ico, icoImage + 4, w, 4), icoImage + 8, h, 4);
    };

    RunTable(
        {
            {"huge.bmp", bmpSized(65535, 65535), true},
            {"huge-topdown.bmp", bmpSized(65535, static_cast<uint32_t>(-65535)), true},
            {"negative-width.bmp", bmpSized(static_cast<uint32_t>(-40), 30), false},
            {"zero-width.bmp", bmpSized(0, 30), false},
            {"zero-height.bmp", bmpSized(40, 0), false},
            {"huge.jpg", jpegSized(65535, 65535), true},
            {"zero-width.jpg", jpegSized(0, 30), true},
            {"zero-height.jpg", jpegSized(40, 0), true},
            {"huge.ico", icoSized(65535, 2 * 65535), false},
            {"zero.ico", icoSized(0, 0), false},
            {"no-images.ico", patched(ico, 4, 0, 2), false},
            {"many-images.ico", patched(ico, 4, 65535, 2), false},
            {"huge-frame.emf", Emf(0, 0, 0x7FFFFFFF, 0x7FFFFFFF), true},
            {"wide-frame.emf", Emf(-0x7FFFFFFF, 0, 0x7FFFFFFF, 2540), true},
            {"inverted-frame.emf", Emf(2540, 2540, 0, 0), true},
            {"empty-frame.emf", Emf(0, 0, 0, 0), true},
            {"huge-box.wmf", Wmf(-32768, -32768, 32767, 32767, 1), true},
            {"zero-inch.wmf", Wmf(0, 0, 1440, 1080, 0), true},
            {"inverted-box.wmf", Wmf(1440, 1080, 0, 0, 1440), true},
            {"empty-box.wmf", Wmf(0, 0, 0, 0, 1440), true},
        },
        0);  // full size: nothing shrinks the claims
}

TEST(HostileFiles, FilesCutAtEveryTenth)
{
    std::vector<Hostile> cases;
    for (const Kind& kind : ValidFiles())
        for (int tenth = 0; tenth < 10; ++tenth)
            cases.push_back({"cut" + std::to_string(tenth) + "." + kind.extension,
                             kind.bytes.substr(0, kind.bytes.size() * tenth / 10), tenth == 0});
    RunTable(cases);
}

TEST(HostileFiles, RandomByteFlips)
{
    std::vector<Hostile> cases;
    for (const Kind& kind : ValidFiles()) {
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            std::mt19937 random(seed);
            std::string bytes = kind.bytes;
            const int flips = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < flips; ++i)
                bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
            cases.push_back({"flip" + std::to_string(seed) + "." + kind.extension, bytes, false});
        }
    }
    RunTable(cases);
}

TEST(HostileFiles, MislabelledFiles)
{
    const std::vector<Kind> kinds = ValidFiles();
    std::vector<Hostile> cases;
    for (const Kind& content : kinds)
        for (const Kind& label : kinds)
            if (content.extension != label.extension) {
                // A bitmap, a JPEG or a JPEG XL is read as what it holds,
                // whatever its name; an icon or a metafile under another name
                // is refused.
                const std::string_view kind = content.extension;
                const bool byContent = kind == "bmp" || kind == "jpg" || kind == "jxl";
                cases.push_back({std::string(content.extension) + "-as." + label.extension, content.bytes,
                                 !byContent, byContent});
            }
    cases.push_back({"text.jpg", "Not a picture at all.\n", true});
    cases.push_back({"text.bmp", "BM but nothing after", true});
    RunTable(cases);
}

TEST(HostileFiles, SettingsFilesOfGarbage)
{
    using namespace std::string_literals;
    std::string binary(64 * 1024, '\0');
    std::mt19937 random(7);
    for (char& c : binary)
        c = static_cast<char>(random());
    const std::string longLine(1 << 20, 'x');

    struct Case {
        const char* name;
        std::string bytes;
        int32_t longSide;  // of the S panel afterwards
        std::string caption;
    };
    const Case cases[] = {
        {"long-line", "[S]\r\nWidth=320\r\nCopyright=" + longLine + "\r\n", 320, longLine},
        {"long-key", "[S]\r\n" + longLine + "=1\r\nWidth=100\r\n", 100, ""},
        {"long-section", "[" + longLine + "]\r\nWidth=5\r\n[S]\r\nWidth=200\r\n", 200, ""},
        {"nul-in-value", "[S]\r\nWidth=32\0 0\r\nCopyright=a\0b\r\n"s, 0, ""},
        {"nul-in-names", "[S\0x]\r\nWidth=64\r\n[S]\r\nW\0idth=1\r\nWidth=96\r\n"s, 96, ""},
        {"binary", binary, 0, ""},
        {"binary-in-section", "[S]\r\n" + binary, 0, ""},
        {"only-separators", std::string(100000, '\r') + std::string(100000, '\n') + "[[[]]]====", 0, ""},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path(std::string(c.name) + ".ini");
        test::WriteFile(path, c.bytes);
        const TMemIniFile settings(path);
        for (const std::string_view name : FormatNames) {
            TZKFormatFrame frame{std::string(name)};
            try {
                LoadFormatSettings(frame, settings);
            } catch (const EConvertError&) {
                // A Color value that is not a colour: the one error allowed.
            }
            EXPECT_LE(frame.LongSide(), MaxLongSide);
            if (name != "S")
                continue;
            if (c.longSide != 0) {
                EXPECT_EQ(frame.LongSide(), c.longSide);
            }
            if (!c.caption.empty()) {
                EXPECT_EQ(frame.Caption(), c.caption);
            }
        }
    }
}

namespace {

// A bitmap of 2 bits a pixel (read by our own reader, not Qt's), all pixels
// index 1 of a four-colour palette; `rows` is the colour data.
std::string Bmp2Bit(uint32_t width, uint32_t height)
{
    const std::size_t rowBytes = ((std::size_t{width} * 2 + 31) / 32) * 4;
    std::string bytes = "BM";
    AppendLE(bytes, 14 + 40 + 16 + rowBytes * height, 4);
    AppendLE(bytes, 0, 4);
    AppendLE(bytes, 14 + 40 + 16, 4);
    for (uint32_t v : {40u, width, height})
        AppendLE(bytes, v, 4);
    AppendLE(bytes, 1, 2);  // planes
    AppendLE(bytes, 2, 2);  // bits
    for (int i = 0; i < 6; ++i)
        AppendLE(bytes, i == 2 ? 4 : 0,
                 4);  // compression, image size, resolution, colours used (4), important
    for (uint32_t colour : {0x000000u, 0x2080C0u, 0xFFFFFFu, 0x808080u})
        AppendLE(bytes, colour, 4);
    bytes.append(rowBytes * height, '\x55');
    return bytes;
}

// A bitmap that holds a PNG file as its pixels.
std::string BmpWithPng()
{
    const std::string png = QtPicture("png");
    std::string bytes = "BM";
    AppendLE(bytes, 14 + 40 + png.size(), 4);
    AppendLE(bytes, 0, 4);
    AppendLE(bytes, 14 + 40, 4);
    for (uint32_t v : {40u, 40u, 30u})
        AppendLE(bytes, v, 4);
    AppendLE(bytes, 1, 2);
    AppendLE(bytes, 24, 2);
    AppendLE(bytes, 5, 4);  // PNG
    AppendLE(bytes, png.size(), 4);
    for (int i = 0; i < 4; ++i)
        AppendLE(bytes, 0, 4);
    return bytes + png;
}

// Restores the bound on picture buffers when the scope ends.
class AllocationLimit {
public:
    explicit AllocationLimit(long long bytes) { SetPictureAllocationLimitForTesting(bytes); }
    ~AllocationLimit() { SetPictureAllocationLimitForTesting(0); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace

TEST(HostileFiles, PicturesPastQtsOwnLimitsAreErrorsNamingTheFile)
{
    // Within the decoded-size bound at 3 bytes a pixel, but wider than any
    // 32-bit picture Qt makes: Qt gives a null picture, never to be written.
    RunTable({
        {"wide-2bit.bmp", Bmp2Bit(1u << 26, 1), true},
        {"wider-2bit.bmp", Bmp2Bit((1u << 26) + 1000, 1), true},
    });
}

TEST(HostileFiles, AllocationsThatFailAreErrorsNamingTheFile)
{
    const std::vector<Hostile> files = {
        {"qt.bmp", QtPicture("bmp"), true},
        {"own-2bit.bmp", Bmp2Bit(40, 30), true},
        {"embedded-png.bmp", BmpWithPng(), true},
        {"qt.ico", QtPicture("ico"), true},
        {"photo.png", QtPicture("png"), true},
        {"photo.tif", QtPicture("tiff"), true},
        {"frame.emf", Emf(0, 0, 2540, 1905), true},
        {"frame.wmf", Wmf(0, 0, 1440, 1080, 1440), true},
        {"photo.heic", test::ReadFile(test::TestData("kinds/photo.heic")), true},
        {"photo.avif", test::ReadFile(test::TestData("kinds/photo.avif")), true},
    };
    test::TempDir dir;
    for (const Hostile& file : files) {
        const std::string path = dir.Path(file.name);
        test::WriteFile(path, file.bytes);
        SCOPED_TRACE(file.name);
        // Read whole at the usual bound: the error below is the small one's.
        EXPECT_TRUE(LoadsOrFailsClearly(path, 0));
        AllocationLimit limit(1000);
        try {
            LoadSourceBitmap(path, 0);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find("cannot be held in memory"), std::string::npos) << message;
        }
    }
}
