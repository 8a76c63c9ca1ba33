#include "imaging/WeightLayout.h"

#include <cstdlib>
#include <limits>

namespace zorvik {
namespace {

// Below this sum of |weights| of one list, no partial sum of 8-bit pixels
// times weights leaves 32 bits (see the top of the header).
constexpr int64_t WeightSumBound = std::numeric_limits<int32_t>::max() / 255;

bool FitsInt16(int64_t value)
{
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

// The two 16-bit halves of a weight outside the 16-bit range; false when
// they do not fit either.
bool SplitWeight(int32_t weight, int16_t& first, int16_t& second)
{
    const int32_t high = weight >> 1;
    const int32_t low = weight - high;
    if (!FitsInt16(high) || !FitsInt16(low))
        return false;
    first = static_cast<int16_t>(high);
    second = static_cast<int16_t>(low);
    return true;
}

bool VectorUsable(std::span<const ContributorList> lists)
{
    for (const ContributorList& list : lists) {
        int64_t sum = 0;
        for (const Contributor& item : list.Contributors()) {
            int16_t a = 0, b = 0;
            if (!SplitWeight(item.Weight, a, b))
                return false;
            sum += std::abs(int64_t{item.Weight});
        }
        if (sum >= WeightSumBound)
            return false;
    }
    return true;
}

int LongestList(std::span<const ContributorList> lists)
{
    int count = 1;
    for (const ContributorList& list : lists)
        count = std::max(count, static_cast<int>(list.Contributors().size()));
    return count;
}

PlainTaps LayOutPlain(std::span<const ContributorList> lists)
{
    PlainTaps taps;
    taps.count = LongestList(lists);
    const std::size_t size = lists.size() * static_cast<std::size_t>(taps.count);
    taps.offsets.assign(size, 0);
    taps.weights.assign(size, 0);
    std::size_t at = 0;
    for (const ContributorList& list : lists) {
        std::size_t tap = at;
        for (const Contributor& item : list.Contributors()) {
            taps.offsets[tap] = 3 * item.SourceIndex;
            taps.weights[tap] = item.Weight;
            ++tap;
        }
        at += static_cast<std::size_t>(taps.count);
    }
    return taps;
}

// For lists that VectorUsable accepts.
VectorTaps LayOutVector(std::span<const ContributorList> lists, int32_t sourceWidth)
{
    VectorTaps taps;
    for (const ContributorList& list : lists)
        for (const Contributor& item : list.Contributors())
            taps.wide = taps.wide || !FitsInt16(item.Weight);
    const int perStep = taps.wide ? 2 : 4;
    taps.steps = (LongestList(lists) + perStep - 1) / perStep;
    taps.stride = 3 * perStep;
    taps.windowBytes = taps.stride * (taps.steps - 1) + 16;
    taps.tapSlots = taps.steps * perStep;
    const std::size_t columns = lists.size();
    taps.start.assign(columns, -1);
    taps.gather.assign(columns * static_cast<std::size_t>(taps.tapSlots), -1);
    taps.weights.assign(columns * static_cast<std::size_t>(taps.steps) * 16, 0);
    for (std::size_t x = 0; x < columns; ++x) {
        const auto items = lists[x].Contributors();
        const int n = static_cast<int>(items.size());
        bool neighbours = n > 0;
        for (int t = 0; t < n; ++t) {
            taps.gather[x * taps.tapSlots + t] = 3 * items[t].SourceIndex;
            neighbours = neighbours && items[t].SourceIndex == items[0].SourceIndex + t;
        }
        if (neighbours && 3 * items[0].SourceIndex + taps.windowBytes <= 3 * sourceWidth)
            taps.start[x] = 3 * items[0].SourceIndex;
        auto weight = [&](int t) { return t < n ? items[t].Weight : 0; };
        int16_t* w = taps.weights.data() + x * taps.steps * 16;
        for (int step = 0; step < taps.steps; ++step)
            for (int half = 0; half < 2; ++half) {
                int16_t first = 0, second = 0;
                if (taps.wide) {
                    SplitWeight(weight(2 * step + half), first, second);
                } else {
                    first = static_cast<int16_t>(weight(4 * step + 2 * half));
                    second = static_cast<int16_t>(weight(4 * step + 2 * half + 1));
                }
                int16_t* lanes = w + 16 * step + 8 * half;
                for (int c = 0; c < 3; ++c)
                    lanes[2 * c] = first, lanes[2 * c + 1] = second;
            }
    }
    return taps;
}

int32_t PackWeights(int16_t first, int16_t second)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(first)) |
                                (static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16));
}

// The pairs of one list (for lists that VectorUsable accepts), in order:
// neighbours whose weights fit 16 bits share a pair, any other tap has one
// of its own.
void AppendPairs(std::span<const Contributor> items, std::vector<TapPair>& pairs)
{
    const int32_t n = static_cast<int32_t>(items.size());
    int32_t c = 0;
    while (c < n) {
        const int32_t weight = items[c].Weight;
        if (!FitsInt16(weight)) {
            int16_t a = 0, b = 0;
            SplitWeight(weight, a, b);
            pairs.push_back({c, c, PackWeights(a, b)});
            ++c;
        } else if (c + 1 < n && FitsInt16(items[c + 1].Weight)) {
            pairs.push_back(
                {c, c + 1,
                 PackWeights(static_cast<int16_t>(weight), static_cast<int16_t>(items[c + 1].Weight))});
            c += 2;
        } else {
            pairs.push_back({c, c, PackWeights(static_cast<int16_t>(weight), 0)});
            ++c;
        }
    }
}

RowTaps LayOutRows(std::span<const ContributorList> lists, bool withPairs)
{
    RowTaps rows;
    rows.begin.reserve(lists.size() + 1);
    rows.begin.push_back(0);
    if (withPairs)
        rows.pairBegin.push_back(0);
    int spread = 0;
    for (const ContributorList& list : lists) {
        const auto items = list.Contributors();
        for (const Contributor& item : items) {
            rows.sourceRows.push_back(item.SourceIndex);
            rows.weights.push_back(item.Weight);
        }
        rows.begin.push_back(static_cast<int32_t>(rows.sourceRows.size()));
        if (withPairs) {
            AppendPairs(items, rows.pairs);
            rows.pairBegin.push_back(static_cast<int32_t>(rows.pairs.size()));
        }
        if (!items.empty()) {
            const auto [low, high] = std::minmax_element(
                items.begin(), items.end(),
                [](const Contributor& a, const Contributor& b) { return a.SourceIndex < b.SourceIndex; });
            spread = std::max(spread, high->SourceIndex - low->SourceIndex);
        }
    }
    rows.heldRows = spread + 1;
    return rows;
}

}  // namespace

WeightLayout LayOutWeights(std::span<const ContributorList> lists, int32_t sourceSize)
{
    WeightLayout layout;
    layout.vectorUsable = VectorUsable(lists);
    layout.plainAcross = LayOutPlain(lists);
    if (layout.vectorUsable)
        layout.vectorAcross = LayOutVector(lists, sourceSize);
    layout.down = LayOutRows(lists, layout.vectorUsable);
    return layout;
}

}  // namespace zorvik
