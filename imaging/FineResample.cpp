/*
 * Resizes 24-bit bitmaps with a filter evaluated in double precision and then turned into integer
 * weights, one table per axis. For each destination pixel, ExactTaps collects the source pixels
 * under the filter and FixedList rounds their weights; the lists form the WeightTable that
 * ResampleTwoPass applies. Tables for the default filter stay in a cache shared under one mutex,
 * while a caller that names a filter gets tables built for that call. Both entry points deal with
 * formats and empty sides before computing ratios, which divide by the destination size.
 */
#include "imaging/FineResample.h"

#include "imaging/ResamplePasses.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zorvik {
namespace {

double Sinc(double x)
{
    // The limit at 0, where the quotient below would be 0 / 0.
    if (x == 0.0)
        return 1.0;
    const double t = std::numbers::pi * x;
    return std::sin(t) / t;
}

// The cubics of Mitchell and Netravali for (B, C), at |x| < 2.
double Cubic(double x, double b, double c)
{
    if (x < 1.0)
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
    return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x + (8 * b + 24 * c)) /
           6;
}

// Weights of one list in double precision, before they are made fixed point.
struct Tap {
    int32_t source;
    double weight;
};

// The taps of destination pixel i, each source pixel once, in ascending
// order.
std::vector<Tap> ExactTaps(int32_t src, double ratio, int32_t i, FineFilter filter)
{
    const double widen = std::max(1.0, ratio);
    // Halving 4 pixels to 2 (ratio 2) puts pixel 0 at 0.5 * 2 - 0.5 = 0.5, midway between source
    // pixels 0 and 1. Lanczos3 then reaches 6 source pixels to each side, so j runs from -6 to 7.
    const double centre = (i + 0.5) * ratio - 0.5;
    const double reach = FineFilterSupport(filter) * widen;
    const auto first = static_cast<int64_t>(std::floor(centre - reach));
    const auto last = static_cast<int64_t>(std::ceil(centre + reach));
    std::vector<Tap> taps;
    for (int64_t j = first; j <= last; ++j) {
        const double x = std::abs(static_cast<double>(j) - centre) / widen;
        // Rounding the range outwards can take in pixels beyond the filter: in the example above,
        // j = -6 lies at 6.5 / 2 = 3.25 and is skipped.
        if (x >= FineFilterSupport(filter))
            continue;
        const double weight = FineFilterValue(filter, x);
        // Since j ascends, positions clamped to the same edge pixel come one after another, so
        // comparing with the last tap is enough to merge them. In that example j = -5 to 0 all
        // become source 0.
        const auto source = static_cast<int32_t>(std::clamp<int64_t>(j, 0, src - 1));
        if (!taps.empty() && taps.back().source == source)
            taps.back().weight += weight;
        else
            taps.push_back({source, weight});
    }
    return taps;
}

// The list of one destination pixel in 16.16, summing to WeightOne.
ContributorList FixedList(const std::vector<Tap>& taps)
{
    // Samples of the filter seldom add up to exactly 1, so each weight is divided by their sum.
    double sum = 0;
    for (const Tap& tap : taps)
        sum += tap.weight;
    std::vector<Contributor> fixed;
    fixed.reserve(taps.size());
    int64_t total = 0;
    for (const Tap& tap : taps) {
        const auto weight = static_cast<int32_t>(std::lround(tap.weight / sum * WeightOne));
        fixed.push_back({tap.source, weight});
        total += weight;
    }
    const auto largest =
        std::max_element(fixed.begin(), fixed.end(),
                         [](const Contributor& a, const Contributor& b) { return a.Weight < b.Weight; });
    // Rounding each weight alone can miss the total: three equal taps get 21845 each, 65535
    // together, and the missing 1 goes to the first of them. The largest weight is the one that
    // changes least in proportion.
    largest->Weight += static_cast<int32_t>(WeightOne - total);
    // Zeros at the ends only cost time; inside they keep the taps neighbours.
    auto begin = fixed.begin();
    auto end = fixed.end();
    // Neither loop needs a bounds check: the weights sum to WeightOne, so at least one of them is
    // not zero.
    while (begin->Weight == 0)
        ++begin;
    while ((end - 1)->Weight == 0)
        --end;
    ContributorList list;
    list.Capacity = static_cast<int32_t>(end - begin);
    list.LastIndex = list.Capacity - 1;
    list.Items = std::make_unique<Contributor[]>(static_cast<std::size_t>(list.Capacity));
    std::copy(begin, end, list.Items.get());
    return list;
}

// One cached table with the sizes and ratio that identify it. Entries are held by pointer, so a
// table stays at its address when the cache vector grows and references already handed out remain
// valid.
struct FineEntry {
    int32_t src;
    int32_t dst;
    double ratio;
    WeightTable table;
};

// Guards fineCache, for lookups as well as changes.
std::mutex fineLock;
std::vector<std::unique_ptr<FineEntry>> fineCache;

void CheckSides(const Bitmap& source, Bitmap& dest)
{
    if (source.GetPixelFormat() != PixelFormat::pf24bit)
        throw std::invalid_argument("ResampleBitmapFine: the source must have 24 bits per pixel");
    if (dest.GetPixelFormat() != PixelFormat::pf24bit)
        dest.SetPixelFormat(PixelFormat::pf24bit);
}

bool Empty(const Bitmap& source, const Bitmap& dest)
{
    return source.Width() == 0 || dest.Width() == 0 || source.Height() == 0 || dest.Height() == 0;
}

}  // namespace

double FineFilterValue(FineFilter filter, double x)
{
    x = std::abs(x);
    if (x >= FineFilterSupport(filter))
        return 0.0;
    switch (filter) {
    case FineFilter::Lanczos3: return Sinc(x) * Sinc(x / 3);
    case FineFilter::Lanczos2: return Sinc(x) * Sinc(x / 2);
    case FineFilter::Mitchell: return Cubic(x, 1.0 / 3, 1.0 / 3);
    case FineFilter::CatmullRom: return Cubic(x, 0.0, 0.5);
    }
    // Reached only by a value that is none of the enumerators.
    return 0.0;
}

double FineFilterSupport(FineFilter filter) { return filter == FineFilter::Lanczos3 ? 3.0 : 2.0; }

WeightTable BuildFineWeightTable(int32_t src, int32_t dst, FineFilter filter)
{
    return BuildFineWeightTable(src, dst, filter, static_cast<double>(src) / dst);
}

WeightTable BuildFineWeightTable(int32_t src, int32_t dst, FineFilter filter, double ratio)
{
    if (src < 1 || dst < 1)
        throw std::invalid_argument("fine weight table asked for a size below 1 (" + std::to_string(src) +
                                    " to " + std::to_string(dst) + " pixels)");
    std::vector<ContributorList> lists;
    lists.reserve(static_cast<std::size_t>(dst));
    for (int32_t i = 0; i < dst; ++i)
        lists.push_back(FixedList(ExactTaps(src, ratio, i, filter)));
    return WeightTable(std::move(lists), src);
}

const WeightTable& GetFineWeightTable(int32_t src, int32_t dst)
{
    return GetFineWeightTable(src, dst, static_cast<double>(src) / dst);
}

const WeightTable& GetFineWeightTable(int32_t src, int32_t dst, double ratio)
{
    // Held while a missing table is built too, so threads asking for the same one at once build it
    // once; requests for other tables wait meanwhile.
    const std::lock_guard<std::mutex> hold(fineLock);
    for (const auto& entry : fineCache)
        if (entry->src == src && entry->dst == dst && entry->ratio == ratio)
            return entry->table;
    fineCache.push_back(std::make_unique<FineEntry>(
        FineEntry{src, dst, ratio, BuildFineWeightTable(src, dst, FineDefaultFilter, ratio)}));
    return fineCache.back()->table;
}

FineRatios FineAxisRatios(int32_t srcWidth, int32_t srcHeight, int32_t dstWidth, int32_t dstHeight)
{
    const double across = static_cast<double>(srcWidth) / dstWidth;
    const double down = static_cast<double>(srcHeight) / dstHeight;
    // A side that the cut (or the copy's rounding) shortened by less than a
    // source pixel takes the other side's scale, which is the picture's.
    const double shared = std::max(across, down);
    // Cutting 1028 x 1370 to 480 x 640 gives ratios 2.1417 and 2.1406; the larger one times 640 is
    // 1370.67, within a pixel of 1370, so both axes use it. For 1000 x 500 to 100 x 100 the ratios
    // are 10 and 5, and 10 * 100 is far from 500, so each axis keeps its own.
    const auto near = [shared](int32_t src, int32_t dst) { return std::abs(shared * dst - src) < 1.0; };
    if (near(srcWidth, dstWidth) && near(srcHeight, dstHeight))
        return {shared, shared};
    return {across, down};
}

void FreeFineWeightTables()
{
    // The lock covers only the cache itself: references returned by GetFineWeightTable dangle
    // after this, so no resize may still be using one.
    const std::lock_guard<std::mutex> hold(fineLock);
    fineCache.clear();
    fineCache.shrink_to_fit();
}

void ResampleBitmapFine(const Bitmap& source, Bitmap& dest)
{
    // Runs before the test for empty sides, so dest becomes 24-bit even when there is nothing to
    // resize.
    CheckSides(source, dest);
    if (Empty(source, dest))
        return;
    const FineRatios ratios = FineAxisRatios(source.Width(), source.Height(), dest.Width(), dest.Height());
    ResampleTwoPass(source, dest, GetFineWeightTable(source.Width(), dest.Width(), ratios.across),
                    GetFineWeightTable(source.Height(), dest.Height(), ratios.down), PassRounding::ToNearest);
}

void ResampleBitmapFine(const Bitmap& source, Bitmap& dest, FineFilter filter)
{
    CheckSides(source, dest);
    if (Empty(source, dest))
        return;
    const FineRatios ratios = FineAxisRatios(source.Width(), source.Height(), dest.Width(), dest.Height());
    ResampleTwoPass(source, dest, BuildFineWeightTable(source.Width(), dest.Width(), filter, ratios.across),
                    BuildFineWeightTable(source.Height(), dest.Height(), filter, ratios.down),
                    PassRounding::ToNearest);
}

}  // namespace zorvik
