#include "imaging/ZorvikProcs.h"

#include "imaging/Extended.h"
#include "imaging/ResamplePasses.h"
#include "imaging/WeightLayout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace zorvik {

// The weights are defined by x87 extended-precision arithmetic (a 64-bit
// significand, every step rounded to nearest); another precision gives other
// weights, hence other pictures. Where long double is that format the
// hardware computes them; elsewhere Extended does, in integers, six times
// slower and to the same bits.

namespace {

// The steps the tables take, for both kinds of number.
float ToFloat(const Extended& value) { return value.ToFloat(); }
int32_t RoundToInt32(const Extended& value) { return value.RoundToInt32(); }
#if LDBL_MANT_DIG == 64
using NativeReal = long double;
float ToFloat(long double value) { return static_cast<float>(value); }
long double Abs(long double value) { return std::fabs(value); }
// To nearest, ties to even: the default rounding mode. rint rounds as
// nearbyint does (it may also raise the inexact flag, which nothing reads)
// and compiles to one instruction instead of a library call.
int32_t RoundToInt32(long double value) { return static_cast<int32_t>(std::rint(value)); }
#else
using NativeReal = Extended;
#endif

template <typename Real>
Real Ratio(int64_t numerator, int64_t denominator)
{
    return Real(numerator) / Real(denominator);
}

// The filter's coefficients, each rounded once from its fraction.
template <typename Real>
struct Coefficients {
    Real sevenSixths = Ratio<Real>(7, 6);
    Real eightNinths = Ratio<Real>(8, 9);
    Real minusSevenEighteenths = -Ratio<Real>(7, 18);
    Real tenThirds = Ratio<Real>(10, 3);
    Real sixteenNinths = Ratio<Real>(16, 9);
    Real two = Real(int64_t{2});
    Real weightOne = Real(int64_t{WeightOne});
};

template <typename Real>
const Coefficients<Real>& Filter()
{
    static const Coefficients<Real> coefficients;
    return coefficients;
}

#if LDBL_MANT_DIG == 64
// The hardware's are constants, rounded the same way by the compiler.
template <>
const Coefficients<long double>& Filter()
{
    static constexpr Coefficients<long double> coefficients{
        7.0L / 6.0L, 8.0L / 9.0L, -7.0L / 18.0L, 10.0L / 3.0L, 16.0L / 9.0L, 2.0L, 65536.0L};
    return coefficients;
}
#endif

template <typename Real>
Real Mitchell(float x)
{
    const Coefficients<Real>& k = Filter<Real>();
    const Real t(x);
    if (x >= 2.0f)
        return Real(int64_t{0});
    if (x < 1.0f)
        return ((k.sevenSixths * t - k.two) * t) * t + k.eightNinths;
    return (((k.minusSevenEighteenths * t) + k.two) * t - k.tenThirds) * t + k.sixteenNinths;
}

// Enlarging never needs more than 4 entries; one spare keeps the historical
// allocation size.
constexpr int32_t EnlargeCapacity = 5;

struct WeightTableEntry {
    int32_t SourceSize;
    int32_t DestSize;
    WeightTable Table;
};

// Created before any call (constant-initialised), so that parallel callers
// cannot race on its creation.
std::mutex cacheLock;
// In order of creation; unique_ptr keeps each table at a fixed address while
// the vector grows.
std::vector<std::unique_ptr<WeightTableEntry>> cache;

// Mirrors the low edge about pixel 0 and the high edge about the edge itself,
// once. Indices still outside after that (sizes of 1 and 2) are clamped to the
// nearest edge pixel, so that every read stays inside the picture.
int32_t Reflect(int64_t j, int32_t n)
{
    if (j < 0)
        j = -j;
    else if (j >= n)
        j = 2 * static_cast<int64_t>(n) - 1 - j;
    return static_cast<int32_t>(std::clamp<int64_t>(j, 0, n - 1));
}

// To 16.16 fixed point, rounded to nearest, ties to even.
template <typename Real>
int32_t RoundWeight(const Real& weight)
{
    return RoundToInt32(weight * Filter<Real>().weightOne);
}

void Append(ContributorList& list, int32_t sourceIndex, int32_t weight)
{
    if (list.LastIndex + 1 >= list.Capacity)
        throw std::logic_error("weight table: more contributors than the list can hold");
    ++list.LastIndex;
    list.Items[list.LastIndex] = {sourceIndex, weight};
}

ContributorList NewList(int32_t capacity)
{
    ContributorList list;
    list.Capacity = capacity;
    list.Items = std::make_unique<Contributor[]>(static_cast<std::size_t>(capacity));
    return list;
}

// The windows below are bounded in 64 bits: they equal the 32-bit ones
// wherever those do not overflow (sizes up to about 46000) and stay right
// beyond.

// Destination pixel i sits on source position i * src / dst; distances are
// measured in source pixels.
template <typename Real>
WeightTable BuildEnlargeTable(int32_t src, int32_t dst)
{
    const float s = ToFloat(Ratio<Real>(src, dst));
    std::vector<ContributorList> lists(static_cast<std::size_t>(dst));
    for (int32_t i = 0; i < dst; ++i) {
        ContributorList& list = lists[static_cast<std::size_t>(i)];
        list = NewList(EnlargeCapacity);
        const float c = ToFloat(Real(int64_t{i}) * Real(s));
        const int64_t first = (int64_t{i} * src - 3 * int64_t{dst} + 1) / dst;
        const int64_t last = (int64_t{i} * src + 3 * int64_t{dst} - 1) / dst;
        for (int64_t j = first; j <= last; ++j) {
            const float x = ToFloat(Abs(Real(c) - Real(j)));
            if (x >= 2.0f)
                continue;
            Append(list, Reflect(j, src), RoundWeight(Mitchell<Real>(x)));
        }
    }
    return WeightTable(std::move(lists), src);
}

// Distances are measured in destination pixels, and the filter is stretched
// over the source by scaling its values with s.
template <typename Real>
WeightTable BuildShrinkTable(int32_t src, int32_t dst)
{
    const float s = ToFloat(Ratio<Real>(dst, src));
    const Real scale(s);
    const int32_t capacity = static_cast<int32_t>((4 * int64_t{src}) / dst + 1);
    std::vector<ContributorList> lists(static_cast<std::size_t>(dst));
    for (int32_t i = 0; i < dst; ++i) {
        ContributorList& list = lists[static_cast<std::size_t>(i)];
        list = NewList(capacity);
        const int64_t first = ((int64_t{i} - 2) * src - dst + 1) / dst;
        const int64_t last = ((int64_t{i} + 2) * src + dst - 1) / dst;
        for (int64_t j = first; j <= last; ++j) {
            const Real position = Real(j) * scale;
            const float x = ToFloat(Abs(Real(int64_t{i}) - position));
            if (x >= 2.0f)
                continue;
            Append(list, Reflect(j, src), RoundWeight(Mitchell<Real>(x) * scale));
        }
    }
    return WeightTable(std::move(lists), src);
}

template <typename Real>
WeightTable BuildTable(int32_t src, int32_t dst)
{
    if (src < 1 || dst < 1)
        throw std::invalid_argument("weight table asked for a size below 1 (" + std::to_string(src) + " to " +
                                    std::to_string(dst) + " pixels)");
    return dst >= src ? BuildEnlargeTable<Real>(src, dst) : BuildShrinkTable<Real>(src, dst);
}

}  // namespace

WeightTable::WeightTable(std::vector<ContributorList> lists, int32_t sourceSize)
    : lists_(std::move(lists)),
      layout_(std::make_unique<const WeightLayout>(LayOutWeights(lists_, sourceSize)))
{
}

WeightTable::WeightTable(WeightTable&&) noexcept = default;
WeightTable& WeightTable::operator=(WeightTable&&) noexcept = default;
WeightTable::~WeightTable() = default;

Extended MitchellFilter(float x) { return Mitchell<Extended>(x); }

WeightTable BuildPortableWeightTable(int32_t src, int32_t dst) { return BuildTable<Extended>(src, dst); }

const WeightTable& GetWeightTable(int32_t src, int32_t dst)
{
    const std::lock_guard<std::mutex> hold(cacheLock);
    for (const auto& entry : cache)
        if (entry->SourceSize == src && entry->DestSize == dst)
            return entry->Table;
    // Appended only once complete: a failed build leaves nothing behind.
    auto entry =
        std::make_unique<WeightTableEntry>(WeightTableEntry{src, dst, BuildTable<NativeReal>(src, dst)});
    cache.push_back(std::move(entry));
    return cache.back()->Table;
}

void FreeWeightTables()
{
    const std::lock_guard<std::mutex> hold(cacheLock);
    cache.clear();
    cache.shrink_to_fit();
}

std::size_t CachedWeightTableCount()
{
    const std::lock_guard<std::mutex> hold(cacheLock);
    return cache.size();
}

void ResampleBitmap(Bitmap& source, Bitmap& dest)
{
    if (source.GetPixelFormat() != PixelFormat::pf24bit)
        source.SetPixelFormat(PixelFormat::pf24bit);
    ResampleBitmap(std::as_const(source), dest);
}

void ResampleBitmap(const Bitmap& source, Bitmap& dest)
{
    if (source.GetPixelFormat() != PixelFormat::pf24bit)
        throw std::invalid_argument("ResampleBitmap: a source that is only read must have 24 bits per pixel");
    if (dest.GetPixelFormat() != PixelFormat::pf24bit)
        dest.SetPixelFormat(PixelFormat::pf24bit);
    if (source.Width() == 0 || dest.Width() == 0 || source.Height() == 0 || dest.Height() == 0)
        return;
    const WeightTable& horizontal = GetWeightTable(source.Width(), dest.Width());
    const WeightTable& vertical = GetWeightTable(source.Height(), dest.Height());
    ResampleTwoPass(source, dest, horizontal, vertical);
}

}  // namespace zorvik
