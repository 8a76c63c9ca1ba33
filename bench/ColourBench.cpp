// Converting a decoded photo from Adobe RGB to sRGB, in megapixels per
// second: Little CMS's own loop against the same tables on the plain loop
// and on the vector kernel, on the target ZORVIK_SIMD names (else the best
// this processor runs; its name is printed beside the figures). The bytes
// are the same; the tests check every colour.
#include "imaging/MatrixShaper.h"
#include "imaging/SimdTargets.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace zorvik {
namespace {

constexpr int Width = 2000;
constexpr int Height = 1500;

// The seed is fixed, so every benchmark starts from the same pixels and their figures can be
// compared.
std::vector<uint8_t> Photo()
{
    std::vector<uint8_t> pixels(std::size_t{3} * Width * Height);
    uint32_t state = 12345;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            state = state * 1664525u + 1013904223u;
            // A smooth picture with some grain, like a photograph.
            uint8_t* p = &pixels[3 * (std::size_t{Width} * y + x)];
            // The top four bits of the state add grain of 0 to 15. At the far corner, x 1999 and y
            // 1499, this gives 218 plus at most 15, so 233 still fits a byte.
            p[0] = static_cast<uint8_t>((x + y) / 16 + (state >> 28));
            p[1] = static_cast<uint8_t>(x / 10 + (state >> 29));
            p[2] = static_cast<uint8_t>(255 - y / 8 + (state >> 29));
        }
    return pixels;
}

// The context is declared first and so destroyed last: the handles made in it are closed by the
// destructor body while it still exists.
struct Setup {
    MatrixShaperContext context;
    cmsHPROFILE source = nullptr;
    cmsHPROFILE srgb = nullptr;
    cmsHTRANSFORM transform = nullptr;
    std::unique_ptr<MatrixShaper> shaper;
    Setup()
    {
        std::ifstream file(ZORVIK_PROFILE, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        const auto c = static_cast<cmsContext>(context.Handle());
        source = cmsOpenProfileFromMemTHR(c, bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
        srgb = cmsCreate_sRGBProfileTHR(c);
        // Without the no-cache flag, Little CMS remembers the last pixel and skips the work for an
        // equal neighbour, which would make its speed depend on the picture.
        transform =
            cmsCreateTransformTHR(c, source, TYPE_BGR_8, srgb, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC,
                                  cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE);
        shaper = context.Take(transform);
    }
    ~Setup()
    {
        // The shaper goes before the transform it was taken from.
        shaper.reset();
        if (transform)
            cmsDeleteTransform(transform);
        if (source)
            cmsCloseProfile(source);
        if (srgb)
            cmsCloseProfile(srgb);
    }
};

void Count(benchmark::State& state)
{
    // One iteration converts 2000 x 1500 pixels, or 3 megapixels; the flag multiplies that by the
    // iterations and divides by the time, so 10 ms each reads as 300.
    state.counters["MPix/s"] = benchmark::Counter(Width * static_cast<double>(Height) / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void LittleCms(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count; the profiles are opened once, outside the timed loop.
    static Setup setup;
    std::vector<uint8_t> pixels = Photo();
    std::vector<uint8_t> row(std::size_t{3} * Width);
    for (auto _ : state) {
        for (int y = 0; y < Height; ++y) {
            uint8_t* line = &pixels[std::size_t{3} * Width * y];
            cmsDoTransform(setup.transform, line, row.data(), Width);
            // The copy back is part of the measured time, and leaves each iteration the previous
            // one's output as input.
            std::copy(row.begin(), row.end(), line);
        }
        benchmark::ClobberMemory();
    }
    Count(state);
}

template <ShaperKernel Kernel>
void Tables(benchmark::State& state)
{
    static Setup setup;
    if (!setup.shaper) {
        state.SkipWithError("the profile gave no tables");
        return;
    }
    if (Kernel == ShaperKernel::Vector)
        state.SetLabel(SimdTargetName(ChosenSimdTarget()));
    std::vector<uint8_t> pixels = Photo();
    for (auto _ : state) {
        for (int y = 0; y < Height; ++y) {
            uint8_t* line = &pixels[std::size_t{3} * Width * y];
            setup.shaper->ToBgr(line, line, Width, Kernel);
        }
        benchmark::ClobberMemory();
    }
    Count(state);
}

void Timed(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond);
    // A fixed number of runs makes every process do the same work, for
    // timing whole processes against each other.
    if (const char* iterations = std::getenv("ZORVIK_BENCH_ITERATIONS"))
        b->Iterations(std::atoi(iterations));
}

BENCHMARK(LittleCms)->Apply(Timed);
BENCHMARK(Tables<ShaperKernel::Plain>)->Apply(Timed);
BENCHMARK(Tables<ShaperKernel::Vector>)->Apply(Timed);

}  // namespace
}  // namespace zorvik

BENCHMARK_MAIN();
