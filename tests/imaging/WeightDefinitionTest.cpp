// The weight tables are defined by x87 extended-precision arithmetic. Where
// long double is that format, tables built with it here, step by step as the
// definition goes, must equal the cached ones; everywhere, the cached ones
// must give the digests recorded on such a processor.
#include "imaging/ZorvikProcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace zorvik {
namespace {

constexpr bool HardwareExtended = std::numeric_limits<long double>::digits == 64;

using List = std::vector<std::pair<int32_t, int32_t>>;  // source index, weight
using Table = std::vector<List>;

long double Cubic(float x)
{
    const long double t = x;
    if (x >= 2.0f)
        return 0.0L;
    if (x < 1.0f)
        return ((7.0L / 6.0L * t - 2.0L) * t) * t + 8.0L / 9.0L;
    return (((-7.0L / 18.0L * t) + 2.0L) * t - 10.0L / 3.0L) * t + 16.0L / 9.0L;
}

int32_t Mirror(int64_t j, int32_t n)
{
    if (j < 0)
        j = -j;
    else if (j >= n)
        j = 2 * int64_t{n} - 1 - j;
    return static_cast<int32_t>(std::clamp<int64_t>(j, 0, n - 1));
}

// The definition in long double: enlarging measures distances in source
// pixels, shrinking in destination pixels with the filter scaled by s.
Table HardwareTable(int32_t src, int32_t dst)
{
    Table table(static_cast<std::size_t>(dst));
    if (dst >= src) {
        const auto s = static_cast<float>(static_cast<long double>(src) / dst);
        for (int32_t i = 0; i < dst; ++i) {
            const auto c = static_cast<float>(static_cast<long double>(i) * s);
            for (int64_t j = (int64_t{i} * src - 3 * int64_t{dst} + 1) / dst;
                 j <= (int64_t{i} * src + 3 * int64_t{dst} - 1) / dst; ++j) {
                const auto x = static_cast<float>(std::fabs(static_cast<long double>(c) - j));
                if (x < 2.0f)
                    table[i].emplace_back(Mirror(j, src),
                                          static_cast<int32_t>(std::rint(Cubic(x) * 65536.0L)));
            }
        }
        return table;
    }
    const auto s = static_cast<float>(static_cast<long double>(dst) / src);
    for (int32_t i = 0; i < dst; ++i)
        for (int64_t j = ((int64_t{i} - 2) * src - dst + 1) / dst;
             j <= ((int64_t{i} + 2) * src + dst - 1) / dst; ++j) {
            const auto x =
                static_cast<float>(std::fabs(static_cast<long double>(i) - static_cast<long double>(j) * s));
            if (x < 2.0f) {
                const long double scaled = Cubic(x) * static_cast<long double>(s);
                table[i].emplace_back(Mirror(j, src), static_cast<int32_t>(std::rint(scaled * 65536.0L)));
            }
        }
    return table;
}

Table Copied(const WeightTable& from)
{
    Table table;
    for (const ContributorList& list : from) {
        table.emplace_back();
        for (const Contributor& c : list.Contributors())
            table.back().emplace_back(c.SourceIndex, c.Weight);
    }
    return table;
}

Table CachedTable(int32_t src, int32_t dst) { return Copied(GetWeightTable(src, dst)); }
Table PortableTable(int32_t src, int32_t dst) { return Copied(BuildPortableWeightTable(src, dst)); }

// FNV-1a over every index and weight, with a mark between lists.
struct Digest {
    uint64_t value = 14695981039346656037u;
    void Add(uint32_t word)
    {
        for (int k = 0; k < 4; ++k) {
            value ^= (word >> (8 * k)) & 0xffu;
            value *= 1099511628211u;
        }
    }
    void Add(const Table& table)
    {
        for (const List& list : table) {
            Add(0xffffffffu);
            for (const auto& [index, weight] : list) {
                Add(static_cast<uint32_t>(index));
                Add(static_cast<uint32_t>(weight));
            }
        }
    }
};

struct Pair {
    int32_t src, dst;
};

// Every pair of small sizes, where the edges' reflections and the rounding
// of s are hardest, and sizes of photos and their copies (the corners path
// asks for twice the copy's size).
std::vector<Pair> SmallPairs()
{
    std::vector<Pair> pairs;
    for (int32_t src = 1; src <= 48; ++src)
        for (int32_t dst = 1; dst <= 48; ++dst)
            pairs.push_back({src, dst});
    return pairs;
}

const std::vector<Pair> PhotoPairs = {
    {4032, 1024},  {3024, 768},  {4032, 640},  {3024, 480},  {4032, 160},    {3024, 120},
    {4032, 2048},  {3024, 1536}, {6000, 1024}, {4000, 768},  {1333, 1024},   {1000, 768},
    {2048, 1024},  {1536, 768},  {640, 1024},  {480, 768},   {100, 2048},    {75, 1536},
    {8192, 16384}, {16384, 8},   {12345, 677}, {677, 12345}, {46000, 45999}, {1, 46000},
};

// Pairs from a fixed seed, both ways, up to the largest copy's doubled side.
std::vector<Pair> SeededPairs()
{
    std::mt19937 random(1701);
    std::vector<Pair> pairs;
    for (int n = 0; n < 120; ++n) {
        const auto a = static_cast<int32_t>(random() % 8192) + 1;
        const auto b = static_cast<int32_t>(random() % 8192) + 1;
        pairs.push_back({a, b});
    }
    return pairs;
}

uint64_t DigestOf(const std::vector<Pair>& pairs, Table (*build)(int32_t, int32_t))
{
    Digest digest;
    for (const Pair& p : pairs)
        digest.Add(build(p.src, p.dst));
    return digest.value;
}

// Recorded from HardwareTable on x86-64; the test below checks them
// against the hardware there, so they cannot drift from the definition.
constexpr uint64_t SmallPairsDigest = 8366716229515066503u;
constexpr uint64_t PhotoPairsDigest = 17220639698468921067u;
constexpr uint64_t SeededPairsDigest = 6250100256313773013u;

TEST(WeightDefinition, CachedAndPortableTablesAreTheHardwaresExtendedPrecisionOnes)
{
    if (!HardwareExtended)
        GTEST_SKIP() << "long double is not the x87 extended format here";
    for (const std::vector<Pair>& pairs : {SmallPairs(), PhotoPairs, SeededPairs()})
        for (const Pair& p : pairs) {
            const Table hardware = HardwareTable(p.src, p.dst);
            ASSERT_EQ(CachedTable(p.src, p.dst), hardware) << p.src << " -> " << p.dst;
            ASSERT_EQ(PortableTable(p.src, p.dst), hardware) << p.src << " -> " << p.dst;
        }
    EXPECT_EQ(DigestOf(SmallPairs(), HardwareTable), SmallPairsDigest);
    EXPECT_EQ(DigestOf(PhotoPairs, HardwareTable), PhotoPairsDigest);
    EXPECT_EQ(DigestOf(SeededPairs(), HardwareTable), SeededPairsDigest);
    FreeWeightTables();
}

TEST(WeightDefinition, CachedAndPortableTablesGiveTheRecordedDigestsOnEveryProcessor)
{
    for (Table (*build)(int32_t, int32_t) : {CachedTable, PortableTable}) {
        EXPECT_EQ(DigestOf(SmallPairs(), build), SmallPairsDigest);
        EXPECT_EQ(DigestOf(PhotoPairs, build), PhotoPairsDigest);
        EXPECT_EQ(DigestOf(SeededPairs(), build), SeededPairsDigest);
    }
    FreeWeightTables();
}

}  // namespace
}  // namespace zorvik
