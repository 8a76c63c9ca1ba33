// Resampling speed on typical output sizes, tables already cached, in
// destination megapixels per second: the passes on the vector target chosen
// (ZORVIK_SIMD=avx2 and so on forces one, see README.md here), the plain
// loops, and the column-by-column reference.
#include "imaging/ResamplePasses.h"
#include "imaging/ResampleReference.h"
#include "imaging/SimdTargets.h"
#include "imaging/ZorvikProcs.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace zorvik {
namespace {

Bitmap Photo(int width, int height)
{
    Bitmap bitmap(width, height);
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // A smooth picture with some grain, like a photograph.
            row[3 * x] = static_cast<uint8_t>((x + y) / 8 + (state >> 28));
            row[3 * x + 1] = static_cast<uint8_t>(x / 5 + (state >> 29));
            row[3 * x + 2] = static_cast<uint8_t>(255 - y / 6 + (state >> 29));
        }
    }
    return bitmap;
}

// The passes called directly, on the vector target chosen or with the plain
// loops.
void Passes(Bitmap& source, Bitmap& dest)
{
    ResampleTwoPass(source, dest, GetWeightTable(source.Width(), dest.Width()),
                    GetWeightTable(source.Height(), dest.Height()));
}

void PlainPasses(Bitmap& source, Bitmap& dest)
{
    ResampleTwoPassPlain(source, dest, GetWeightTable(source.Width(), dest.Width()),
                         GetWeightTable(source.Height(), dest.Height()));
}

template <void (*Resample)(Bitmap&, Bitmap&)>
void Resize(benchmark::State& state)
{
    const int sourceWidth = static_cast<int>(state.range(0)), sourceHeight = static_cast<int>(state.range(1));
    const int destWidth = static_cast<int>(state.range(2)), destHeight = static_cast<int>(state.range(3));
    Bitmap source = Photo(sourceWidth, sourceHeight);
    Bitmap dest(destWidth, destHeight);
    Resample(source, dest);  // builds the tables: the runs below find them cached
    for (auto _ : state) {
        Resample(source, dest);
        benchmark::DoNotOptimize(dest.ScanLine(0));
        benchmark::ClobberMemory();
    }
    state.counters["dest_MPix/s"] = benchmark::Counter(destWidth * static_cast<double>(destHeight) / 1e6,
                                                       benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(SimdTargetName(ChosenSimdTarget()));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"sw", "sh", "dw", "dh"});
    b->Args({1333, 1000, 1024, 768});
    b->Args({2000, 1500, 640, 480});
    b->Args({2048, 1536, 1024, 768});
    b->Args({1000, 750, 160, 120});
    // A photo decoded at half scale, cut to 4:3, to the three formats.
    b->Args({1280, 960, 1024, 768});
    b->Args({1280, 960, 640, 480});
    b->Args({1280, 960, 160, 120});
    // The largest and smallest decodes of the ten benchmark photos
    // (bench/photos.sh), cut to 4:3, to the three formats.
    b->Args({1920, 1440, 1024, 768});
    b->Args({1920, 1440, 640, 480});
    b->Args({1920, 1440, 160, 120});
    b->Args({1057, 793, 1024, 768});
    b->Args({1057, 793, 640, 480});
    b->Args({1057, 793, 160, 120});
    b->Unit(benchmark::kMillisecond);
    // A fixed number of runs makes every process do the same work, for
    // timing whole processes against each other.
    if (const char* iterations = std::getenv("ZORVIK_BENCH_ITERATIONS"))
        b->Iterations(std::atoi(iterations));
}

BENCHMARK(Resize<ResampleBitmap>)->Name("ResampleBitmap")->Apply(Sizes);
BENCHMARK(Resize<Passes>)->Name("Passes")->Apply(Sizes);
BENCHMARK(Resize<PlainPasses>)->Name("Plain")->Apply(Sizes);
BENCHMARK(Resize<ResampleBitmapReference>)->Name("ResampleBitmapReference")->Apply(Sizes);

}  // namespace
}  // namespace zorvik

BENCHMARK_MAIN();
