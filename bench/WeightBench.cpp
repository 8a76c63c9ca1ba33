// Building the weight tables of a photo's copies (S, N and B of a 4032 x 3024
// photo, and of a panorama 6000 x 4000, both axes each): with the processor's
// extended format (what GetWeightTable does on x86-64) and with Extended,
// what every other processor computes them with. Tables are built anew each
// time, never taken from the cache.
#include "imaging/ZorvikProcs.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace zorvik {
namespace {

struct Axis {
    int32_t src, dst;
};

const std::vector<Axis> photoAxes = {{4032, 1024}, {3024, 768}, {4032, 640},  {3024, 480},
                                     {4032, 160},  {3024, 120}, {6000, 1024}, {4000, 768},
                                     {6000, 640},  {4000, 480}, {6000, 160},  {4000, 120}};

void Cached(benchmark::State& state)
{
    for (auto _ : state) {
        for (const Axis& a : photoAxes)
            benchmark::DoNotOptimize(GetWeightTable(a.src, a.dst).size());
        FreeWeightTables();
    }
}

void Portable(benchmark::State& state)
{
    for (auto _ : state)
        for (const Axis& a : photoAxes)
            benchmark::DoNotOptimize(BuildPortableWeightTable(a.src, a.dst).size());
}

BENCHMARK(Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(Portable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorvik

BENCHMARK_MAIN();
