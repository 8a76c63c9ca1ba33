#include "imaging/MatrixShaper.h"

#include <lcms2.h>
#include <lcms2_plugin.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZORVIK_SHAPER_X86 1
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace zorvik {

namespace {

using Tables = MatrixShaper::Tables;

// Little CMS's 1.14 rounding of a double.
int32_t ToFixed14(double x) { return static_cast<int32_t>(std::floor(x * 16384.0 + 0.5)); }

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

// One output channel of one pixel. The sums wrap as Little CMS's 32-bit
// arithmetic does on any processor it runs on.
inline int32_t Mix(const Tables& t, int row, uint32_t r, uint32_t g, uint32_t b)
{
    const uint32_t sum = static_cast<uint32_t>(t.matrix[row][0]) * r +
                         static_cast<uint32_t>(t.matrix[row][1]) * g +
                         static_cast<uint32_t>(t.matrix[row][2]) * b + static_cast<uint32_t>(t.offset[row]);
    const int32_t value = static_cast<int32_t>(sum) >> 14;
    return value < 0 ? 0 : (value > 16384 ? 16384 : value);
}

void RunPlain(const Tables& t, const uint8_t* in, uint8_t* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, in += 3, out += 3) {
        const auto r = static_cast<uint32_t>(t.toLinear[0][in[2]]);
        const auto g = static_cast<uint32_t>(t.toLinear[1][in[1]]);
        const auto b = static_cast<uint32_t>(t.toLinear[2][in[0]]);
        const int32_t red = Mix(t, 0, r, g, b);
        const int32_t green = Mix(t, 1, r, g, b);
        const int32_t blue = Mix(t, 2, r, g, b);
        out[0] = static_cast<uint8_t>(t.toSample[2][blue]);
        out[1] = static_cast<uint8_t>(t.toSample[1][green]);
        out[2] = static_cast<uint8_t>(t.toSample[0][red]);
    }
}

#ifdef ZORVIK_SHAPER_X86

// Eight pixels: 24 bytes read as two overlapping 16-byte loads (bytes 0..15
// and 8..23), so that each 128-bit half holds four whole pixels and nothing
// past the eighth pixel is read.
__attribute__((target("avx2"))) void RunAvx2(const Tables& t, const uint8_t* in, uint8_t* out,
                                             std::size_t count)
{
    const __m256i spreadB = _mm256_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1,  //
                                             4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1, 13, -1, -1, -1);
    const __m256i spreadG = _mm256_setr_epi8(1, -1, -1, -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1,  //
                                             5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1, 14, -1, -1, -1);
    const __m256i spreadR = _mm256_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1,  //
                                             6, -1, -1, -1, 9, -1, -1, -1, 12, -1, -1, -1, 15, -1, -1, -1);
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    __m256i matrix[3][3];
    __m256i offset[3];
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 3; ++k)
            matrix[row][k] = _mm256_set1_epi32(t.matrix[row][k]);
        offset[row] = _mm256_set1_epi32(t.offset[row]);
    }
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi32(16384);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8, in += 24, out += 24) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
        const __m256i bytes = _mm256_set_m128i(high, low);
        const __m256i r = _mm256_i32gather_epi32(t.toLinear[0], _mm256_shuffle_epi8(bytes, spreadR), 4);
        const __m256i g = _mm256_i32gather_epi32(t.toLinear[1], _mm256_shuffle_epi8(bytes, spreadG), 4);
        const __m256i b = _mm256_i32gather_epi32(t.toLinear[2], _mm256_shuffle_epi8(bytes, spreadB), 4);
        __m256i sample[3];
        for (int row = 0; row < 3; ++row) {
            __m256i sum =
                _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(matrix[row][0], r),
                                                  _mm256_mullo_epi32(matrix[row][1], g)),
                                 _mm256_add_epi32(_mm256_mullo_epi32(matrix[row][2], b), offset[row]));
            sum = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(sum, 14), zero), top);
            sample[row] = _mm256_i32gather_epi32(t.toSample[row], sum, 4);
        }
        __m256i pixels = _mm256_or_si256(_mm256_or_si256(sample[2], _mm256_slli_epi32(sample[1], 8)),
                                         _mm256_slli_epi32(sample[0], 16));
        pixels = _mm256_shuffle_epi8(pixels, pack);
        // The first half's store runs four bytes into the second half's
        // pixels, which are written right after; nothing past the eighth
        // pixel is written, so `out` may be `in`.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(pixels));
        const __m128i second = _mm256_extracti128_si256(pixels, 1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 12), second);
        const auto last = static_cast<uint32_t>(_mm_extract_epi32(second, 2));
        std::memcpy(out + 20, &last, sizeof last);
    }
    RunPlain(t, in, out, count - i);
}

#endif

}  // namespace

// The tables rearranged for byte and word permutes. The first curves split
// into low and high bytes. The last curves, as they never fall, become
// thresholds (the least 1.14 value giving each sample 1..255) searched in
// eight halving steps: at the step of size s the candidate is (2j + 1) s for
// the j the steps before have reached, so step s needs only 128 / s of them.
// Where the curves allow it, two faster forms are kept beside: the matrix as
// 16-bit pairs, and the last curves as byte tables per bucket of values.
struct MatrixShaper::PermutableTables {
    alignas(64) uint8_t linearLow[3][256];   // red, green, blue in
    alignas(64) uint8_t linearHigh[3][256];  // red, green, blue in
    alignas(64) uint16_t steps[3][8][128];   // red, green, blue out; step 2^i; candidate j

    // Per output row, the coefficients of red and green as one pair of
    // words, and those of blue and of a constant 1 (the offset).
    int32_t redGreen[3];
    int32_t blueOffset[3];
    bool wordMatrix;

    // A 1.14 value v (held below 16384) falls in bucket v >> 6, or below
    // DarkEnd, where sRGB's curve rises fastest, in the finer bucket v >> 3.
    // Each bucket keeps its sample at its start and where within it the
    // sample steps up by one, each step as four times the value's place
    // within its bucket of 64 (the low byte of v << 2; 255: no step). The
    // fine buckets are stored at (d >> 3) | (d & 7) << 4, the order in which
    // the kernel finds their bits.
    alignas(64) uint8_t base[3][256];
    alignas(64) uint8_t rise[3][3][256];
    alignas(64) uint8_t darkBase[3][128];
    alignas(64) uint8_t darkRise[3][2][128];
    bool bucketCurves;
};

namespace {

constexpr int DarkEnd = 1024;
constexpr int BrightRises = 3;  // the most steps a bucket of 64 from DarkEnd on may hold
constexpr int DarkRises = 2;    // the most steps a bucket of 8 below DarkEnd may hold
constexpr uint8_t NoRise = 255;

// Fills the bucket tables of one last curve, monotone from 0 to 255; false
// when a bucket holds more steps than the kernel counts, or when the curve
// differs between 16383 and 16384 (the kernel holds values below 16384).
bool FillBuckets(const int32_t* curve, uint8_t* base, uint8_t (*rise)[256], uint8_t* darkBase,
                 uint8_t (*darkRise)[128])
{
    if (curve[16383] != curve[16384])
        return false;
    // The steps from `start` to before `start + width`, written at `at` in
    // each of `count` tables.
    const auto fill = [curve](int start, int width, int count, uint8_t* firstRise, std::size_t tableSize,
                              std::size_t at) {
        int n = 0;
        for (int v = start + 1; v < start + width; ++v)
            for (int k = curve[v - 1]; k < curve[v]; ++k) {
                if (n == count)
                    return false;
                firstRise[n++ * tableSize + at] = static_cast<uint8_t>(4 * (v & 63));
            }
        for (; n < count; ++n)
            firstRise[n * tableSize + at] = NoRise;
        return true;
    };
    for (int h = 0; h < 256; ++h) {
        base[h] = static_cast<uint8_t>(curve[64 * h]);
        if (64 * h < DarkEnd) {
            for (int k = 0; k < BrightRises; ++k)
                rise[k][h] = NoRise;
        } else if (!fill(64 * h, 64, BrightRises, &rise[0][0], 256, h)) {
            return false;
        }
    }
    for (int d = 0; d < DarkEnd / 8; ++d) {
        const int at = (d >> 3) | (d & 7) << 4;
        darkBase[at] = static_cast<uint8_t>(curve[8 * d]);
        if (!fill(8 * d, 8, DarkRises, &darkRise[0][0], 128, static_cast<std::size_t>(at)))
            return false;
    }
    return true;
}

bool FitsWord(int32_t x) { return x >= -32768 && x <= 32767; }

int32_t WordPair(int32_t low, int32_t high)
{
    return static_cast<int32_t>((static_cast<uint32_t>(high) << 16) | (static_cast<uint32_t>(low) & 0xffffu));
}

std::unique_ptr<MatrixShaper::PermutableTables> MakePermutable(const Tables& t)
{
    auto p = std::make_unique<MatrixShaper::PermutableTables>();
    bool linearFitsWord = true;
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            const int32_t linear = t.toLinear[c][v];
            if (linear < 0 || linear > 0xffff)
                return nullptr;
            linearFitsWord = linearFitsWord && FitsWord(linear);
            p->linearLow[c][v] = static_cast<uint8_t>(linear);
            p->linearHigh[c][v] = static_cast<uint8_t>(linear >> 8);
        }
    // The pairs of products of words and their sum are exact in 32 bits, and
    // the sums then wrap as the 32-bit sums of Mix do.
    p->wordMatrix = linearFitsWord;
    for (int row = 0; row < 3; ++row) {
        p->wordMatrix = p->wordMatrix && FitsWord(t.matrix[row][0]) && FitsWord(t.matrix[row][1]) &&
                        FitsWord(t.matrix[row][2]) && FitsWord(t.offset[row]);
        p->redGreen[row] = WordPair(t.matrix[row][0], t.matrix[row][1]);
        p->blueOffset[row] = WordPair(t.matrix[row][2], t.offset[row]);
    }
    p->bucketCurves = true;
    for (int o = 0; o < 3; ++o) {
        const int32_t* curve = t.toSample[o];
        // threshold[k]: the least index giving k or more; 16385, above any
        // index, when none does.
        uint16_t threshold[256] = {};
        int k = 1;
        for (int l = 0; l <= 16384; ++l) {
            if (curve[l] < 0 || curve[l] > 255 || (l > 0 && curve[l] < curve[l - 1]))
                return nullptr;
            for (; k <= curve[l]; ++k)
                threshold[k] = static_cast<uint16_t>(l);
        }
        for (; k <= 255; ++k)
            threshold[k] = 16385;
        for (int i = 0; i < 8; ++i) {
            const int step = 1 << i;
            for (int j = 0; j < 128; ++j)
                p->steps[o][i][j] = (2 * j + 1) * step <= 255 ? threshold[(2 * j + 1) * step] : 16385;
        }
        p->bucketCurves =
            p->bucketCurves && FillBuckets(curve, p->base[o], p->rise[o], p->darkBase[o], p->darkRise[o]);
    }
    return p;
}

#ifdef ZORVIK_SHAPER_X86

#define ZORVIK_SHAPER_VBMI "avx2,avx512f,avx512bw,avx512vbmi"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// table[index] for 64 byte indices into a 256-byte table; `upper` holds
// the indices' top bits.
__attribute__((target(ZORVIK_SHAPER_VBMI))) inline __m512i Lookup256(const uint8_t* table, __m512i index,
                                                                     __mmask64 upper)
{
    const __m512i* t = reinterpret_cast<const __m512i*>(table);
    const __m512i low = _mm512_permutex2var_epi8(_mm512_load_si512(t), index, _mm512_load_si512(t + 1));
    const __m512i high = _mm512_permutex2var_epi8(_mm512_load_si512(t + 2), index, _mm512_load_si512(t + 3));
    return _mm512_mask_blend_epi8(upper, low, high);
}

__attribute__((target(ZORVIK_SHAPER_VBMI))) inline __m512i Lookup256(const uint8_t* table, __m512i index)
{
    return Lookup256(table, index, _mm512_movepi8_mask(index));
}

// table[index & 127] for 64 byte indices into a 128-byte table.
__attribute__((target(ZORVIK_SHAPER_VBMI))) inline __m512i Lookup128(const uint8_t* table, __m512i index)
{
    const __m512i* t = reinterpret_cast<const __m512i*>(table);
    return _mm512_permutex2var_epi8(_mm512_load_si512(t), index, _mm512_load_si512(t + 1));
}

__attribute__((target(ZORVIK_SHAPER_VBMI))) inline __m512i StepTable(const uint16_t (*steps)[128], int i,
                                                                     int part)
{
    return _mm512_load_si512(reinterpret_cast<const __m512i*>(steps[i]) + part);
}

// The sample for 32 1.14 values (words): the count of thresholds at or
// below each, found in eight halving steps.
__attribute__((target(ZORVIK_SHAPER_VBMI))) inline __m512i Search(const uint16_t (*steps)[128], __m512i value)
{
    __m512i found = _mm512_maskz_mov_epi16(
        _mm512_cmple_epu16_mask(_mm512_set1_epi16(static_cast<short>(steps[7][0])), value),
        _mm512_set1_epi16(128));
    for (int i = 6; i >= 2; --i) {
        const __m512i candidate =
            _mm512_permutexvar_epi16(_mm512_srli_epi16(found, i + 1), StepTable(steps, i, 0));
        found = _mm512_mask_add_epi16(found, _mm512_cmple_epu16_mask(candidate, value), found,
                                      _mm512_set1_epi16(static_cast<short>(1 << i)));
    }
    const __m512i two = _mm512_permutex2var_epi16(StepTable(steps, 1, 0), _mm512_srli_epi16(found, 2),
                                                  StepTable(steps, 1, 1));
    found = _mm512_mask_add_epi16(found, _mm512_cmple_epu16_mask(two, value), found, _mm512_set1_epi16(2));
    const __m512i j = _mm512_srli_epi16(found, 1);
    const __m512i oneLow = _mm512_permutex2var_epi16(StepTable(steps, 0, 0), j, StepTable(steps, 0, 1));
    const __m512i oneHigh = _mm512_permutex2var_epi16(StepTable(steps, 0, 2), j, StepTable(steps, 0, 3));
    const __m512i one =
        _mm512_mask_blend_epi16(_mm512_test_epi16_mask(j, _mm512_set1_epi16(64)), oneLow, oneHigh);
    return _mm512_mask_add_epi16(found, _mm512_cmple_epu16_mask(one, value), found, _mm512_set1_epi16(1));
}

// Byte indices that pull plane `channel` (0 blue, 1 green, 2 red) out of
// 192 bytes of pixels, and put three planes back: byte j of the pixels is
// byte j / 3 of plane j % 3. And those that take the low and the high bytes
// of two vectors of words packed from the matrix's sums back to the order
// of the planes: pixel 16 l + k is word 8 l + k % 8 of the first vector
// (k < 8) or of the second.
struct Interleave {
    alignas(64) uint8_t plane[3][64];
    alignas(64) uint8_t pixels[3][64];
    alignas(64) uint8_t wordLow[64];
    alignas(64) uint8_t wordHigh[64];
    uint64_t fromThird[3];  // plane bytes that come from the third 64 bytes
    uint64_t redBytes[3];   // pixel bytes that come from the red plane
    Interleave()
    {
        for (int c = 0; c < 3; ++c) {
            fromThird[c] = 0;
            redBytes[c] = 0;
            for (int k = 0; k < 64; ++k) {
                const int at = 3 * k + c;
                plane[c][k] = static_cast<uint8_t>(at & 127);
                if (at >= 128)
                    fromThird[c] |= uint64_t{1} << k;
                const int j = 64 * c + k;
                pixels[c][k] = static_cast<uint8_t>(j / 3 + (j % 3 == 1 ? 64 : 0));
                if (j % 3 == 2)
                    redBytes[c] |= uint64_t{1} << k;
            }
        }
        for (int p = 0; p < 64; ++p) {
            const int k = p % 16;
            const int word = 8 * (p / 16) + k % 8;
            wordLow[p] = static_cast<uint8_t>((k < 8 ? 0 : 64) + 2 * word);
            wordHigh[p] = static_cast<uint8_t>(wordLow[p] + 1);
        }
    }
};

// The samples of 64 1.14 values below 16384, held as two vectors of words
// in the order of Interleave::wordLow, from the bucket tables of curve `o`.
__attribute__((target(ZORVIK_SHAPER_VBMI))) inline __m512i ReadBuckets(
    const MatrixShaper::PermutableTables& p, int o, const Interleave& order, __m512i words0, __m512i words1)
{
    // Shifted left by two, a value's high byte is its bucket and its low
    // byte four times its place in the bucket.
    const __m512i shifted0 = _mm512_slli_epi16(words0, 2);
    const __m512i shifted1 = _mm512_slli_epi16(words1, 2);
    const __m512i bucket = _mm512_permutex2var_epi8(shifted0, _mm512_load_si512(order.wordHigh), shifted1);
    const __m512i place = _mm512_permutex2var_epi8(shifted0, _mm512_load_si512(order.wordLow), shifted1);
    // Below DarkEnd the bucket is v >> 6 (bits 0..3) and the place holds
    // bits 3..5 of v in its bits 5..7, moved here to bits 4..6.
    const __m512i darkBucket =
        _mm512_ternarylogic_epi32(bucket, _mm512_srli_epi16(place, 1), _mm512_set1_epi8(0x70), 0xf8);
    const __mmask64 upper = _mm512_movepi8_mask(bucket);
    const __mmask64 dark = _mm512_cmplt_epu8_mask(bucket, _mm512_set1_epi8(DarkEnd >> 6));
    __m512i sample = _mm512_mask_blend_epi8(dark, Lookup256(p.base[o], bucket, upper),
                                            Lookup128(p.darkBase[o], darkBucket));
#pragma GCC unroll 4
    for (int k = 0; k < BrightRises; ++k) {
        __m512i rise = Lookup256(p.rise[o][k], bucket, upper);
        if (k < DarkRises)
            rise = _mm512_mask_blend_epi8(dark, rise, Lookup128(p.darkRise[o][k], darkBucket));
        sample =
            _mm512_mask_sub_epi8(sample, _mm512_cmpge_epu8_mask(place, rise), sample, _mm512_set1_epi8(-1));
    }
    return sample;
}

// Words of `a` and `b` in turn: the low four of each 128-bit lane, or the
// high four.
__attribute__((target(ZORVIK_SHAPER_VBMI))) inline __m512i UnpackWords(__m512i a, __m512i b, int high)
{
    return high ? _mm512_unpackhi_epi16(a, b) : _mm512_unpacklo_epi16(a, b);
}

template <bool WordMatrix, bool BucketCurves>
__attribute__((target(ZORVIK_SHAPER_VBMI))) void RunAvx512Vbmi(const Tables& t,
                                                               const MatrixShaper::PermutableTables& p,
                                                               const uint8_t* in, uint8_t* out,
                                                               std::size_t count)
{
    static const Interleave order;
    __m512i matrix[3][3];
    __m512i offset[3];
    __m512i redGreen[3];
    __m512i blueOffset[3];
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 3; ++k)
            matrix[row][k] = _mm512_set1_epi32(t.matrix[row][k]);
        offset[row] = _mm512_set1_epi32(t.offset[row]);
        redGreen[row] = _mm512_set1_epi32(p.redGreen[row]);
        blueOffset[row] = _mm512_set1_epi32(p.blueOffset[row]);
    }
    const __m512i zero = _mm512_setzero_si512();
    const __m512i one = _mm512_set1_epi16(1);
    // The bucket tables hold values below 16384 (16383 and 16384 give the
    // same sample there).
    const __m512i top = _mm512_set1_epi16(BucketCurves ? 16383 : 16384);
    // The loops over channels and rows below are unrolled: the table
    // addresses become constants and the three rows' work, independent,
    // interleaves (GCC would otherwise keep them as loops).
    std::size_t i = 0;
    for (; i + 64 <= count; i += 64, in += 192, out += 192) {
        const __m512i first = _mm512_loadu_si512(in);
        const __m512i second = _mm512_loadu_si512(in + 64);
        const __m512i third = _mm512_loadu_si512(in + 128);
        // Linear values of each input channel (0 red, 1 green, 2 blue) as
        // two vectors of 32 words; the unpacks shuffle pixels within 128-bit
        // lanes, and the packs below put them back.
        __m512i words[3][2];
#pragma GCC unroll 4
        for (int c = 0; c < 3; ++c) {
            const int planeIndex = 2 - c;  // blue, green, red in memory
            const __m512i index = _mm512_load_si512(order.plane[planeIndex]);
            const __m512i plane = _mm512_mask_permutexvar_epi8(_mm512_permutex2var_epi8(first, index, second),
                                                               order.fromThird[planeIndex], index, third);
            const __m512i low = Lookup256(p.linearLow[c], plane);
            const __m512i high = Lookup256(p.linearHigh[c], plane);
            words[c][0] = _mm512_unpacklo_epi8(low, high);
            words[c][1] = _mm512_unpackhi_epi8(low, high);
        }
        // Each input channel as four vectors of 16 double words, or, for
        // the products of words, red with green and blue with 1 in pairs.
        __m512i linear[3][4];
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            if (WordMatrix) {
                linear[0][q] = UnpackWords(words[0][q / 2], words[1][q / 2], q % 2);
                linear[2][q] = UnpackWords(words[2][q / 2], one, q % 2);
            } else {
                for (int c = 0; c < 3; ++c)
                    linear[c][q] = UnpackWords(words[c][q / 2], zero, q % 2);
            }
        }
        __m512i planes[3];
#pragma GCC unroll 4
        for (int row = 0; row < 3; ++row) {
            __m512i mixed[4];
#pragma GCC unroll 4
            for (int q = 0; q < 4; ++q) {
                const __m512i sum =
                    WordMatrix
                        ? _mm512_add_epi32(_mm512_madd_epi16(linear[0][q], redGreen[row]),
                                           _mm512_madd_epi16(linear[2][q], blueOffset[row]))
                        : _mm512_add_epi32(_mm512_add_epi32(_mm512_mullo_epi32(matrix[row][0], linear[0][q]),
                                                            _mm512_mullo_epi32(matrix[row][1], linear[1][q])),
                                           _mm512_add_epi32(_mm512_mullo_epi32(matrix[row][2], linear[2][q]),
                                                            offset[row]));
                mixed[q] = _mm512_srai_epi32(sum, 14);
            }
            // The packs clip below 0; the minimum above.
            const __m512i words0 = _mm512_min_epu16(_mm512_packus_epi32(mixed[0], mixed[1]), top);
            const __m512i words1 = _mm512_min_epu16(_mm512_packus_epi32(mixed[2], mixed[3]), top);
            planes[row] = BucketCurves ? ReadBuckets(p, row, order, words0, words1)
                                       : _mm512_packus_epi16(Search(p.steps[row], words0),
                                                             Search(p.steps[row], words1));
        }
        // planes: 0 red, 1 green, 2 blue; pixels are blue, green, red.
#pragma GCC unroll 4
        for (int c = 0; c < 3; ++c) {
            const __m512i index = _mm512_load_si512(order.pixels[c]);
            const __m512i blueGreen = _mm512_permutex2var_epi8(planes[2], index, planes[1]);
            _mm512_storeu_si512(out + 64 * c,
                                _mm512_mask_permutexvar_epi8(blueGreen, order.redBytes[c], index, planes[0]));
        }
    }
    // The last pixels of the row go through one more step in a buffer of
    // 64, which reads and writes nothing outside them.
    if (const std::size_t rest = count - i; rest > 0) {
        alignas(64) uint8_t pixels[192] = {};
        std::memcpy(pixels, in, 3 * rest);
        RunAvx512Vbmi<WordMatrix, BucketCurves>(t, p, pixels, pixels, 64);
        std::memcpy(out, pixels, 3 * rest);
    }
}

#pragma GCC diagnostic pop

#endif

ShaperKernel Widest()
{
    static const ShaperKernel widest = ShaperKernelRuns(ShaperKernel::Avx512Vbmi) ? ShaperKernel::Avx512Vbmi
                                       : ShaperKernelRuns(ShaperKernel::Avx2)     ? ShaperKernel::Avx2
                                                                                  : ShaperKernel::Plain;
    return widest;
}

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

MatrixShaper::MatrixShaper(std::unique_ptr<Tables> tables)
    : tables_(std::move(tables)), permutable_(MakePermutable(*tables_))
{
}

MatrixShaper::~MatrixShaper() = default;

MatrixShaper::VbmiPaths MatrixShaper::Paths() const
{
    if (!permutable_)
        return {};
    return {permutable_->wordMatrix, permutable_->bucketCurves};
}

bool ShaperKernelRuns(ShaperKernel kernel)
{
    switch (kernel) {
    case ShaperKernel::Best:
    case ShaperKernel::Plain: return true;
#ifdef ZORVIK_SHAPER_X86
    case ShaperKernel::Avx2: return __builtin_cpu_supports("avx2");
    case ShaperKernel::Avx512Vbmi:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
#endif
    default: return false;
    }
}

void MatrixShaper::ToBgr(const uint8_t* in, uint8_t* out, std::size_t count, ShaperKernel kernel) const
{
    if (kernel == ShaperKernel::Best)
        kernel = Widest();
    else if (!ShaperKernelRuns(kernel))
        throw std::invalid_argument("This processor cannot run the chosen colour kernel");
    switch (kernel) {
#ifdef ZORVIK_SHAPER_X86
    case ShaperKernel::Avx512Vbmi:
        if (permutable_ && permutable_->wordMatrix && permutable_->bucketCurves)
            RunAvx512Vbmi<true, true>(*tables_, *permutable_, in, out, count);
        else if (permutable_ && permutable_->bucketCurves)
            RunAvx512Vbmi<false, true>(*tables_, *permutable_, in, out, count);
        else if (permutable_ && permutable_->wordMatrix)
            RunAvx512Vbmi<true, false>(*tables_, *permutable_, in, out, count);
        else if (permutable_)
            RunAvx512Vbmi<false, false>(*tables_, *permutable_, in, out, count);
        else
            RunAvx2(*tables_, in, out, count);
        break;
    case ShaperKernel::Avx2: RunAvx2(*tables_, in, out, count); break;
#endif
    default: RunPlain(*tables_, in, out, count); break;
    }
}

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
    for (const ShaperKernel kernel : {ShaperKernel::Plain, ShaperKernel::Best}) {
        shaper->ToBgr(probe.data(), got.data(), count, kernel);
        if (got != expected)
            return nullptr;
    }
    return shaper;
}

}  // namespace zorvik
