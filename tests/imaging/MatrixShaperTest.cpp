// The matrix-shaper tables taken from Little CMS must give its own bytes for
// every 8-bit colour, on the plain loop and on every vector target this
// processor runs (or qemu emulates), each forced in turn. Needs nothing but
// the imaging code and Little CMS, so that it is also built for arm64 alone
// (tests/arm64).
#include "imaging/MatrixShaper.h"
#include "imaging/SimdTargets.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace zorvik;

namespace {

// A profile and sRGB opened in `context`, and the transform between them
// (relative colorimetric with black-point compensation, as pictures use).
struct Transform {
    cmsHPROFILE source = nullptr;
    cmsHPROFILE srgb = nullptr;
    cmsHTRANSFORM handle = nullptr;
    Transform(const MatrixShaperContext& context, const std::string& profileName,
              cmsUInt32Number format = TYPE_BGR_8)
    {
        // A name without a folder is one of the test profiles; anything else
        // is the profile's bytes.
        std::string bytes = profileName;
        if (profileName.ends_with(".icc")) {
            std::ifstream file(std::string(ZORVIK_TEST_DATA) + "/profiles/" + profileName, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(file), {});
        }
        const auto c = static_cast<cmsContext>(context.Handle());
        source = cmsOpenProfileFromMemTHR(c, bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
        srgb = cmsCreate_sRGBProfileTHR(c);
        handle = cmsCreateTransformTHR(c, source, format, srgb, format, INTENT_RELATIVE_COLORIMETRIC,
                                       cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE);
    }
    ~Transform()
    {
        if (handle)
            cmsDeleteTransform(handle);
        if (source)
            cmsCloseProfile(source);
        if (srgb)
            cmsCloseProfile(srgb);
    }
};

// Display P3 as phones write it: P3 primaries, D65 white, sRGB's curve as a
// parametric one, made here with Little CMS.
std::string DisplayP3()
{
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    cmsFreeToneCurve(curve);
    return bytes;
}

const std::vector<uint8_t>& EveryColour()
{
    static const std::vector<uint8_t> all = [] {
        std::vector<uint8_t> pixels(3u << 24);
        for (uint32_t i = 0; i < (1u << 24); ++i) {
            pixels[3 * i] = static_cast<uint8_t>(i);
            pixels[3 * i + 1] = static_cast<uint8_t>(i >> 8);
            pixels[3 * i + 2] = static_cast<uint8_t>(i >> 16);
        }
        return pixels;
    }();
    return all;
}

std::size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        wrong += a[i] != b[i];
    return wrong;
}

// ProPhoto's primaries lie so far out that its matrix to sRGB has a
// coefficient above 2, beyond 16 bits in 1.14: the vector kernel gathers
// from its tables on every target; the others' allow the byte permutes.
const struct {
    std::string profile;
    bool permutable;
} LittleCmsCases[] = {{"adobe-rgb-colord.icc", true},         {"prophoto-rgb-colord.icc", false},
                      {"swapped-red-green-colord.icc", true}, {"wide-gamut-rgb-colord.icc", true},
                      {"srgb-icc-profiles-free.icc", true},   {DisplayP3(), true}};

std::string CaseName(const std::string& profile)
{
    return profile.ends_with(".icc") ? profile : "Display P3, made here";
}

// Every colour of each profile's transform through `kernel`, against Little
// CMS, with the tables taken as the program takes them.
void ExpectEveryColourAsLittleCms(ShaperKernel kernel)
{
    const std::vector<uint8_t>& all = EveryColour();
    const auto count = static_cast<cmsUInt32Number>(all.size() / 3);
    for (const auto& [profile, permutable] : LittleCmsCases) {
        SCOPED_TRACE(CaseName(profile));
        MatrixShaperContext context;
        Transform transform(context, profile);
        ASSERT_NE(transform.handle, nullptr);
        const std::unique_ptr<MatrixShaper> shaper = context.Take(transform.handle);
        ASSERT_NE(shaper, nullptr) << "a matrix-shaper profile should give its tables";
        EXPECT_EQ(shaper->Permutable(), permutable);
        std::vector<uint8_t> expected(all.size());
        cmsDoTransform(transform.handle, all.data(), expected.data(), count);
        std::vector<uint8_t> got(all.size());
        shaper->ToBgr(all.data(), got.data(), count, kernel);
        EXPECT_EQ(Differing(got, expected), 0u);
    }
}

}  // namespace

TEST(MatrixShaper, PlainLoopGivesLittleCmsBytesForEveryColour)
{
    ExpectEveryColourAsLittleCms(ShaperKernel::Plain);
}

TEST(MatrixShaper, NoTablesForOtherTransforms)
{
    {
        // 16-bit samples: Little CMS runs them another way.
        MatrixShaperContext context;
        Transform transform(context, "adobe-rgb-colord.icc", TYPE_BGR_16);
        ASSERT_NE(transform.handle, nullptr);
        EXPECT_EQ(context.Take(transform.handle), nullptr);
    }
    {
        // Tables taken for one profile do not pass the probe of another's
        // transform, and are given out once.
        MatrixShaperContext adobeContext;
        MatrixShaperContext proPhotoContext;
        Transform adobe(adobeContext, "adobe-rgb-colord.icc");
        Transform proPhoto(proPhotoContext, "prophoto-rgb-colord.icc");
        EXPECT_EQ(adobeContext.Take(proPhoto.handle), nullptr);
        EXPECT_EQ(adobeContext.Take(adobe.handle), nullptr);
        EXPECT_NE(proPhotoContext.Take(proPhoto.handle), nullptr);
    }
    {
        // Found by fuzzing: a profile whose matrix to sRGB has an entry of
        // about 142,857, past 32 bits in 1.14 (undefined behaviour when it
        // was converted, seen by the sanitizer build). Little CMS runs it.
        MatrixShaperContext context;
        Transform transform(context, "matrix-past-fixed14.icc");
        ASSERT_NE(transform.handle, nullptr);
        EXPECT_EQ(context.Take(transform.handle), nullptr);
    }
}

namespace {

// Tables made here rather than by Little CMS, to reach each way the vector
// kernel may run: a gamma of 2.2 in, a matrix with negative coefficients
// whose sums run below 0 and above 1.0, and a last curve built to fill the
// byte-permute branch's buckets to the full.
std::unique_ptr<MatrixShaper::Tables> MadeTables()
{
    auto t = std::make_unique<MatrixShaper::Tables>();
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            t->toLinear[c][i] = static_cast<int32_t>(std::lround(16384.0 * std::pow(i / 255.0, 2.2)));
    const double matrix[3][3] = {{1.35, -0.42, 0.12}, {-0.08, 1.17, -0.09}, {0.02, -0.21, 1.31}};
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 3; ++k)
            t->matrix[row][k] = static_cast<int32_t>(std::lround(16384.0 * matrix[row][k]));
        t->offset[row] = 0x2000 + 37 * (row - 1);
    }
    return t;
}

// A monotone last curve with as many steps in each bucket as the byte
// permutes count: up to two in each run of 8 values below 1024, up to three
// in each run of 64 above, at random places (the first and last of a run
// included, and several at one value), from a fixed seed. It stays below
// 255 so that a case may add a step.
void FillBucketCurve(int32_t* curve, uint32_t seed)
{
    std::mt19937 random(seed);
    int sample = 0;
    for (int start = 0; start < 16384;) {
        const int width = start < 1024 ? 8 : 64;
        const int most = start < 1024 ? 2 : 3;
        // A step at the start of a run is in its base sample, not one it counts.
        int rises[64] = {};
        rises[0] = static_cast<int>(random() % 32 == 0);
        // About one run in five full, so that the curve rises to near 255.
        const uint32_t r = random() % 16;
        const int n = r < 3 ? most : (r < 5 ? 1 : 0);
        for (int k = 0; k < n; ++k)
            ++rises[1 + random() % (width - 1)];
        for (int v = start; v < start + width; ++v) {
            sample = std::min(254, sample + rises[v - start]);
            curve[v] = sample;
        }
        start += width;
    }
    for (int v = 16384; v < 16392; ++v)
        curve[v] = curve[16383];
}

using Change = void (*)(MatrixShaper::Tables&);

// Made tables that the byte permutes take and that they do not, each for
// one reason.
const struct {
    const char* name;
    Change change;
    bool permutable;
} MadeCases[] = {
    {"buckets full", [](MatrixShaper::Tables&) {}, true},
    {"coefficients, an offset and a first curve at the ends of 16 bits",
     [](MatrixShaper::Tables& t) {
         t.matrix[0][0] = 32767;
         t.matrix[1][2] = -32768;
         t.offset[1] = -32768;
         t.offset[2] = 32767;
         t.toLinear[1][255] = 32767;
     },
     true},
    {"a coefficient of 2 or more", [](MatrixShaper::Tables& t) { t.matrix[1][1] = 2 * 16384; }, false},
    {"an offset beyond 16 bits", [](MatrixShaper::Tables& t) { t.offset[2] = 40000; }, false},
    {"a first curve beyond 16 bits signed", [](MatrixShaper::Tables& t) { t.toLinear[0][255] = 40000; },
     false},
    {"a bucket of 64 with four steps",
     [](MatrixShaper::Tables& t) {
         for (int v = 4992; v < 5056; ++v)
             t.toSample[1][v] = t.toSample[1][4992] + (v - 4992 + 15) / 16;
         for (int v = 5056; v < 16392; ++v)
             t.toSample[1][v] = std::max(t.toSample[1][v], t.toSample[1][5055]);
     },
     false},
    {"a bucket of 8 with three steps",
     [](MatrixShaper::Tables& t) {
         for (int v = 200; v < 16392; ++v)
             t.toSample[2][v] = std::min(255, t.toSample[2][v] + (v >= 201) + (v >= 203) + (v >= 207));
     },
     false},
    {"a step at 16384",
     [](MatrixShaper::Tables& t) {
         for (int c = 0; c < 3; ++c)
             t.toSample[c][16384] = t.toSample[c][16383] + 1;
     },
     false},
    {"a last curve that falls",
     [](MatrixShaper::Tables& t) {
         for (int v = 9000; v < 9100; ++v)
             t.toSample[0][v] = std::max(0, t.toSample[0][v] - 3);
     },
     false},
    {"steps everywhere and a coefficient of 2 or more",
     [](MatrixShaper::Tables& t) {
         t.matrix[0][0] = 2 * 16384 + 5;
         for (int c = 0; c < 3; ++c)
             for (int v = 0; v < 16392; ++v)
                 t.toSample[c][v] =
                     static_cast<int32_t>(std::lround(255.0 * std::sqrt(std::min(v, 16384) / 16384.0)));
     },
     false},
};

std::unique_ptr<MatrixShaper> MadeShaper(Change change)
{
    std::unique_ptr<MatrixShaper::Tables> tables = MadeTables();
    for (int o = 0; o < 3; ++o)
        FillBucketCurve(tables->toSample[o], 17u + static_cast<uint32_t>(o));
    change(*tables);
    return std::make_unique<MatrixShaper>(std::move(tables));
}

// The vector kernel on every target this processor runs, each forced in
// turn, against Little CMS and against the plain loop.
class MatrixShaperTarget : public ::testing::TestWithParam<int64_t> {
protected:
    void SetUp() override { ForceSimdTarget(GetParam()); }
    void TearDown() override { ForceSimdTarget(0); }

public:
    static std::string Name(int64_t target) { return SimdTargetName(target); }
};

TEST_P(MatrixShaperTarget, IsTheOneChosen) { EXPECT_EQ(ChosenSimdTarget(), GetParam()); }

TEST_P(MatrixShaperTarget, GivesLittleCmsBytesForEveryColour)
{
    ExpectEveryColourAsLittleCms(ShaperKernel::Vector);
}

TEST_P(MatrixShaperTarget, GivesThePlainBytesForEveryColourOnMadeTables)
{
    const std::vector<uint8_t>& all = EveryColour();
    const std::size_t count = all.size() / 3;
    for (const auto& c : MadeCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<MatrixShaper> shaper = MadeShaper(c.change);
        EXPECT_EQ(shaper->Permutable(), c.permutable);
        std::vector<uint8_t> expected(all.size());
        std::vector<uint8_t> got(all.size());
        shaper->ToBgr(all.data(), expected.data(), count, ShaperKernel::Plain);
        shaper->ToBgr(all.data(), got.data(), count, ShaperKernel::Vector);
        EXPECT_EQ(Differing(got, expected), 0u);
    }
}

// Every row length up to past three steps of the widest kernel, in place and
// from one buffer to another, at odd addresses: every kind of tail after the
// vector steps gives the plain loop's bytes, and the bytes around the row
// stay as they were. On permutable tables and on others, as the byte
// permutes handle their tails apart.
TEST_P(MatrixShaperTarget, WritesEveryRowLengthAndNothingAroundIt)
{
    constexpr std::size_t Longest = 200;
    constexpr std::size_t Guard = 8;
    constexpr uint8_t Before = 0xab, After = 0xcd;
    std::vector<uint8_t> pixels(3 * Longest);
    std::mt19937 random(5);
    for (uint8_t& p : pixels)
        p = static_cast<uint8_t>(random());
    for (const bool permutable : {true, false}) {
        const auto& made = *std::find_if(std::begin(MadeCases), std::end(MadeCases),
                                         [permutable](const auto& c) { return c.permutable == permutable; });
        const std::unique_ptr<MatrixShaper> shaper = MadeShaper(made.change);
        for (const bool inPlace : {true, false})
            for (std::size_t length = 0; length <= Longest; ++length) {
                SCOPED_TRACE(std::string(made.name) + (inPlace ? ", in place, " : ", apart, ") +
                             std::to_string(length) + " pixels");
                const auto row = pixels.begin(), rowEnd = pixels.begin() + 3 * length;
                std::vector<uint8_t> expected(row, rowEnd);
                shaper->ToBgr(expected.data(), expected.data(), length, ShaperKernel::Plain);
                std::vector<uint8_t> in(row, rowEnd);
                std::vector<uint8_t> out(1 + 3 * length + Guard, After);
                out[0] = Before;
                if (inPlace)
                    std::copy(row, rowEnd, out.begin() + 1);
                shaper->ToBgr(inPlace ? out.data() + 1 : in.data(), out.data() + 1, length);
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin() + 1));
                EXPECT_EQ(out.front(), Before);
                EXPECT_EQ(std::count(out.end() - Guard, out.end(), After), std::ptrdiff_t{Guard});
                if (!inPlace) {
                    EXPECT_TRUE(std::equal(in.begin(), in.end(), row)) << "the source changed";
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(MatrixShaper, MatrixShaperTarget, ::testing::ValuesIn(SimdTargetsRun()),
                         [](const ::testing::TestParamInfo<int64_t>& info) {
                             return MatrixShaperTarget::Name(info.param);
                         });

}  // namespace
