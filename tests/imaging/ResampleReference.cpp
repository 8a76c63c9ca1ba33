/*
 * Computes the expected bytes for the resampling tests with plain loops, and makes the noisy
 * pictures they run on. Weights come from the same GetWeightTable that the tests hand to the fast
 * passes, so a comparison checks the arithmetic of the passes, not the weights themselves.
 */
#include "imaging/ResampleReference.h"

#include "imaging/ZorvikProcs.h"

#include <random>
#include <vector>

namespace zorvik {
namespace {

// Turns a sum with 16 fraction bits into a byte, dropping the fraction. Negative sums must be
// caught before the shift: -1 >> 16 stays -1 and would be stored as 255.
uint8_t Clamp(int32_t acc)
{
    if (acc < 0)
        return 0;
    if (acc > 255 * WeightOne)
        return 255;
    return static_cast<uint8_t>(acc >> 16);
}

}  // namespace

void ResampleBitmapReference(Bitmap& source, Bitmap& dest)
{
    if (source.GetPixelFormat() != PixelFormat::pf24bit)
        source.SetPixelFormat(PixelFormat::pf24bit);
    if (dest.GetPixelFormat() != PixelFormat::pf24bit)
        dest.SetPixelFormat(PixelFormat::pf24bit);
    // Comes after the format switches, which empty pictures get as well, and before the first
    // table or row is asked for.
    if (source.Width() == 0 || dest.Width() == 0 || source.Height() == 0 || dest.Height() == 0)
        return;
    const WeightTable& horizontal = GetWeightTable(source.Width(), dest.Width());
    const WeightTable& vertical = GetWeightTable(source.Height(), dest.Height());

    // Blue, green, red and a spare byte per source row.
    std::vector<uint8_t> column(4 * static_cast<std::size_t>(source.Height()));
    const uint8_t* sourceRow0 = source.ScanLine(0);
    // Signed, because rows may be stored bottom up. A single row has no neighbour to measure from,
    // and 0 serves since y stays 0.
    const std::ptrdiff_t sourceStep = source.Height() >= 2 ? source.ScanLine(1) - source.ScanLine(0) : 0;
    uint8_t* destRow0 = dest.ScanLine(0);
    const std::ptrdiff_t destStep = dest.Height() >= 2 ? dest.ScanLine(1) - dest.ScanLine(0) : 0;

    for (int x = 0; x < dest.Width(); ++x) {
        const ContributorList& across = horizontal[static_cast<std::size_t>(x)];
        for (int y = 0; y < source.Height(); ++y) {
            const uint8_t* row = sourceRow0 + y * sourceStep;
            for (int k = 0; k < 3; ++k) {
                int32_t acc = 0;
                // LastIndex is the last valid index, not a count, hence <=.
                for (int32_t c = 0; c <= across.LastIndex; ++c)
                    acc += across.Items[c].Weight * row[3 * across.Items[c].SourceIndex + k];
                // Clamped and cut to 8 bits between the passes; keeping the fraction here would
                // change the final bytes.
                column[4 * static_cast<std::size_t>(y) + k] = Clamp(acc);
            }
        }
        for (int y = 0; y < dest.Height(); ++y) {
            const ContributorList& down = vertical[static_cast<std::size_t>(y)];
            uint8_t* pixel = destRow0 + y * destStep + 3 * x;
            for (int k = 0; k < 3; ++k) {
                int32_t acc = 0;
                for (int32_t c = 0; c <= down.LastIndex; ++c)
                    acc += down.Items[c].Weight *
                           column[4 * static_cast<std::size_t>(down.Items[c].SourceIndex) + k];
                pixel[k] = Clamp(acc);
            }
        }
    }
}

Bitmap Noise(int width, int height, uint32_t seed)
{
    std::mt19937 random(seed);
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 3 * width; ++x) {
            const uint32_t r = random();
            // One draw per byte: 4661 leaves remainder 2 and gives its second byte, 0x12, while
            // 4660 leaves 1 and gives 255.
            bitmap.ScanLine(y)[x] = static_cast<uint8_t>(r % 3 == 0 ? 0 : r % 3 == 1 ? 255 : (r >> 8) & 0xFF);
        }
    return bitmap;
}

}  // namespace zorvik
