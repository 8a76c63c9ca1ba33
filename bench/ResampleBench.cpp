// Resampling speed on typical output sizes, tables already cached, in
// destination megapixels per second: each path of the passes that this
// processor runs, and the column-by-column reference.
#include "imaging/ResamplePasses.h"
#include "imaging/ResampleReference.h"
#include "imaging/ZorvikProcs.h"

#include <benchmark/benchmark.h>

#include <cstdint>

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

// The passes on one path, forced.
template <ResampleKernel Kernel>
void ResampleOn(Bitmap& source, Bitmap& dest)
{
    ResampleTwoPass(source, dest, GetWeightTable(source.Width(), dest.Width()),
                    GetWeightTable(source.Height(), dest.Height()), Kernel);
}

template <void (*Resample)(Bitmap&, Bitmap&), ResampleKernel Kernel = ResampleKernel::Plain>
void Resize(benchmark::State& state)
{
    if (!ResampleKernelRuns(Kernel)) {
        state.SkipWithError("this processor does not run the path");
        return;
    }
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
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(Resize<ResampleBitmap>)->Name("ResampleBitmap")->Apply(Sizes);
BENCHMARK(Resize<ResampleOn<ResampleKernel::Avx512>, ResampleKernel::Avx512>)->Name("Avx512")->Apply(Sizes);
BENCHMARK(Resize<ResampleOn<ResampleKernel::Avx2>, ResampleKernel::Avx2>)->Name("Avx2")->Apply(Sizes);
BENCHMARK(Resize<ResampleOn<ResampleKernel::Plain>>)->Name("Plain")->Apply(Sizes);
BENCHMARK(Resize<ResampleBitmapReference>)->Name("ResampleBitmapReference")->Apply(Sizes);

}  // namespace
}  // namespace zorvik

BENCHMARK_MAIN();
