// The passes' driver: the horizontal pass's rows kept in a small cache as the
// vertical lists move down the picture, in strips of columns when a strong
// shrink needs too many rows at once, on the kernels of the vector target
// chosen or on the plain loops.
#include "imaging/ResamplePasses.h"

#include "imaging/HorizontalKernels.h"
#include "imaging/PlainKernels.h"
#include "imaging/SimdTargets.h"
#include "imaging/VerticalKernels.h"
#include "imaging/WeightLayout.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zorvik {
namespace {

// Upper bound for the rows kept from the horizontal pass. When a very strong
// vertical shrink needs more rows at once than fit, the picture is done in
// strips of destination columns.
constexpr std::size_t RowCacheBudget = std::size_t{4} << 20;

// Room for a row of `width` pixels plus the spare byte that the vector
// horizontal passes write after the last pixel, rounded up to whole blocks.
std::size_t PaddedBytes(int width, std::size_t block)
{
    const std::size_t bytes = 3 * static_cast<std::size_t>(width) + 1;
    return (bytes + block - 1) / block * block;
}

// Rows of the horizontal pass, kept by source row index modulo the number of
// slots. With more slots than the widest spread of indices in any vertical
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

// Both passes, strip by strip: horizontalRow(sourceRow, first, last, out)
// fills a row of the cache, verticalRow(y, rows, bytes, out) one row of the
// staging buffer from the rows of destination row y's taps, in the order of
// its list. Rows are padded to whole multiples of `block` bytes.
template <typename Horizontal, typename Vertical>
void RunPasses(const Bitmap& source, Bitmap& dest, const WeightLayout& vertical, std::size_t block,
               Horizontal horizontalRow, Vertical verticalRow)
{
    const int destWidth = dest.Width();
    const int destHeight = dest.Height();
    const int fitting =
        static_cast<int>(RowCacheBudget / 3 / static_cast<std::size_t>(vertical.heldRows)) - PlainBlockBytes;
    const int stripWidth = std::clamp(fitting, 1, destWidth);
    const std::size_t stride = PaddedBytes(stripWidth, block);

    RowCache cache(vertical.heldRows, stride);
    const FlatTaps& down = vertical.taps;
    std::vector<uint8_t> staging(stride);
    std::vector<const uint8_t*> rows;

    const uint8_t* sourceRow0 = source.ScanLine(0);
    const std::ptrdiff_t sourceStep = source.RowDistance();
    uint8_t* destRow0 = dest.ScanLine(0);
    const std::ptrdiff_t destStep = dest.RowDistance();

    for (int first = 0; first < destWidth; first += stripWidth) {
        const int last = std::min(destWidth, first + stripWidth);
        const std::size_t bytes = PaddedBytes(last - first, block);
        cache.Forget();
        for (int y = 0; y < destHeight; ++y) {
            rows.clear();
            for (int32_t t = down.begin[y]; t < down.begin[y + 1]; ++t) {
                const int32_t sourceRow = down.sources[t];
                bool missing = false;
                uint8_t* row = cache.Slot(sourceRow, missing);
                if (missing)
                    horizontalRow(sourceRow0 + sourceRow * sourceStep, first, last, row);
                rows.push_back(row);
            }
            verticalRow(y, rows.data(), bytes, staging.data());
            std::memcpy(destRow0 + y * destStep + 3 * first, staging.data(),
                        3 * static_cast<std::size_t>(last - first));
        }
    }
}

// What every sum gets before its shift by 16.
int32_t Bias(PassRounding rounding) { return rounding == PassRounding::ToNearest ? WeightOne / 2 : 0; }

// The passes with the plain loops.
void RunPlain(const Bitmap& source, Bitmap& dest, const WeightLayout& horizontal,
              const WeightLayout& vertical, int32_t bias)
{
    const FlatTaps& across = horizontal.taps;
    const FlatTaps& down = vertical.taps;
    RunPasses(
        source, dest, vertical, PlainBlockBytes,
        [&](const uint8_t* row, int first, int last, uint8_t* out) {
            HorizontalRowPlain(row, across, first, last, out, bias);
        },
        [&](int y, const uint8_t* const* rows, std::size_t bytes, uint8_t* out) {
            const int32_t begin = down.begin[y];
            VerticalRowPlain(rows, down.weights.data() + begin, down.begin[y + 1] - begin, bytes, out, bias);
        });
}

}  // namespace

void ResampleTwoPass(const Bitmap& source, Bitmap& dest, const WeightTable& horizontal,
                     const WeightTable& vertical, PassRounding rounding)
{
    ChosenSimdTarget();  // applies ZORVIK_SIMD before the first dispatch
    const int32_t bias = Bias(rounding);
    if (!horizontal.Layout().vectorUsable || !vertical.Layout().vectorUsable) {
        RunPlain(source, dest, horizontal.Layout(), vertical.Layout(), bias);
        return;
    }
    const WeightLayout& across = horizontal.Layout();
    const RowPairs& down = vertical.Layout().down;
    // Rows padded to whole vectors, and never less than the plain loops'
    // block, so that the bytes of a row do not depend on the target.
    const std::size_t block = std::max<std::size_t>(PlainBlockBytes, ChosenVectorBytes());
    const HorizontalKernel horizontalRow = ChosenHorizontalKernel();
    const VerticalKernel verticalRow = ChosenVerticalKernel();
    std::vector<RowPair> pairs;
    RunPasses(
        source, dest, vertical.Layout(), block,
        [&](const uint8_t* row, int first, int last, uint8_t* out) {
            horizontalRow(row, across, first, last, out, bias);
        },
        [&](int y, const uint8_t* const* rows, std::size_t bytes, uint8_t* out) {
            pairs.clear();
            for (int32_t p = down.begin[y]; p < down.begin[y + 1]; ++p) {
                const TapPair& pair = down.pairs[p];
                pairs.push_back({rows[pair.first], rows[pair.second], pair.weights});
            }
            verticalRow(pairs.data(), static_cast<int>(pairs.size()), bytes, out, bias);
        });
}

void ResampleTwoPassPlain(const Bitmap& source, Bitmap& dest, const WeightTable& horizontal,
                          const WeightTable& vertical, PassRounding rounding)
{
    RunPlain(source, dest, horizontal.Layout(), vertical.Layout(), Bias(rounding));
}

}  // namespace zorvik
