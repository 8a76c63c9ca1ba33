// Photos as their viewers see them: turned upright as their EXIF orientation
// says, and converted to sRGB from an embedded ICC profile.
#include "TestSupport.h"
#include "app/ProgramMemory.h"
#include "app/SourceLoading.h"
#include "app/ZorvikMain.h"
#include "codecs/JpegMetadata.h"
#include "codecs/MyJpeg.h"
#include "imaging/ColourProfile.h"
#include "imaging/Orientation.h"
#include "imaging/OrientationDefinition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace zorvik;

namespace {

std::string Photo(const std::string& name) { return test::TestData("photos/" + name); }
std::string Profile(const std::string& name) { return test::ReadFile(test::TestData("profiles/" + name)); }

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

Bitmap Load(const std::string& path, SourceOptions options = {})
{
    std::unique_ptr<Bitmap> bitmap = LoadSourceBitmap(path, 0, options);
    EXPECT_TRUE(bitmap) << path;
    Bitmap result = bitmap ? *bitmap : Bitmap();
    result.SetPixelFormat(PixelFormat::pf24bit);
    return result;
}

double MeanAbsoluteDifference(const Bitmap& a, const Bitmap& b)
{
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width() * 3; ++x)
            sum += std::abs(int(a.ScanLine(y)[x]) - int(b.ScanLine(y)[x]));
    return sum / (3.0 * a.Width() * a.Height());
}

// CIE L*a*b* of an sRGB pixel (D65 white), for colour differences as a
// viewer sees them.
struct Lab {
    double L, a, b;
};

Lab ToLab(const uint8_t* bgr)
{
    const auto linear = [](uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(bgr[2]), g = linear(bgr[1]), b = linear(bgr[0]);
    const double X = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double Y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double Z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

// Mean CIE76 colour difference.
double MeanDeltaE(const Bitmap& a, const Bitmap& b)
{
    EXPECT_EQ(a.Width(), b.Width());
    EXPECT_EQ(a.Height(), b.Height());
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const Lab p = ToLab(a.ScanLine(y) + 3 * x), q = ToLab(b.ScanLine(y) + 3 * x);
            sum +=
                std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
        }
    return sum / (double(a.Width()) * a.Height());
}

// A JPEG segment: marker, big-endian length, payload.
std::string Segment(uint8_t marker, const std::string& payload)
{
    const std::size_t length = payload.size() + 2;
    return std::string{char(0xFF), char(marker), char(length >> 8), char(length & 0xFF)} + payload;
}

std::string IccChunk(const std::string& data, int sequence, int count)
{
    return Segment(0xE2, std::string("ICC_PROFILE", 12) + char(sequence) + char(count) + data);
}

// The file's bytes with its APP2 segments dropped and `segments` put right
// after the start marker.
std::string WithSegments(const std::string& jpeg, const std::string& segments)
{
    std::string rest;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && uint8_t(jpeg[at]) == 0xFF && uint8_t(jpeg[at + 1]) != 0xDA) {
        const std::size_t length = std::size_t(uint8_t(jpeg[at + 2])) << 8 | uint8_t(jpeg[at + 3]);
        if (uint8_t(jpeg[at + 1]) != 0xE2)
            rest += jpeg.substr(at, 2 + length);
        at += 2 + length;
    }
    return jpeg.substr(0, 2) + segments + rest + jpeg.substr(at);
}

// A TIFF block holding IFD0 with the given entries (tag, type, count, value).
struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
};
std::string Tiff(bool bigEndian, const std::vector<Entry>& entries, uint32_t ifdOffset = 8)
{
    std::string out;
    const auto put16 = [&](uint32_t v) {
        out += bigEndian ? std::string{char(v >> 8), char(v)} : std::string{char(v), char(v >> 8)};
    };
    const auto put32 = [&](uint32_t v) {
        if (bigEndian) {
            put16(v >> 16);
            put16(v & 0xFFFF);
        } else {
            put16(v & 0xFFFF);
            put16(v >> 16);
        }
    };
    out += bigEndian ? "MM" : "II";
    put16(42);
    put32(ifdOffset);
    put16(static_cast<uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        put16(e.tag);
        put16(e.type);
        put32(e.count);
        if (e.type == 3) {  // a short sits in the first two bytes of the value
            put16(e.value);
            put16(0);
        } else {
            put32(e.value);
        }
    }
    put32(0);  // no next IFD
    return out;
}

}  // namespace

TEST(PhotoLook, ExifOrientationInBothByteOrdersAndDamagedBlocks)
{
    const Entry width{0x0100, 4, 1, 640};
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        for (uint32_t value = 0; value <= 9; ++value) {
            const std::string tiff = Tiff(bigEndian, {width, {0x0112, 3, 1, value}});
            EXPECT_EQ(ExifOrientation(Bytes(tiff)), value >= 1 && value <= 8 ? int(value) : 1) << value;
        }
        struct Case {
            const char* what;
            std::string tiff;
        };
        const std::string good = Tiff(bigEndian, {width, {0x0112, 3, 1, 6}});
        const Case damaged[] = {
            {"no tag", Tiff(bigEndian, {width})},
            {"a long instead of a short", Tiff(bigEndian, {{0x0112, 4, 1, 6}})},
            {"two values", Tiff(bigEndian, {{0x0112, 3, 2, 6}})},
            {"IFD offset past the end", Tiff(bigEndian, {{0x0112, 3, 1, 6}}, 4000)},
            {"IFD offset pointing at itself", Tiff(bigEndian, {{0x0112, 3, 1, 6}}, 0)},
            {"cut inside the entries", good.substr(0, 18)},
            {"cut inside the header", good.substr(0, 6)},
            {"not TIFF", "XX" + good.substr(2)},
            {"empty", ""},
        };
        for (const Case& c : damaged)
            EXPECT_EQ(ExifOrientation(Bytes(c.tiff)), 1) << c.what;
        // A count of entries far beyond the block: the reading stops at its
        // end, having found the tag when it comes before.
        for (const bool withTag : {false, true}) {
            std::string huge = withTag ? good : Tiff(bigEndian, {width});
            huge[bigEndian ? 8 : 9] = char(0xFF);
            EXPECT_EQ(ExifOrientation(Bytes(huge)), withTag ? 6 : 1);
        }
    }
}

TEST(PhotoLook, OrientedMovesEveryPixelWhereTheViewerExpectsIt)
{
    // A 3 x 2 picture whose pixels are numbered 1..6 row by row:
    //   1 2 3
    //   4 5 6
    Bitmap source(3, 2, PixelFormat::pf8bit);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source.ScanLine(y)[x] = static_cast<uint8_t>(1 + 3 * y + x);
    struct Case {
        int orientation;
        int width;
        std::vector<int> pixels;  // row by row
    };
    const Case cases[] = {
        {1, 3, {1, 2, 3, 4, 5, 6}}, {2, 3, {3, 2, 1, 6, 5, 4}}, {3, 3, {6, 5, 4, 3, 2, 1}},
        {4, 3, {4, 5, 6, 1, 2, 3}}, {5, 2, {1, 4, 2, 5, 3, 6}}, {6, 2, {4, 1, 5, 2, 6, 3}},
        {7, 2, {6, 3, 5, 2, 4, 1}}, {8, 2, {3, 6, 2, 5, 1, 4}}, {0, 3, {1, 2, 3, 4, 5, 6}},
        {9, 3, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        const Bitmap turned = Oriented(source, c.orientation);
        ASSERT_EQ(turned.Width(), c.width) << c.orientation;
        ASSERT_EQ(turned.Height(), 6 / c.width) << c.orientation;
        std::vector<int> pixels;
        for (int y = 0; y < turned.Height(); ++y)
            for (int x = 0; x < turned.Width(); ++x)
                pixels.push_back(turned.ScanLine(y)[x]);
        EXPECT_EQ(pixels, c.pixels) << "orientation " << c.orientation;
    }
    // Turned and cut in one copy: the top-left part of the turned picture.
    for (int orientation = 1; orientation <= 8; ++orientation)
        for (const auto& [w, h] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2}, std::pair{9, 9}}) {
            Bitmap expected = Oriented(source, orientation);
            expected.SetSize(std::min(w, expected.Width()), std::min(h, expected.Height()));
            EXPECT_TRUE(Oriented(source, orientation, w, h) == expected)
                << orientation << ": " << w << " x " << h;
        }
    // 24-bit pixels move as wholes.
    const Bitmap gradient = test::Gradient(5, 3);
    const Bitmap turned = Oriented(gradient, 6);
    for (int y = 0; y < turned.Height(); ++y)
        for (int x = 0; x < turned.Width(); ++x)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(turned.ScanLine(y)[3 * x + k], gradient.ScanLine(2 - x)[3 * y + k]);
}

// Larger pictures, in both pixel formats, with sides that do and do not
// fill the bands the turn works in, turned and cut: every pixel where the
// definitions of the eight orientations put it.
TEST(PhotoLook, OrientedMatchesTheDefinitionsOnLargerPictures)
{
    uint32_t state = 7;
    for (const PixelFormat format : {PixelFormat::pf24bit, PixelFormat::pf8bit})
        for (const auto& [w, h] : {std::pair{37, 21}, std::pair{21, 37}, std::pair{16, 8}, std::pair{9, 17},
                                   std::pair{1, 11}, std::pair{12, 1}}) {
            Bitmap source(w, h, format);
            const int bytes = source.BytesPerPixel();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w * bytes; ++x) {
                    state = state * 1664525u + 1013904223u;
                    source.ScanLine(y)[x] = static_cast<uint8_t>(state >> 24);
                }
            for (int orientation = 1; orientation <= 8; ++orientation) {
                const bool swap = OrientationSwapsSides(orientation);
                const int fullWidth = swap ? h : w;
                const int fullHeight = swap ? w : h;
                for (const auto& [cw, ch] :
                     {std::pair{fullWidth, fullHeight}, std::pair{fullWidth - 1, fullHeight},
                      std::pair{(fullWidth + 1) / 2, (fullHeight + 2) / 3}}) {
                    const Bitmap turned = Oriented(source, orientation, cw, ch);
                    ASSERT_EQ(turned.Width(), cw);
                    ASSERT_EQ(turned.Height(), ch);
                    const int wrong = Misplaced(source, turned, orientation);
                    EXPECT_EQ(wrong, 0) << w << " x " << h << " bytes " << bytes << " orientation "
                                        << orientation << " cut " << cw << " x " << ch;

                    // The same made from rows handed over as a decoder does,
                    // a band at a time, each from a buffer of its own in
                    // which only the part said to be kept is filled.
                    for (const int band : {1, 3, 8, 16, 13}) {
                        EXPECT_TRUE(InBands(source, orientation, cw, ch, band) == turned)
                            << w << " x " << h << " bytes " << bytes << " orientation " << orientation
                            << " cut " << cw << " x " << ch << " in bands of " << band;
                    }
                }
            }
        }
}

// The eight ways a camera stores one picture all come out as it: same size
// and shape, the same pixels within what re-encoding moves.
TEST(PhotoLook, EveryOrientationComesOutUpright)
{
    const Bitmap upright = Load(Photo("orient-1.jpg"));
    ASSERT_EQ(upright.Width(), 192);
    ASSERT_EQ(upright.Height(), 144);
    for (const char* name : {"orient-2.jpg", "orient-3.jpg", "orient-4.jpg", "orient-5.jpg", "orient-6.jpg",
                             "orient-6-le.jpg", "orient-7.jpg", "orient-8.jpg"}) {
        SCOPED_TRACE(name);
        const Bitmap picture = Load(Photo(name));
        ASSERT_EQ(picture.Width(), upright.Width());
        ASSERT_EQ(picture.Height(), upright.Height());
        EXPECT_LT(MeanAbsoluteDifference(picture, upright), 2.0);
    }
    // Turned off, a file stored on its side stays so: 3:4, and not the picture.
    const Bitmap asStored = Load(Photo("orient-6.jpg"), {.autoOrient = false});
    EXPECT_EQ(asStored.Width(), 144);
    EXPECT_EQ(asStored.Height(), 192);
}

// The decoding scale is chosen from the framed long side, which a quarter
// turn does not change.
TEST(PhotoLook, TheFramedLongSideIsTheSameTurned)
{
    for (int w = 1; w < 300; w += 7)
        for (int h = 1; h < 300; h += 5)
            ASSERT_EQ(ShapeFramedLongSide(Shape::Ratio4x3, w, h), ShapeFramedLongSide(Shape::Ratio4x3, h, w))
                << w << " x " << h;
    for (const int requested : {40, 60, 100}) {
        const std::unique_ptr<Bitmap> turned = LoadSourceBitmap(Photo("orient-6.jpg"), requested);
        const std::unique_ptr<Bitmap> plain = LoadSourceBitmap(Photo("orient-1.jpg"), requested);
        EXPECT_EQ(turned->Width(), plain->Width()) << requested;
        EXPECT_EQ(turned->Height(), plain->Height()) << requested;
    }
}

TEST(PhotoLook, WideGamutPhotosComeOutInSrgb)
{
    const Bitmap original = Load(Photo("orient-1.jpg"));
    for (const char* name :
         {"colour-adobe-rgb.jpg", "colour-prophoto-rgb.jpg", "colour-swapped-red-green.jpg"}) {
        SCOPED_TRACE(name);
        const Bitmap converted = Load(Photo(name));
        const Bitmap taken = Load(Photo(name), {.convertColours = false});
        const double converted_dE = MeanDeltaE(converted, original);
        const double taken_dE = MeanDeltaE(taken, original);
        EXPECT_LT(converted_dE, 1.5);
        EXPECT_GT(taken_dE, 3.0);  // the fixture is far enough from sRGB to show the conversion
    }
}

// A CMYK photo is converted through its profile, on the inks: this one's
// profile swaps cyan and magenta against plain inks, so only a conversion
// through it gives the colours back. Without a profile, or turned off, the
// plain ink conversion stays.
TEST(PhotoLook, CmykPhotosGoThroughTheirProfile)
{
    const Bitmap original = Load(Photo("orient-1.jpg"));
    const Bitmap converted = Load(Photo("colour-cmyk.jpg"));
    const Bitmap plainInks = Load(Photo("colour-cmyk.jpg"), {.convertColours = false});
    EXPECT_LT(MeanDeltaE(converted, original), 3.0);
    EXPECT_GT(MeanDeltaE(plainInks, original), 10.0);

    test::TempDir dir;
    const std::string stripped = dir.Path("no-profile.jpg");
    test::WriteFile(stripped, WithSegments(test::ReadFile(Photo("colour-cmyk.jpg")), ""));
    EXPECT_TRUE(Load(stripped) == plainInks);
}

// sRGB profiles, embedded or not, leave the pixels exactly as they were.
TEST(PhotoLook, SrgbProfilesChangeNoPixel)
{
    const std::string original = test::ReadFile(Photo("orient-1.jpg"));
    const Bitmap plain = Load(Photo("orient-1.jpg"));
    test::TempDir dir;
    for (const char* profile : {"srgb-colord.icc", "srgb-icc-profiles-free.icc"}) {
        SCOPED_TRACE(profile);
        const std::string path = dir.Path(std::string(profile) + ".jpg");
        test::WriteFile(path, WithSegments(original, IccChunk(Profile(profile), 1, 1)));
        ASSERT_EQ(ReadJpegMetadata(path).iccProfile.size(), Profile(profile).size());
        EXPECT_TRUE(Load(path) == plain);
    }
}

// A profile split into chunks is joined in sequence order, whatever order
// the chunks come in; a missing, repeated or inconsistent chunk, or a profile
// that Little CMS refuses, means no profile: the pixels as stored.
TEST(PhotoLook, ProfileChunksAndDamagedProfiles)
{
    const std::string adobe = test::ReadFile(Photo("colour-adobe-rgb.jpg"));
    const std::vector<uint8_t> embedded = ReadJpegMetadata(Photo("colour-adobe-rgb.jpg")).iccProfile;
    ASSERT_FALSE(embedded.empty());
    const std::string profile(embedded.begin(), embedded.end());
    const std::size_t third = profile.size() / 3;
    const std::string a = profile.substr(0, third), b = profile.substr(third, third),
                      c = profile.substr(2 * third);
    const Bitmap converted = Load(Photo("colour-adobe-rgb.jpg"));
    const Bitmap asStored = Load(Photo("colour-adobe-rgb.jpg"), {.convertColours = false});
    ASSERT_FALSE(converted == asStored);

    std::string broken = profile;
    broken.replace(36, 4, "xxxx");  // the profile's 'acsp' signature
    struct Case {
        const char* what;
        std::string segments;
        bool converts;
    };
    const Case cases[] = {
        {"three chunks in order", IccChunk(a, 1, 3) + IccChunk(b, 2, 3) + IccChunk(c, 3, 3), true},
        {"three chunks out of order", IccChunk(c, 3, 3) + IccChunk(a, 1, 3) + IccChunk(b, 2, 3), true},
        {"a chunk missing", IccChunk(a, 1, 3) + IccChunk(c, 3, 3), false},
        {"a chunk twice", IccChunk(a, 1, 3) + IccChunk(b, 2, 3) + IccChunk(b, 2, 3) + IccChunk(c, 3, 3),
         false},
        {"counts that disagree", IccChunk(a, 1, 3) + IccChunk(b, 2, 4) + IccChunk(c, 3, 3), false},
        {"sequence number 0", IccChunk(profile, 0, 1), false},
        {"sequence past the count", IccChunk(profile, 2, 1), false},
        {"a chunk cut to its header", Segment(0xE2, std::string("ICC_PROFILE", 12) + char(1)), false},
        {"a damaged profile", IccChunk(broken, 1, 1), false},
        {"half a profile", IccChunk(profile.substr(0, profile.size() / 2), 1, 1), false},
    };
    test::TempDir dir;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string path = dir.Path("case.jpg");
        test::WriteFile(path, WithSegments(adobe, k.segments));
        const Bitmap loaded = Load(path);
        EXPECT_TRUE(loaded == (k.converts ? converted : asStored));
    }
}

// A gray photo with a gray profile stays gray, in sRGB's tones.
TEST(PhotoLook, GrayProfileGivesSrgbGray)
{
    const std::string gray = test::ReadFile(test::Corpus("Pillow/Tests/images/hopper_gray.jpg"));
    test::TempDir dir;
    const std::string path = dir.Path("gray.jpg");
    test::WriteFile(path, WithSegments(gray, IccChunk(Profile("gray-icc-profiles-free.icc"), 1, 1)));
    const Bitmap plain = Load(test::Corpus("Pillow/Tests/images/hopper_gray.jpg"));
    const Bitmap converted = Load(path);
    EXPECT_FALSE(converted == plain);
    for (int y = 0; y < converted.Height(); ++y)
        for (int x = 0; x < converted.Width(); ++x) {
            const uint8_t* p = converted.ScanLine(y) + 3 * x;
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
        }
    // An RGB profile on a gray photo converts its palette's colours as RGB;
    // a gray profile on a colour photo is not for its pixels: nothing changes.
    test::WriteFile(path, WithSegments(gray, IccChunk(Profile("adobe-rgb-colord.icc"), 1, 1)));
    EXPECT_FALSE(Load(path) == plain);
    const std::string colour = test::ReadFile(Photo("orient-1.jpg"));
    test::WriteFile(path, WithSegments(colour, IccChunk(Profile("gray-icc-profiles-free.icc"), 1, 1)));
    EXPECT_TRUE(Load(path) == Load(Photo("orient-1.jpg")));
}

// Photos that need turning are turned while they are decoded, a band of rows
// at a time, their colours converted on the way, and cut to 4:3 or 3:4 once:
// the same pixels as decoding the whole picture, turning it, cutting it and
// converting it. Every orientation; colour, CMYK and gray photos, with and
// without profiles; sides that a second cut would shorten again (a picture
// of 50 x 32 turned is cut to 32 x 42 once, to 31 x 42 twice); full size and
// decoded smaller.
TEST(PhotoLook, TurnedWhileDecodedAsTurnedAfterDecoding)
{
    std::vector<std::string> sources;
    for (const char* name :
         {"colour-adobe-rgb.jpg", "colour-prophoto-rgb.jpg", "colour-cmyk.jpg", "orient-1.jpg"})
        sources.push_back(test::ReadFile(Photo(name)));
    const std::string gray = test::ReadFile(test::Corpus("Pillow/Tests/images/hopper_gray.jpg"));
    sources.push_back(gray);
    sources.push_back(WithSegments(gray, IccChunk(Profile("gray-icc-profiles-free.icc"), 1, 1)));
    test::TempDir dir;
    const std::string path = dir.Path("turned.jpg");
    {
        TJpegImage awkward;
        awkward.Assign(test::Gradient(50, 32));
        awkward.SaveToFile(path);
        sources.push_back(
            WithSegments(test::ReadFile(path), IccChunk(Profile("adobe-rgb-colord.icc"), 1, 1)));
    }
    for (std::size_t s = 0; s < sources.size(); ++s)
        for (int orientation = 1; orientation <= 8; ++orientation) {
            // The file with an EXIF block saying `orientation` before its
            // own segments: the first block is the one read.
            const std::string tiff = Tiff(true, {{0x0112, 3, 1, static_cast<uint32_t>(orientation)}});
            const std::string& original = sources[s];
            test::WriteFile(path, original.substr(0, 2) + Segment(0xE1, std::string("Exif\0\0", 6) + tiff) +
                                      original.substr(2));
            const JpegMetadata metadata = ReadJpegMetadata(path);
            ASSERT_EQ(metadata.orientation, orientation);
            for (const int32_t size : {0, 16}) {
                SCOPED_TRACE("source " + std::to_string(s) + " orientation " + std::to_string(orientation) +
                             " size " + std::to_string(size));
                const std::unique_ptr<Bitmap> loaded = LoadSourceBitmap(path, size);
                ASSERT_TRUE(loaded);

                TJpegImage jpeg;
                const auto inks = SrgbTransform::For(metadata.iccProfile, SrgbTransform::Kind::Cmyk);
                if (inks)
                    jpeg.CmykConverter = [inks](const uint8_t* cmyk, uint8_t* bgr, unsigned width,
                                                bool inverted) { inks->ToBgr(cmyk, bgr, width, inverted); };
                jpeg.LoadFromJpegFile(path);
                jpeg.SetScaleLevel(static_cast<uint8_t>(
                    SourcePlan::Original(size).ScaleLevel(jpeg.GetWidth(), jpeg.GetHeight())));
                Bitmap decoded;
                jpeg.AssignTo(decoded);
                Bitmap expected = Oriented(decoded, orientation);
                const CutRect kept =
                    SourcePlan::Original(size).KeptWindow(expected.Width(), expected.Height());
                expected.SetSize(kept.width, kept.height);
                if (!inks)
                    ConvertToSrgb(expected, metadata.iccProfile);
                expected.SetPixelFormat(PixelFormat::pf24bit);
                EXPECT_TRUE(*loaded == expected)
                    << loaded->Width() << " x " << loaded->Height() << " against " << expected.Width()
                    << " x " << expected.Height();
            }
        }
}
