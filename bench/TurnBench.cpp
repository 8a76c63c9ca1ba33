// Turning a decoded photo upright as a decoder hands it over: bands of 32
// rows, each written into a buffer of its own (as libjpeg writes it) and
// then turned into the picture, against writing the bands alone. A 2820 x
// 1586 picture (a 5640 x 3172 photo decoded at half size) turned by a quarter
// and cut to 3:4, turned by a half, and mirrored top to bottom (orientation
// 4: each row copied as it is, the least that writing the turned-by-a-half
// picture can cost).
#include "imaging/Orientation.h"

#include <benchmark/benchmark.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zorvik {
namespace {

constexpr int Width = 2820;
constexpr int Height = 1586;
constexpr int BandRows = 32;

// The program keeps large buffers in its heap from file to file (so that
// pages are not cleared again for each): so does this.
const bool heapKept = [] {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
    return true;
}();

const std::vector<uint8_t>& Photo()
{
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(std::size_t{3} * Width * Height);
        uint32_t state = 1;
        for (uint8_t& v : p) {
            state = state * 1664525u + 1013904223u;
            v = static_cast<uint8_t>(state >> 24);
        }
        return p;
    }();
    return pixels;
}

// Each band copied from the photo into the band buffer, then handed on.
template <typename Take>
void InBands(std::vector<uint8_t>& band, Take take)
{
    const std::size_t row = std::size_t{3} * Width;
    for (int first = 0; first < Height; first += BandRows) {
        const int count = std::min(BandRows, Height - first);
        std::memcpy(band.data(), Photo().data() + row * first, row * count);
        take(first, count);
    }
}

void BandsAlone(benchmark::State& state)
{
    std::vector<uint8_t> band(std::size_t{3} * Width * BandRows);
    for (auto _ : state) {
        InBands(band, [&](int, int) { benchmark::DoNotOptimize(band.data()); });
        benchmark::ClobberMemory();
    }
}

void BandsTurned(benchmark::State& state)
{
    const int orientation = static_cast<int>(state.range(0));
    const bool swap = OrientationSwapsSides(orientation);
    const int width = swap ? Height : Width;
    const int height = swap ? Height * 4 / 3 : Height;
    std::vector<uint8_t> band(std::size_t{3} * Width * BandRows);
    for (auto _ : state) {
        OrientedBuilder builder(Width, Height, PixelFormat::pf24bit, {}, orientation, width, height);
        InBands(band, [&](int first, int count) { builder.Add(band.data(), 3 * Width, first, count); });
        Bitmap turned = builder.Take();
        benchmark::DoNotOptimize(turned.ScanLine(0));
    }
}

void Timed(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond);
    // A fixed number of runs makes every process do the same work, for
    // timing whole processes against each other.
    if (const char* iterations = std::getenv("ZORVIK_BENCH_ITERATIONS"))
        b->Iterations(std::atoi(iterations));
}

BENCHMARK(BandsAlone)->Apply(Timed);
BENCHMARK(BandsTurned)->Arg(6)->Arg(8)->Arg(3)->Arg(4)->Apply(Timed);

}  // namespace
}  // namespace zorvik

BENCHMARK_MAIN();
