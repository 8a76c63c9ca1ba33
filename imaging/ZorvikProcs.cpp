#include "imaging/ZorvikProcs.h"

#include "imaging/ResamplePasses.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace zorvik {

// The weights are defined by x87 extended-precision arithmetic; another
// precision gives other weights, hence other pictures.
// The vector kernels' own tests on other processors (tests/arm64) only need
// tables both their paths share, not these exact weights.
#ifndef ZORVIK_ANY_LONG_DOUBLE
static_assert(std::numeric_limits<long double>::digits == 64, "long double must have a 64-bit significand");
#endif

namespace {

constexpr long double SevenSixths = 7.0L / 6.0L;
constexpr long double EightNinths = 8.0L / 9.0L;
constexpr long double MinusSevenEighteenths = -7.0L / 18.0L;
constexpr long double TenThirds = 10.0L / 3.0L;
constexpr long double SixteenNinths = 16.0L / 9.0L;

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

int32_t RoundWeight(long double weight)
{
    // The default rounding mode: to nearest, ties to even. rint rounds as
    // nearbyint does (it may also raise the inexact flag, which nothing
    // reads) and compiles to one instruction instead of a library call.
    return static_cast<int32_t>(std::rint(weight));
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
WeightTable BuildEnlargeTable(int32_t src, int32_t dst)
{
    const float s = static_cast<float>(static_cast<long double>(src) / static_cast<long double>(dst));
    WeightTable table(static_cast<std::size_t>(dst));
    for (int32_t i = 0; i < dst; ++i) {
        ContributorList& list = table[static_cast<std::size_t>(i)];
        list = NewList(EnlargeCapacity);
        const float c = static_cast<float>(static_cast<long double>(i) * s);
        const int64_t first = (int64_t{i} * src - 3 * int64_t{dst} + 1) / dst;
        const int64_t last = (int64_t{i} * src + 3 * int64_t{dst} - 1) / dst;
        for (int64_t j = first; j <= last; ++j) {
            const float x =
                static_cast<float>(std::fabs(static_cast<long double>(c) - static_cast<long double>(j)));
            if (x >= 2.0f)
                continue;
            Append(list, Reflect(j, src), RoundWeight(MitchellFilter(x) * 65536.0L));
        }
    }
    return table;
}

// Distances are measured in destination pixels, and the filter is stretched
// over the source by scaling its values with s.
WeightTable BuildShrinkTable(int32_t src, int32_t dst)
{
    const float s = static_cast<float>(static_cast<long double>(dst) / static_cast<long double>(src));
    const int32_t capacity = static_cast<int32_t>((4 * int64_t{src}) / dst + 1);
    WeightTable table(static_cast<std::size_t>(dst));
    for (int32_t i = 0; i < dst; ++i) {
        ContributorList& list = table[static_cast<std::size_t>(i)];
        list = NewList(capacity);
        const int64_t first = ((int64_t{i} - 2) * src - dst + 1) / dst;
        const int64_t last = ((int64_t{i} + 2) * src + dst - 1) / dst;
        for (int64_t j = first; j <= last; ++j) {
            const long double position = static_cast<long double>(j) * static_cast<long double>(s);
            const float x = static_cast<float>(std::fabs(static_cast<long double>(i) - position));
            if (x >= 2.0f)
                continue;
            const long double scaled = MitchellFilter(x) * static_cast<long double>(s);
            Append(list, Reflect(j, src), RoundWeight(scaled * 65536.0L));
        }
    }
    return table;
}

WeightTable BuildTable(int32_t src, int32_t dst)
{
    if (src < 1 || dst < 1)
        throw std::invalid_argument("weight table asked for a size below 1 (" + std::to_string(src) + " to " +
                                    std::to_string(dst) + " pixels)");
    return dst >= src ? BuildEnlargeTable(src, dst) : BuildShrinkTable(src, dst);
}

}  // namespace

long double MitchellFilter(float x)
{
    const long double t = x;
    if (x >= 2.0f)
        return 0.0L;
    if (x < 1.0f)
        return ((SevenSixths * t - 2.0L) * t) * t + EightNinths;
    return (((MinusSevenEighteenths * t) + 2.0L) * t - TenThirds) * t + SixteenNinths;
}

const WeightTable& GetWeightTable(int32_t src, int32_t dst)
{
    const std::lock_guard<std::mutex> hold(cacheLock);
    for (const auto& entry : cache)
        if (entry->SourceSize == src && entry->DestSize == dst)
            return entry->Table;
    // Appended only once complete: a failed build leaves nothing behind.
    auto entry = std::make_unique<WeightTableEntry>(WeightTableEntry{src, dst, BuildTable(src, dst)});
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
