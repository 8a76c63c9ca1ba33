// The output kinds beyond JPEG and the byte budget: the words that name
// them, the budget's search, and real files of each kind at each budget.
#include "TestSupport.h"
#include "codecs/AvifEncoder.h"
#include "codecs/MyJpeg.h"
#include "formats/ByteBudget.h"
#include "formats/FormatRendering.h"
#include "formats/OutputKind.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <avif/avif.h>
#include <webp/decode.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace zorvik;

namespace {

TEST(ByteSize, ParsesBytesAndBinarySuffixes)
{
    struct Case {
        const char* text;
        std::optional<int64_t> bytes;
    };
    const Case cases[] = {
        {"60k", 61440},
        {"60K", 61440},
        {"2m", 2097152},
        {"1M", 1048576},
        {"1500", 1500},
        {" 60k ", 61440},
        {"1024m", int64_t{1} << 30},
        {"1025m", std::nullopt},  // above the largest budget
        {"0", std::nullopt},
        {"0k", std::nullopt},
        {"-5", std::nullopt},
        {"-5k", std::nullopt},
        {"", std::nullopt},
        {"k", std::nullopt},
        // As ByteSizeText writes them, and their spellings by hand.
        {"60kb", 61440},
        {"60KB", 61440},
        {"60 KB", 61440},
        {"60 kb", 61440},
        {"60 k", 61440},
        {"2 MB", 2097152},
        {"900 B", 900},
        {"900b", 900},
        {"61.5 KB", 62976},
        {"1.5m", 1572864},
        {"0.001k", 1},
        {"9999999999m", std::nullopt},
        {"60  KB", std::nullopt},
        {"60 K B", std::nullopt},
        {"60BB", std::nullopt},
        {"KB", std::nullopt},
        {" B", std::nullopt},
        {"1.5", std::nullopt},  // bytes are whole
        {"1.5 B", std::nullopt},
        {"1. KB", std::nullopt},
        {".5 KB", std::nullopt},
        {"1.2345k", std::nullopt},
        {"1.2.3k", std::nullopt},
        {"6 0k", std::nullopt},
        {"60g", std::nullopt},
        {"99999999999", std::nullopt},
        {"x60", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseByteSize(c.text), c.bytes) << c.text;
}

TEST(ByteSize, TextForPeople)
{
    EXPECT_EQ(ByteSizeText(61440), "60 KB");
    EXPECT_EQ(ByteSizeText(2097152), "2 MB");
    EXPECT_EQ(ByteSizeText(1536 * 1024), "1536 KB");
    EXPECT_EQ(ByteSizeText(900), "900 B");
    EXPECT_EQ(ByteSizeText(62976), "61.5 KB");
}

TEST(OutputKinds, NamesExtensionsAndDefaults)
{
    struct Case {
        OutputKind kind;
        const char* name;
        const char* extension;
        int32_t defaultQuality;
    };
    const Case cases[] = {
        {OutputKind::Jpeg, "jpeg", ".jpg", 90},
        {OutputKind::Webp, "webp", ".webp", 80},
        {OutputKind::Avif, "avif", ".avif", 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KindName(c.kind), c.name);
        EXPECT_EQ(KindExtension(c.kind), c.extension);
        EXPECT_EQ(KindFromName(c.name), c.kind);
        EXPECT_EQ(EffectiveQuality(c.kind, 0), c.defaultQuality);
        EXPECT_EQ(EffectiveQuality(c.kind, -3), c.defaultQuality);
        EXPECT_EQ(EffectiveQuality(c.kind, 35), 35);
        EXPECT_EQ(EffectiveQuality(c.kind, 150), 100);
    }
    EXPECT_EQ(KindFromName("JPG"), OutputKind::Jpeg);
    EXPECT_EQ(KindFromName("WebP"), OutputKind::Webp);
    EXPECT_EQ(KindFromName("gif"), std::nullopt);
    EXPECT_EQ(KindFromName(""), std::nullopt);
}

TEST(OutputKinds, AvifQualityMapsOntoTheQuantizer)
{
    EXPECT_EQ(AvifQuantizer(100), 0);
    EXPECT_EQ(AvifQuantizer(1), 62);
    EXPECT_EQ(AvifQuantizer(50), 32);
    for (int32_t q = 2; q <= 100; ++q)
        EXPECT_LE(AvifQuantizer(q), AvifQuantizer(q - 1)) << q;
}

// A pretend encoder whose file grows with the quality as `size` says, and
// which counts its calls.
struct FakeEncoder {
    std::function<std::size_t(int32_t)> size;
    std::vector<int32_t> calls;
    std::string operator()(int32_t quality)
    {
        calls.push_back(quality);
        return std::string(size(quality), static_cast<char>(quality));
    }
};

TEST(ByteBudgetSearch, FindsTheHighestQualityThatFitsInFewEncodes)
{
    const auto linear = [](int32_t q) { return static_cast<std::size_t>(1000 + 100 * q); };
    // Steps and plateaus, as AVIF's 63 quantizers give over 100 qualities.
    const auto steps = [](int32_t q) { return static_cast<std::size_t>(500 + 300 * (q / 7)); };
    struct Case {
        std::function<std::size_t(int32_t)> size;
        int32_t maxQuality;
        int64_t budget;
        bool smooth;  // growing as photos do: the guesses should hit
    };
    // As photos grow: about 3% a quality step.
    const auto growing = [](int32_t q) { return static_cast<std::size_t>(2000 * std::exp(0.03 * q)); };
    // Nearly flat, then a jump: a guess from the flat part is far off.
    const auto jump = [](int32_t q) { return static_cast<std::size_t>(q < 97 ? 1000 + q : 100000 + q); };
    std::vector<Case> cases;
    for (const int32_t maxQuality : {1, 2, 50, 64, 65, 90, 100})
        for (const int64_t budget : {0, 1000, 1100, 1101, 1199, 3000, 5050, 9999, 11000, 20000, 40000, 99000})
            for (const auto& [size, smooth] :
                 {std::pair<std::function<std::size_t(int32_t)>, bool>{linear, false},
                  {steps, false},
                  {growing, true},
                  {jump, false}})
                cases.push_back({size, maxQuality, budget, smooth});
    int smoothEncodes = 0;
    int smoothCases = 0;
    for (const Case& c : cases) {
        FakeEncoder encoder{c.size, {}};
        const BudgetChoice choice =
            EncodeWithinBudget(c.maxQuality, c.budget, [&](int32_t q) { return encoder(q); });
        SCOPED_TRACE("max quality " + std::to_string(c.maxQuality) + ", budget " + std::to_string(c.budget));

        // The answer, found by trying every quality.
        int32_t best = 0;
        for (int32_t q = 1; q <= c.maxQuality; ++q)
            if (static_cast<int64_t>(c.size(q)) <= c.budget)
                best = q;

        EXPECT_LE(choice.encodes, MaxBudgetEncodes);
        EXPECT_EQ(choice.encodes, static_cast<int>(encoder.calls.size()));
        for (const int32_t q : encoder.calls) {
            EXPECT_GE(q, 1);
            EXPECT_LE(q, c.maxQuality);
        }
        EXPECT_EQ(choice.fits, best > 0);
        EXPECT_EQ(choice.quality, best > 0 ? best : 1);
        if (c.smooth) {
            smoothEncodes += choice.encodes;
            ++smoothCases;
        }
        // The bytes are those of the chosen quality.
        EXPECT_EQ(choice.bytes, std::string(c.size(choice.quality), static_cast<char>(choice.quality)));
    }
    // Where the sizes grow as photos' do, the guesses save encodes: a plain
    // bisection takes 6 or 7 for most of these.
    ASSERT_GT(smoothCases, 0);
    EXPECT_LE(static_cast<double>(smoothEncodes) / smoothCases, 5.0);
}

// ---- Real files of each kind ----

struct Decoded {
    int width = 0;
    int height = 0;
    bool srgbBox = false;  // the file says sRGB (AVIF's colour box)
};

// Each kind read back with its own library's reader.
Decoded DecodeWithOwnReader(OutputKind kind, const std::string& bytes)
{
    Decoded decoded;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    switch (kind) {
    case OutputKind::Jpeg: {
        TJpegImage jpeg;
        std::istringstream stream(bytes);
        jpeg.LoadFromStream(stream);
        Bitmap bitmap;
        jpeg.AssignTo(bitmap);
        decoded.width = bitmap.Width();
        decoded.height = bitmap.Height();
        break;
    }
    case OutputKind::Webp: {
        int w = 0, h = 0;
        uint8_t* rgb = WebPDecodeRGB(data, bytes.size(), &w, &h);
        if (rgb) {
            decoded.width = w;
            decoded.height = h;
            WebPFree(rgb);
        }
        break;
    }
    case OutputKind::Avif: {
        std::unique_ptr<avifDecoder, void (*)(avifDecoder*)> decoder(avifDecoderCreate(), avifDecoderDestroy);
        if (avifDecoderSetIOMemory(decoder.get(), data, bytes.size()) == AVIF_RESULT_OK &&
            avifDecoderParse(decoder.get()) == AVIF_RESULT_OK &&
            avifDecoderNextImage(decoder.get()) == AVIF_RESULT_OK) {
            const avifImage* image = decoder->image;
            decoded.width = static_cast<int>(image->width);
            decoded.height = static_cast<int>(image->height);
            decoded.srgbBox = image->colorPrimaries == AVIF_COLOR_PRIMARIES_BT709 &&
                              image->transferCharacteristics == AVIF_TRANSFER_CHARACTERISTICS_SRGB;
        }
        break;
    }
    }
    return decoded;
}

Bitmap TestPhoto()
{
    TJpegImage jpeg;
    jpeg.LoadFromFile(test::Corpus("libjpeg-turbo/testimages/testorig.jpg"));
    Bitmap bitmap;
    jpeg.AssignTo(bitmap);
    return bitmap;
}

OutputFormat Format(OutputKind kind, int64_t maxBytes, int32_t quality = 0)
{
    return {.name = "N",
            .enabled = true,
            .longSide = 160,
            .shortSide = ShortSideFor(160),
            .caption = "Zorvik",
            .quality = quality,
            .kind = kind,
            .maxBytes = maxBytes};
}

TEST(OutputKindFiles, EveryKindAtEveryBudget)
{
    const Bitmap source = TestPhoto();
    ASSERT_GT(source.Width(), source.Height());
    const test::TempDir dir;
    for (const OutputKind kind : {OutputKind::Jpeg, OutputKind::Webp, OutputKind::Avif}) {
        const OutputFormat plain = Format(kind, 0);
        const Bitmap picture = RenderFormatPicture(plain, source);
        const auto encode = [&](int32_t q) { return EncodePicture(picture, kind, q, OutputComment); };
        const std::size_t atDefault = encode(DefaultQuality(kind)).size();
        const std::size_t atLowest = encode(1).size();
        ASSERT_LT(atLowest, atDefault);

        // None, roomy, in between (a real search), just above the lowest, impossible.
        const int64_t budgets[] = {0, static_cast<int64_t>(atDefault) + 10,
                                   static_cast<int64_t>((atDefault + atLowest) / 2),
                                   static_cast<int64_t>(atLowest) + 1, static_cast<int64_t>(atLowest) / 2};
        for (const int64_t budget : budgets) {
            SCOPED_TRACE(std::string(KindName(kind)) + " budget " + std::to_string(budget));
            const std::string path =
                dir.Path("copy-" + std::to_string(budget) + std::string(KindExtension(kind)));
            const SavedPicture saved = SaveFormatPicture(Format(kind, budget), source, path);
            ASSERT_TRUE(saved.written);
            const std::string bytes = test::ReadFile(path);

            const Decoded decoded = DecodeWithOwnReader(kind, bytes);
            EXPECT_EQ(decoded.width, 160);
            EXPECT_EQ(decoded.height, 120);
            if (kind == OutputKind::Avif) {
                EXPECT_TRUE(decoded.srgbBox);
            }
            if (kind != OutputKind::Jpeg) {
                EXPECT_EQ(saved.bytes, bytes.size());
            }

            if (budget == 0) {
                EXPECT_EQ(saved.quality, DefaultQuality(kind));
                EXPECT_FALSE(saved.overBudget);
                continue;
            }
            EXPECT_EQ(saved.bytes, bytes.size());
            if (static_cast<int64_t>(atLowest) > budget) {
                // Not even the lowest quality fits: written at it, and said.
                EXPECT_TRUE(saved.overBudget);
                EXPECT_EQ(saved.quality, 1);
                EXPECT_EQ(bytes, encode(1));
                continue;
            }
            EXPECT_FALSE(saved.overBudget);
            EXPECT_LE(static_cast<int64_t>(bytes.size()), budget);
            EXPECT_EQ(bytes, encode(saved.quality));
            // The highest that fits: the next quality up does not (or is the
            // format's own quality, the search's upper end).
            if (saved.quality < DefaultQuality(kind)) {
                EXPECT_GT(static_cast<int64_t>(encode(saved.quality + 1).size()), budget) << saved.quality;
            }
        }
    }
}

TEST(OutputKindFiles, BudgetNeverGoesAboveTheFormatsQuality)
{
    const Bitmap source = TestPhoto();
    const test::TempDir dir;
    const std::string path = dir.Path("q.webp");
    const SavedPicture saved = SaveFormatPicture(Format(OutputKind::Webp, 1 << 20, 30), source, path);
    EXPECT_EQ(saved.quality, 30);
    EXPECT_FALSE(saved.overBudget);
    const Bitmap picture = RenderFormatPicture(Format(OutputKind::Webp, 0, 30), source);
    EXPECT_EQ(test::ReadFile(path), EncodePicture(picture, OutputKind::Webp, 30, OutputComment));
}

TEST(OutputKindFiles, JpegWithoutOptionsIsTheOriginalFile)
{
    // The original path (SaveToFile) and the in-memory one give the same
    // bytes through libjpeg, so a JPEG budget that is not needed costs no
    // difference in the file either.
    const Bitmap source = TestPhoto();
    const test::TempDir dir;
    const std::string original = dir.Path("original.jpg");
    const std::string roomy = dir.Path("roomy.jpg");
    SaveFormatPicture(Format(OutputKind::Jpeg, 0, 85), source, original);
    SaveFormatPicture(Format(OutputKind::Jpeg, 1 << 20, 85), source, roomy);
    EXPECT_EQ(test::ReadFile(original), test::ReadFile(roomy));
}

TEST(OutputKindFiles, EncodersRefuseNothingSmall)
{
    // The smallest output a format can ask for: 1 x 1 after the 4:3 cut of a
    // long side of 2 (short side 1).
    const Bitmap one = test::Gradient(2, 1);
    for (const OutputKind kind : {OutputKind::Jpeg, OutputKind::Webp, OutputKind::Avif}) {
        const std::string bytes = EncodePicture(one, kind, 50, OutputComment);
        const Decoded decoded = DecodeWithOwnReader(kind, bytes);
        EXPECT_EQ(decoded.width, 2) << KindName(kind);
        EXPECT_EQ(decoded.height, 1) << KindName(kind);
    }
}

TEST(OutputKindFiles, AWebpTooWideForTheFormatIsAClearError)
{
    // WebP stops at 16383 pixels a side; a long side of 16384 is allowed.
    const Bitmap wide(16384, 1);
    try {
        EncodePicture(wide, OutputKind::Webp, 80, OutputComment);
        ADD_FAILURE() << "encoded";
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(std::string(e.what()).find("16383"), std::string::npos) << e.what();
    }
}

}  // namespace
