// The matrix-shaper tables taken from Little CMS must give its own bytes for
// every 8-bit colour, on every kernel this processor runs.
#include "TestSupport.h"
#include "imaging/MatrixShaper.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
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
        const std::string bytes = profileName.ends_with(".icc")
                                      ? test::ReadFile(test::TestData("profiles/" + profileName))
                                      : profileName;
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

}  // namespace

TEST(MatrixShaper, EveryColourAsLittleCmsOnEveryKernel)
{
    const std::vector<uint8_t>& all = EveryColour();
    const auto count = static_cast<cmsUInt32Number>(all.size() / 3);
    // ProPhoto's primaries lie so far out that its matrix to sRGB has a
    // coefficient above 2, beyond 16 bits in 1.14: the Avx512Vbmi kernel
    // takes 32-bit products there, and pairs of words for the others.
    const struct {
        std::string profile;
        bool wordMatrix;
    } cases[] = {{"adobe-rgb-colord.icc", true},         {"prophoto-rgb-colord.icc", false},
                 {"swapped-red-green-colord.icc", true}, {"wide-gamut-rgb-colord.icc", true},
                 {"srgb-icc-profiles-free.icc", true},   {DisplayP3(), true}};
    for (const auto& [profile, wordMatrix] : cases) {
        SCOPED_TRACE(profile.ends_with(".icc") ? profile : "Display P3, made here");
        MatrixShaperContext context;
        Transform transform(context, profile);
        ASSERT_NE(transform.handle, nullptr);
        const std::unique_ptr<MatrixShaper> shaper = context.Take(transform.handle);
        ASSERT_NE(shaper, nullptr) << "a matrix-shaper profile should give its tables";
        EXPECT_TRUE(shaper->Permutable()) << "sRGB's last curves never fall";
        EXPECT_EQ(shaper->Paths().wordMatrix, wordMatrix);
        EXPECT_TRUE(shaper->Paths().bucketCurves) << "sRGB's last curve fits the buckets";
        std::vector<uint8_t> expected(all.size());
        cmsDoTransform(transform.handle, all.data(), expected.data(), count);
        for (const ShaperKernel kernel :
             {ShaperKernel::Plain, ShaperKernel::Avx2, ShaperKernel::Avx512Vbmi, ShaperKernel::Best}) {
            if (!ShaperKernelRuns(kernel)) {
                EXPECT_THROW(shaper->ToBgr(all.data(), nullptr, 0, kernel), std::invalid_argument);
                continue;
            }
            SCOPED_TRACE(static_cast<int>(kernel));
            std::vector<uint8_t> got(all.size());
            shaper->ToBgr(all.data(), got.data(), count, kernel);
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < got.size(); ++i)
                wrong += got[i] != expected[i];
            EXPECT_EQ(wrong, 0u);

            // In place, at an odd address, over row lengths that leave every
            // kind of tail after the vector steps; the bytes around the row
            // stay as they were.
            constexpr std::size_t from = 3 * 123457;
            for (const std::size_t length : {1, 7, 8, 9, 15, 16, 17, 31, 33, 63, 64, 65, 100, 129, 200}) {
                std::vector<uint8_t> row{0xab};
                row.insert(row.end(), all.begin() + from, all.begin() + from + 3 * length);
                row.insert(row.end(), 8, 0xcd);
                shaper->ToBgr(row.data() + 1, row.data() + 1, length, kernel);
                EXPECT_TRUE(
                    std::equal(row.begin() + 1, row.begin() + 1 + 3 * length, expected.begin() + from))
                    << length;
                EXPECT_EQ(row.front(), 0xab) << length;
                EXPECT_EQ(std::count(row.end() - 8, row.end(), 0xcd), 8) << length;
            }
        }
    }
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
}

namespace {

// Tables made here rather than by Little CMS, to reach each way the
// Avx512Vbmi kernel may run: a gamma of 2.2 in, a matrix with negative
// coefficients whose sums run below 0 and above 1.0, and a last curve
// built to fill the kernel's buckets to the full.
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

// A monotone last curve with as many steps in each bucket as the
// Avx512Vbmi kernel counts: up to two in each run of 8 values below 1024,
// up to three in each run of 64 above, at random places (the first and last
// of a run included, and several at one value), from a fixed seed. It stays
// below 255 so that a case may add a step.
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

}  // namespace

TEST(MatrixShaper, EveryColourOnVbmiAsPlainOnMadeTables)
{
    if (!ShaperKernelRuns(ShaperKernel::Avx512Vbmi))
        GTEST_SKIP() << "this processor does not run the Avx512Vbmi kernel";
    using Change = void (*)(MatrixShaper::Tables&);
    const struct {
        const char* name;
        Change change;
        bool wordMatrix;
        bool bucketCurves;
    } cases[] = {
        {"buckets full", [](MatrixShaper::Tables&) {}, true, true},
        {"a coefficient of 2 or more", [](MatrixShaper::Tables& t) { t.matrix[1][1] = 2 * 16384; }, false,
         true},
        {"an offset beyond 16 bits", [](MatrixShaper::Tables& t) { t.offset[2] = 40000; }, false, true},
        {"a first curve beyond 16 bits signed", [](MatrixShaper::Tables& t) { t.toLinear[0][255] = 40000; },
         false, true},
        {"a bucket of 64 with four steps",
         [](MatrixShaper::Tables& t) {
             for (int v = 4992; v < 5056; ++v)
                 t.toSample[1][v] = t.toSample[1][4992] + (v - 4992 + 15) / 16;
             for (int v = 5056; v < 16392; ++v)
                 t.toSample[1][v] = std::max(t.toSample[1][v], t.toSample[1][5055]);
         },
         true, false},
        {"a bucket of 8 with three steps",
         [](MatrixShaper::Tables& t) {
             for (int v = 200; v < 16392; ++v)
                 t.toSample[2][v] = std::min(255, t.toSample[2][v] + (v >= 201) + (v >= 203) + (v >= 207));
         },
         true, false},
        {"a step at 16384",
         [](MatrixShaper::Tables& t) {
             for (int c = 0; c < 3; ++c)
                 t.toSample[c][16384] = t.toSample[c][16383] + 1;
         },
         true, false},
        {"steps everywhere and a coefficient of 2 or more",
         [](MatrixShaper::Tables& t) {
             t.matrix[0][0] = 2 * 16384 + 5;
             for (int c = 0; c < 3; ++c)
                 for (int v = 0; v < 16392; ++v)
                     t.toSample[c][v] =
                         static_cast<int32_t>(std::lround(255.0 * std::sqrt(std::min(v, 16384) / 16384.0)));
         },
         false, false},
    };
    const std::vector<uint8_t>& all = EveryColour();
    const std::size_t count = all.size() / 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MatrixShaper::Tables> tables = MadeTables();
        for (int o = 0; o < 3; ++o)
            FillBucketCurve(tables->toSample[o], 17u + static_cast<uint32_t>(o));
        c.change(*tables);
        const MatrixShaper shaper(std::move(tables));
        ASSERT_TRUE(shaper.Permutable());
        EXPECT_EQ(shaper.Paths().wordMatrix, c.wordMatrix);
        EXPECT_EQ(shaper.Paths().bucketCurves, c.bucketCurves);
        std::vector<uint8_t> expected(all.size());
        std::vector<uint8_t> got(all.size());
        shaper.ToBgr(all.data(), expected.data(), count, ShaperKernel::Plain);
        shaper.ToBgr(all.data(), got.data(), count, ShaperKernel::Avx512Vbmi);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            wrong += got[i] != expected[i];
        EXPECT_EQ(wrong, 0u);
    }
}
