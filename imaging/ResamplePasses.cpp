#include "imaging/ResamplePasses.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zorvik {
namespace {

// Bytes the vertical pass handles per step; the rows it reads and writes are
// padded to a multiple of it so that each step is one fixed-length loop that
// the compiler turns into vector code.
constexpr int Block = 16;

// Upper bound for the rows kept from the horizontal pass. When a very strong
// vertical shrink needs more rows at once than fit, the picture is done in
// strips of destination columns.
constexpr std::size_t RowCacheBudget = std::size_t{4} << 20;

// 16.16 to a byte: below 0 gives 0, above 255 gives 255, else the integer part.
inline uint8_t ClampToByte(int32_t acc) { return static_cast<uint8_t>(std::clamp(acc >> 16, 0, 255)); }

std::size_t PaddedBytes(int width)
{
    const std::size_t bytes = 3 * static_cast<std::size_t>(width);
    return (bytes + Block - 1) / Block * Block;
}

// The horizontal lists laid out with the same number of taps for every
// destination column, short lists padded with zero weights (which add
// nothing), so that the inner loop has no per-column length.
struct Taps {
    int count = 1;
    std::vector<int32_t> offsets;  // byte offset of the source pixel in its row
    std::vector<int32_t> weights;
};

Taps FlattenTaps(const WeightTable& table)
{
    Taps taps;
    for (const ContributorList& list : table)
        taps.count = std::max(taps.count, list.LastIndex + 1);
    const std::size_t size = table.size() * static_cast<std::size_t>(taps.count);
    taps.offsets.assign(size, 0);
    taps.weights.assign(size, 0);
    std::size_t at = 0;
    for (const ContributorList& list : table) {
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

// Destination columns [first, last) of one source row, clamped to bytes.
void HorizontalRow(const uint8_t* source, const Taps& taps, int first, int last, uint8_t* out)
{
    const int n = taps.count;
    const int32_t* offset = taps.offsets.data() + static_cast<std::size_t>(first) * n;
    const int32_t* weight = taps.weights.data() + static_cast<std::size_t>(first) * n;
    for (int x = first; x < last; ++x, offset += n, weight += n, out += 3) {
        int32_t blue = 0, green = 0, red = 0;
        for (int t = 0; t < n; ++t) {
            const uint8_t* pixel = source + offset[t];
            blue += weight[t] * pixel[0];
            green += weight[t] * pixel[1];
            red += weight[t] * pixel[2];
        }
        out[0] = ClampToByte(blue);
        out[1] = ClampToByte(green);
        out[2] = ClampToByte(red);
    }
}

// One destination row from `count` rows of the horizontal pass; `bytes` is a
// multiple of Block.
void VerticalRow(const uint8_t* const* rows, const int32_t* weights, int count, std::size_t bytes,
                 uint8_t* __restrict out)
{
    for (std::size_t at = 0; at < bytes; at += Block) {
        int32_t acc[Block] = {};
        for (int c = 0; c < count; ++c) {
            const uint8_t* __restrict row = rows[c] + at;
            const int32_t weight = weights[c];
            for (int k = 0; k < Block; ++k)
                acc[k] += weight * row[k];
        }
        for (int k = 0; k < Block; ++k)
            out[at + k] = ClampToByte(acc[k]);
    }
}

// Rows of the horizontal pass, kept by source row index modulo the number of
// slotCount. With more slotCount than the widest spread of indices in any vertical
// list, all rows one destination row needs are held at once, and as the
// lists move down the picture each row is computed about once.
class RowCache {
public:
    RowCache(int slotCount, std::size_t stride)
        : stride_(stride), rows_(static_cast<std::size_t>(slotCount) * stride, 0), held_(slotCount, -1)
    {
    }

    void Forget() { std::fill(held_.begin(), held_.end(), -1); }

    // The slot for `row`, and whether it must be (re)computed.
    uint8_t* Slot(int row, bool& missing)
    {
        const std::size_t slot = static_cast<std::size_t>(row) % held_.size();
        missing = held_[slot] != row;
        held_[slot] = row;
        return rows_.data() + slot * stride_;
    }

private:
    std::size_t stride_;
    std::vector<uint8_t> rows_;  // zero-filled: the padding past a row's pixels is never unset
    std::vector<int> held_;      // source row in each slot, -1 for none
};

int SlotsNeeded(const WeightTable& vertical)
{
    int spread = 0;
    for (const ContributorList& list : vertical) {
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

}  // namespace

void ResampleTwoPass(const Bitmap& source, Bitmap& dest, const WeightTable& horizontal,
                     const WeightTable& vertical)
{
    const int destWidth = dest.Width();
    const int destHeight = dest.Height();
    const Taps taps = FlattenTaps(horizontal);
    const int slotCount = SlotsNeeded(vertical);
    const int fitting = static_cast<int>(RowCacheBudget / Block * Block / 3 / static_cast<std::size_t>(slotCount));
    const int stripWidth = std::clamp(fitting, 1, destWidth);
    const std::size_t stride = PaddedBytes(stripWidth);

    RowCache cache(slotCount, stride);
    std::vector<uint8_t> staging(stride);
    std::vector<const uint8_t*> rows;
    std::vector<int32_t> weights;

    const uint8_t* sourceRow0 = source.ScanLine(0);
    const std::ptrdiff_t sourceStep = source.RowDistance();
    uint8_t* destRow0 = dest.ScanLine(0);
    const std::ptrdiff_t destStep = dest.RowDistance();

    for (int first = 0; first < destWidth; first += stripWidth) {
        const int last = std::min(destWidth, first + stripWidth);
        const std::size_t bytes = PaddedBytes(last - first);
        cache.Forget();
        for (int y = 0; y < destHeight; ++y) {
            rows.clear();
            weights.clear();
            for (const Contributor& item : vertical[static_cast<std::size_t>(y)].Contributors()) {
                bool missing = false;
                uint8_t* row = cache.Slot(item.SourceIndex, missing);
                if (missing)
                    HorizontalRow(sourceRow0 + item.SourceIndex * sourceStep, taps, first, last, row);
                rows.push_back(row);
                weights.push_back(item.Weight);
            }
            VerticalRow(rows.data(), weights.data(), static_cast<int>(rows.size()), bytes, staging.data());
            std::memcpy(destRow0 + y * destStep + 3 * first, staging.data(), 3 * static_cast<std::size_t>(last - first));
        }
    }
}

}  // namespace zorvik
