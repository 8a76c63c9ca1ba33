#include "imaging/MatrixShaper.h"

#include <lcms2.h>
#include <lcms2_plugin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace zorvik {

namespace {

using Tables = MatrixShaper::Tables;

// Little CMS's 1.14 rounding of a double.
int32_t ToFixed14(double x) { return static_cast<int32_t>(std::floor(x * 16384.0 + 0.5)); }

// Whether ToFixed14 of `x` is a number: a damaged or hostile profile can
// give a matrix entry past the 32-bit range (or no number at all), and its
// transform is then left to Little CMS.
bool FitsFixed14(double x)
{
    const double fixed = std::floor(x * 16384.0 + 0.5);
    return fixed >= double(INT32_MIN) && fixed <= double(INT32_MAX);
}

// Little CMS's rounding of a double to a 16-bit word: a half added, then the
// floor taken by adding 1.5 * 2^36 (which keeps 16 fraction bits, rounding
// the rest) and reading the integer part from the low word.
uint16_t SaturateWord(double d)
{
    d += 0.5;
    if (d <= 0)
        return 0;
    if (d >= 65535.0)
        return 0xffff;
    const double shifted = (d - 32767.0) + 68719476736.0 * 1.5;
    uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(bits));
    return static_cast<uint16_t>((low >> 16) + 32767);
}

// 16-bit word to 8-bit sample, rounded as Little CMS does.
uint8_t WordToSample(uint16_t w) { return static_cast<uint8_t>((uint32_t{w} * 65281u + 8388608u) >> 24); }

void FillToLinear(int32_t* table, cmsToneCurve* curve)
{
    for (int i = 0; i < 256; ++i) {
        const auto x = static_cast<cmsFloat32Number>(i / 255.0);
        const cmsFloat32Number y = cmsEvalToneCurveFloat(curve, x);
        table[i] = y < 131072.0 ? ToFixed14(y) : 0x7fffffff;
    }
}

void FillToSample(int32_t* table, cmsToneCurve* curve)
{
    // A parametric curve evaluates the same wherever its kind and parameters
    // are the same: sRGB's, the end of every transform here, is computed
    // once for the program, not three times for every profile.
    // The curve's own 16-bit table, which Little CMS fills by evaluating it,
    // is compared too: a curve with the same kind and parameters over
    // another range would differ there.
    struct Known {
        int kind;
        double params[10];
        std::vector<uint16_t> estimate;
        std::vector<int32_t> table;
    };
    static std::mutex knownLock;
    static std::vector<Known> known;
    const int kind = cmsGetToneCurveParametricType(curve);
    const cmsFloat64Number* params = kind != 0 ? cmsGetToneCurveParams(curve) : nullptr;
    const uint16_t* estimated = cmsGetToneCurveEstimatedTable(curve);
    const std::vector<uint16_t> estimate =
        params && estimated
            ? std::vector<uint16_t>(estimated, estimated + cmsGetToneCurveEstimatedTableEntries(curve))
            : std::vector<uint16_t>();
    if (params) {
        const std::lock_guard<std::mutex> hold(knownLock);
        for (const Known& k : known)
            if (k.kind == kind && std::equal(k.params, k.params + 10, params) && k.estimate == estimate) {
                std::copy(k.table.begin(), k.table.end(), table);
                return;
            }
    }
    for (int i = 0; i < 16385; ++i) {
        const auto x = static_cast<cmsFloat32Number>(i / 16384.0);
        cmsFloat32Number y = cmsEvalToneCurveFloat(curve, x);
        y = y < 0 ? 0 : (y > 1.0f ? 1.0f : y);
        table[i] = WordToSample(SaturateWord(y * 65535.0));
    }
    for (int i = 16385; i < 16392; ++i)
        table[i] = table[16384];
    if (params) {
        const std::lock_guard<std::mutex> hold(knownLock);
        constexpr std::size_t MostKnown = 8;
        if (known.size() < MostKnown) {
            Known k{kind, {}, estimate, std::vector<int32_t>(table, table + 16392)};
            std::copy(params, params + 10, k.params);
            known.push_back(std::move(k));
        }
    }
}

// The optimisation plug-in: sees the pipeline after Little CMS has joined
// its matrices, keeps the tables when it is curves-matrix-curves between 8-bit
// RGB samples, and declines so that Little CMS optimises it itself.
cmsBool CaptureTables(cmsPipeline** pipeline, cmsUInt32Number /*intent*/, cmsUInt32Number* inputFormat,
                      cmsUInt32Number* outputFormat, cmsUInt32Number* /*flags*/)
{
    auto* capture =
        static_cast<MatrixShaperContext::Capture*>(cmsGetContextUserData(cmsGetPipelineContextID(*pipeline)));
    if (!capture)
        return FALSE;
    const auto eightBitRgb = [](cmsUInt32Number format) {
        return T_CHANNELS(format) == 3 && T_BYTES(format) == 1 && !T_FLOAT(format);
    };
    if (!eightBitRgb(*inputFormat) || !eightBitRgb(*outputFormat))
        return FALSE;
    cmsStage* firstCurves = nullptr;
    cmsStage* matrixStage = nullptr;
    cmsStage* lastCurves = nullptr;
    if (!cmsPipelineCheckAndRetreiveStages(*pipeline, 3, cmsSigCurveSetElemType, cmsSigMatrixElemType,
                                           cmsSigCurveSetElemType, &firstCurves, &matrixStage, &lastCurves))
        return FALSE;
    if (cmsStageInputChannels(matrixStage) != 3 || cmsStageOutputChannels(matrixStage) != 3)
        return FALSE;
    const auto* matrix = static_cast<const _cmsStageMatrixData*>(cmsStageData(matrixStage));
    cmsMAT3 joined;
    std::memcpy(&joined, matrix->Double, sizeof joined);
    // Little CMS joins the curves instead when the matrix does nothing.
    if (_cmsMAT3isIdentity(&joined) && !matrix->Offset)
        return FALSE;
    const auto* first = static_cast<const _cmsStageToneCurvesData*>(cmsStageData(firstCurves));
    const auto* last = static_cast<const _cmsStageToneCurvesData*>(cmsStageData(lastCurves));
    if (first->nCurves != 3 || last->nCurves != 3)
        return FALSE;
    for (int c = 0; c < 3; ++c) {
        if (matrix->Offset && !FitsFixed14(matrix->Offset[c]))
            return FALSE;
        for (int k = 0; k < 3; ++k)
            if (!FitsFixed14(joined.v[c].n[k]))
                return FALSE;
    }

    auto tables = std::make_unique<Tables>();
    for (int c = 0; c < 3; ++c) {
        FillToLinear(tables->toLinear[c], first->TheCurves[c]);
        FillToSample(tables->toSample[c], last->TheCurves[c]);
        for (int k = 0; k < 3; ++k)
            tables->matrix[c][k] = ToFixed14(joined.v[c].n[k]);
        // The rounding half of the final shift is folded into the offset.
        const int32_t offset = matrix->Offset ? ToFixed14(matrix->Offset[c]) : 0;
        tables->offset[c] = static_cast<int32_t>(static_cast<uint32_t>(offset) + 0x2000u);
    }
    capture->tables = std::move(tables);
    return FALSE;
}

cmsPluginOptimization capturePlugin = {
    {cmsPluginMagicNumber, 2060, cmsPluginOptimizationSig, nullptr},
    CaptureTables,
};

// Pixels that reach every entry of the first tables and a spread of the
// matrix's range: every sample of one channel with the others at 0, at the
// middle and at 255, and a grid through the colour cube.
std::vector<uint8_t> ProbePixels()
{
    std::vector<uint8_t> pixels;
    for (int channel = 0; channel < 3; ++channel)
        for (const int others : {0, 128, 255})
            for (int v = 0; v < 256; ++v)
                for (int k = 0; k < 3; ++k)
                    pixels.push_back(static_cast<uint8_t>(k == channel ? v : others));
    for (int b = 0; b < 256; b += 15)
        for (int g = 0; g < 256; g += 15)
            for (int r = 0; r < 256; r += 15)
                pixels.insert(pixels.end(),
                              {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)});
    return pixels;
}

}  // namespace

MatrixShaperContext::MatrixShaperContext() : context_(cmsCreateContext(&capturePlugin, &capture_)) {}

MatrixShaperContext::~MatrixShaperContext()
{
    if (context_)
        cmsDeleteContext(static_cast<cmsContext>(context_));
}

std::unique_ptr<MatrixShaper> MatrixShaperContext::Take(void* transform)
{
    if (!capture_.tables || !transform)
        return nullptr;
    auto shaper = std::make_unique<MatrixShaper>(std::move(capture_.tables));

    static const std::vector<uint8_t> probe = ProbePixels();
    const auto count = static_cast<cmsUInt32Number>(probe.size() / 3);
    std::vector<uint8_t> expected(probe.size());
    std::vector<uint8_t> got(probe.size());
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform), probe.data(), expected.data(), count);
    for (const ShaperKernel kernel : {ShaperKernel::Plain, ShaperKernel::Vector}) {
        shaper->ToBgr(probe.data(), got.data(), count, kernel);
        if (got != expected)
            return nullptr;
    }
    return shaper;
}

}  // namespace zorvik
