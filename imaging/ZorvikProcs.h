// The two-pass Mitchell-Netravali resampler (B = C = 1/3) for 24-bit bitmaps,
// and the process-wide cache of its fixed-point weight tables.
//
// The weights of one axis depend only on the pair (source size, destination
// size); they are computed once per pair in extended precision, laid out for
// the passes and kept until FreeWeightTables. The pixel work is integer only.
#pragma once

#include "imaging/Extended.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zorvik {

// Weights are 16.16 fixed point: this stands for 1.0.
inline constexpr int32_t WeightOne = 65536;

// The share of one source pixel in one destination pixel.
struct Contributor {
    int32_t SourceIndex;  // inside [0, source size - 1]
    int32_t Weight;       // 16.16 fixed point
};

// The contributors of one destination pixel, in ascending order of their
// source position before reflection at the edges.
struct ContributorList {
    int32_t LastIndex = -1;  // number of contributors minus one
    int32_t Capacity = 0;    // entries allocated in Items
    std::unique_ptr<Contributor[]> Items;

    std::span<const Contributor> Contributors() const
    {
        return {Items.get(), static_cast<std::size_t>(LastIndex + 1)};
    }
};

struct WeightLayout;  // imaging/WeightLayout.h

// One list per destination pixel along the axis, read as a vector of lists,
// and the same weights laid out once, when the table is made, in the arrays
// the passes read (Layout). Neither changes afterwards.
class WeightTable {
public:
    // The lists of a table from sourceSize pixels.
    WeightTable(std::vector<ContributorList> lists, int32_t sourceSize);
    WeightTable(WeightTable&&) noexcept;
    WeightTable& operator=(WeightTable&&) noexcept;
    ~WeightTable();

    std::size_t size() const { return lists_.size(); }
    const ContributorList& operator[](std::size_t i) const { return lists_[i]; }
    std::vector<ContributorList>::const_iterator begin() const { return lists_.begin(); }
    std::vector<ContributorList>::const_iterator end() const { return lists_.end(); }

    const WeightLayout& Layout() const { return *layout_; }

private:
    std::vector<ContributorList> lists_;
    std::unique_ptr<const WeightLayout> layout_;
};

// The cubic for a distance x >= 0, in extended precision; 0 from 2 on (where
// the table builder makes no entry at all).
Extended MitchellFilter(float x);

// The table for src to dst built anew and not cached, its weights computed
// by Extended. GetWeightTable computes them with the processor's own x87
// extended format where it has one, to the same bits, faster.
WeightTable BuildPortableWeightTable(int32_t src, int32_t dst);

// The table for resampling src pixels to dst pixels along one axis (both at
// least 1), built on the first request and borrowed from the cache afterwards:
// the caller neither frees nor changes it. It stays valid until
// FreeWeightTables. Safe to call from several threads at once.
const WeightTable& GetWeightTable(int32_t src, int32_t dst);

// Releases every cached table. Call it at shutdown, when no table is in use;
// the cache starts empty again if used afterwards.
void FreeWeightTables();

// How many tables the cache holds (for diagnostics and tests).
std::size_t CachedWeightTableCount();

// Resizes source into dest, whose size the caller has set. Both are switched
// to 24 bits per pixel first; nothing else happens when either has a width or
// height of 0. Every pixel of dest is written; source and dest must be
// distinct bitmaps.
void ResampleBitmap(Bitmap& source, Bitmap& dest);

// The same for a source that is already 24 bits per pixel, which is only
// read: several threads may resize one source at once. An 8-bit source raises
// std::invalid_argument.
void ResampleBitmap(const Bitmap& source, Bitmap& dest);

}  // namespace zorvik
