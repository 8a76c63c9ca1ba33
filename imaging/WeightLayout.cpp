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

// What the layouts depend on, from one pass over the table.
struct Facts {
    int longest = 1;       // taps of the longest list, at least 1
    std::size_t taps = 0;  // of all the lists
    bool vectorUsable = true;
    bool wide = false;  // some weight does not fit 16 bits
};

Facts Survey(std::span<const ContributorList> lists)
{
    Facts facts;
    for (const ContributorList& list : lists) {
        const auto items = list.Contributors();
        facts.longest = std::max(facts.longest, static_cast<int>(items.size()));
        facts.taps += items.size();
        int64_t sum = 0;
        for (const Contributor& item : items) {
            int16_t a = 0, b = 0;
            facts.wide = facts.wide || !FitsInt16(item.Weight);
            facts.vectorUsable = facts.vectorUsable && SplitWeight(item.Weight, a, b);
            sum += std::abs(int64_t{item.Weight});
        }
        facts.vectorUsable = facts.vectorUsable && sum < WeightSumBound;
    }
    return facts;
}

FlatTaps LayOutFlat(std::span<const ContributorList> lists, const Facts& facts)
{
    FlatTaps taps;
    taps.begin.reserve(lists.size() + 1);
    taps.sources.reserve(facts.taps);
    taps.weights.reserve(facts.taps);
    taps.begin.push_back(0);
    for (const ContributorList& list : lists) {
        for (const Contributor& item : list.Contributors()) {
            taps.sources.push_back(item.SourceIndex);
            taps.weights.push_back(item.Weight);
        }
        taps.begin.push_back(static_cast<int32_t>(taps.sources.size()));
    }
    return taps;
}

int HeldRows(std::span<const ContributorList> lists)
{
    int spread = 0;
    for (const ContributorList& list : lists) {
        const auto items = list.Contributors();
        if (items.empty())
            continue;
        const auto [low, high] = std::minmax_element(
            items.begin(), items.end(),
            [](const Contributor& a, const Contributor& b) { return a.SourceIndex < b.SourceIndex; });
        spread = std::max(spread, high->SourceIndex - low->SourceIndex);
    }
    return spread + 1;
}

// For tables whose facts say vectorUsable.
VectorTaps LayOutVector(std::span<const ContributorList> lists, const Facts& facts, int32_t sourceWidth)
{
    VectorTaps taps;
    taps.wide = facts.wide;
    const int perStep = taps.wide ? 2 : 4;
    taps.steps = (facts.longest + perStep - 1) / perStep;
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

// A wide table once more as a narrow one, for the kernels that add fixes
// (WeightLayout::acrossFixed); empty when some column's fixes do not fit.
VectorTaps LayOutFixed(std::span<const ContributorList> lists, Facts facts, int32_t sourceWidth)
{
    facts.wide = false;
    // Its weights are the 16 low bits of each weight, as signed numbers: a
    // weight from 32768 to 98303 becomes itself minus 65536.
    VectorTaps taps = LayOutVector(lists, facts, sourceWidth);
    const std::size_t columns = lists.size();
    taps.fixAt.assign(columns, 0);
    taps.fixPicks.assign(columns * 32, FixNone);
    for (std::size_t x = 0; x < columns; ++x) {
        const auto items = lists[x].Contributors();
        int big[2] = {-1, -1};
        int bigCount = 0;
        int64_t sum = 0;
        for (int t = 0; t < static_cast<int>(items.size()); ++t) {
            const int32_t weight = items[t].Weight;
            if (weight < std::numeric_limits<int16_t>::min() || weight > 3 * 32768 - 1)
                return {};
            const bool isBig = weight > std::numeric_limits<int16_t>::max();
            if (isBig) {
                if (bigCount == 2)
                    return {};
                big[bigCount++] = t;
            }
            sum += std::abs(int64_t{isBig ? weight - 65536 : weight}) + (isBig ? 65536 : 0);
        }
        if (sum >= WeightSumBound)
            return {};
        if (bigCount == 0)
            continue;
        // The window of the step that starts at tap 4 k holds taps 4 k to
        // 4 k + 4.
        const int step = big[0] / 4;
        if (bigCount == 2 && big[1] > 4 * step + 4)
            return {};
        taps.fixAt[x] = taps.stride * step;
        for (int b = 0; b < bigCount; ++b)
            for (int c = 0; c < 3; ++c)
                taps.fixPicks[x * 32 + 16 * b + 4 * c + 2] =
                    static_cast<uint8_t>(3 * (big[b] - 4 * step) + c);
    }
    return taps;
}

int32_t PackWeights(int16_t first, int16_t second)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(first)) |
                                (static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16));
}

// The pairs of one list (of a table whose facts say vectorUsable), in order:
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

// For tables whose facts say vectorUsable.
RowPairs LayOutPairs(std::span<const ContributorList> lists, const Facts& facts)
{
    RowPairs rows;
    rows.begin.reserve(lists.size() + 1);
    // Enough for any list whose weights all fit 16 bits, the most common.
    rows.pairs.reserve(facts.taps / 2 + lists.size());
    rows.begin.push_back(0);
    for (const ContributorList& list : lists) {
        AppendPairs(list.Contributors(), rows.pairs);
        rows.begin.push_back(static_cast<int32_t>(rows.pairs.size()));
    }
    return rows;
}

}  // namespace

WeightLayout LayOutWeights(std::span<const ContributorList> lists, int32_t sourceSize)
{
    const Facts facts = Survey(lists);
    WeightLayout layout;
    layout.vectorUsable = facts.vectorUsable;
    layout.taps = LayOutFlat(lists, facts);
    layout.heldRows = HeldRows(lists);
    if (facts.vectorUsable) {
        layout.across = LayOutVector(lists, facts, sourceSize);
        if (facts.wide)
            layout.acrossFixed = LayOutFixed(lists, facts, sourceSize);
        layout.down = LayOutPairs(lists, facts);
    }
    return layout;
}

}  // namespace zorvik
