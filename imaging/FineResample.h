// The fine resampler, beyond the original design: a separable filter centred
// on pixel centres, its weights computed in double precision and normalised
// so that every list sums to exactly one in 16.16 fixed point, both passes
// rounded to nearest. A flat picture stays flat at its own level at every
// pair of sizes, where the design's resampler leaves a faint grid and a
// level lower (it does not normalise after rounding, truncates, and puts
// destination pixel i on source position i * src / dst).
//
// The pixel work is the design's passes' (imaging/ResamplePasses.h) on the
// same vector kernels, so every target gives the same bytes.
#pragma once

#include "imaging/ZorvikProcs.h"

#include <cstdint>

namespace zorvik {

// The filters the fine resampler can take; FineDefaultFilter is the one
// copies use, chosen by measurement (bench/RESULTS.md).
enum class FineFilter { Lanczos3, Lanczos2, Mitchell, CatmullRom };

inline constexpr FineFilter FineDefaultFilter = FineFilter::Lanczos3;

// What the JPEG decoder's own reduction leaves for the fine resampler, at
// least, in percent of the copy's size (bench/RESULTS.md: a reduced decode
// within about 1.1 times the copy's size loses the fine filter most of what
// it gains; from 1.25 times on, within about a point of the full decode).
inline constexpr int32_t FineDecodeMarginPercent = 125;

// The size to ask the decoder for, for fine copies of `size`.
constexpr int32_t FineDecodeSize(int32_t size)
{
    return static_cast<int32_t>((int64_t{size} * FineDecodeMarginPercent + 99) / 100);
}

// The filter's value at distance x (in its own units), and the distance from
// which it is 0.
double FineFilterValue(FineFilter filter, double x);
double FineFilterSupport(FineFilter filter);

// The table for src to dst pixels along one axis (both at least 1): the
// destination pixel i sits on source position (i + 1/2) src / dst - 1/2;
// when shrinking the filter is widened by src / dst. Positions outside the
// picture take its edge pixel (each pixel once, the weights of the outside
// ones added to it). Every list's weights sum to exactly WeightOne, the
// rounding residue put on its largest weight; lists hold neither leading nor
// trailing zero weights. Built anew, not cached.
WeightTable BuildFineWeightTable(int32_t src, int32_t dst, FineFilter filter);

// The same with destination pixel i on source position (i + 1/2) ratio - 1/2
// and the filter widened by ratio (when above 1): a window whose side was
// rounded to whole pixels keeps the picture's own scale.
WeightTable BuildFineWeightTable(int32_t src, int32_t dst, FineFilter filter, double ratio);

// The scales (source pixels per copy pixel) the two passes take. A cut to the
// copy's shape is rounded to whole pixels of the decoded picture, which at a
// reduced decode is a visible fraction of a copy pixel: a 1028-pixel-wide
// 4:3 cut is 1370 rows for 1370.67, and 640 copy rows spread over 1370
// drift by a quarter of a copy row towards the bottom, which costs fine lines
// (a clapboard wall) several SSIMULACRA 2 points. So when both sides are
// within a source pixel of one shared scale (the larger ratio, the side no
// cut shortened), both take it; otherwise (a copy stretched on purpose) each
// side keeps its own.
struct FineRatios {
    double across;
    double down;
};
FineRatios FineAxisRatios(int32_t srcWidth, int32_t srcHeight, int32_t dstWidth, int32_t dstHeight);

// The same with FineDefaultFilter, built on the first request and kept until
// FreeFineWeightTables; safe from several threads at once.
const WeightTable& GetFineWeightTable(int32_t src, int32_t dst);
const WeightTable& GetFineWeightTable(int32_t src, int32_t dst, double ratio);
void FreeFineWeightTables();

// Resizes a 24-bit source (only read) into dest, whose size the caller has
// set, as ResampleBitmap does but finely, on the scales of FineAxisRatios. An 8-bit source raises
// std::invalid_argument; nothing happens when a side is 0.
void ResampleBitmapFine(const Bitmap& source, Bitmap& dest);

// The same with any filter and tables not cached (for measuring them).
void ResampleBitmapFine(const Bitmap& source, Bitmap& dest, FineFilter filter);

}  // namespace zorvik
