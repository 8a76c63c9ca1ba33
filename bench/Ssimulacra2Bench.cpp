// SSIMULACRA 2 on typical copy sizes against one JPEG encode of the same copy
// (libjpeg at quality 85, 4:2:0, as a quality search would run it once per
// try): the metric should cost a fraction of the encode. Ssimulacra2Try is a
// search's try, the original's planes made once. The vector target
// (ZORVIK_SIMD, see README.md here) gives the same scores on each.
#include "imaging/SimdTargets.h"
#include "imaging/Ssimulacra2.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace zorvik {
namespace {

// Smooth shapes with a little grain, like a photograph's copy.
std::vector<uint8_t> Photo(int width, int height)
{
    // Rows follow each other without padding, so the stride is 3 * width, as Encode and the
    // PixelViews below assume.
    std::vector<uint8_t> rgb(static_cast<std::size_t>(3) * width * height);
    // A fixed seed gives the same pixels in each run, so scores and byte counts can be compared
    // between runs.
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top two bits give a grain of 0 to 3, the same for the three channels. The
            // largest sum is 200 + 3 = 203, so no cast to uint8_t wraps.
            const int grain = static_cast<int>(state >> 30);
            uint8_t* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x);
            // The disc has radius height / 3: at 640 x 480 its centre is (213, 240) and points
            // less than 160 pixels away are inside.
            const bool disc =
                (x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2) < height * height / 9;
            p[0] = static_cast<uint8_t>((disc ? 200 : 40 + x * 150 / width) + grain);
            p[1] = static_cast<uint8_t>((disc ? 90 : 60 + y * 120 / height) + grain);
            // Blue climbs from 120 to 183 and drops back every 64 steps of x + y, which puts sharp
            // edges into the smooth picture.
            p[2] = static_cast<uint8_t>(120 + (x + y) % 64 + grain);
        }
    return rgb;
}

// Each call sets up and destroys its own compressor, so JpegEncode times that work too, along with
// the copy into the returned vector.
std::vector<uint8_t> Encode(const std::vector<uint8_t>& rgb, int width, int height)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The standard handler ends the process on a fatal error, so no error path here has to free
    // the compressor.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates the output itself. Both variables are final only
    // after jpeg_finish_compress, and the buffer is then the caller's to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it must be set before this call; for RGB they
    // choose YCbCr with 4:2:0.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<uint8_t*>(rgb.data()) + 3 * static_cast<std::size_t>(info.next_scanline) * width;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& bytes, int width, int height)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // This must follow jpeg_read_header, which fills in the default output space, and precede
    // jpeg_start_decompress, which acts on it.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The buffer is sized from the arguments while the loop runs to libjpeg's own output_height,
    // so width and height must be those of the encoded picture.
    std::vector<uint8_t> rgb(static_cast<std::size_t>(3) * width * height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb.data() + 3 * static_cast<std::size_t>(info.output_scanline) * width;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return rgb;
}

void Metric(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const std::vector<uint8_t> original = Photo(width, height);
    // The copy is made before the timed loop, so the encode and decode do not count.
    const std::vector<uint8_t> copy = Decode(Encode(original, width, height), width, height);
    const PixelView a{original.data(), 3 * width, width, height, ChannelOrder::Rgb};
    const PixelView b{copy.data(), 3 * width, width, height, ChannelOrder::Rgb};
    double score = 0.0;
    for (auto _ : state) {
        score = Ssimulacra2(a, b);
        benchmark::DoNotOptimize(score);
    }
    state.counters["score"] = score;
    state.SetLabel(SimdTargetName(ChosenSimdTarget()));
}

// One try of a quality search: the original's planes made once, then each
// score of a copy against it.
void MetricTry(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const std::vector<uint8_t> original = Photo(width, height);
    const std::vector<uint8_t> copy = Decode(Encode(original, width, height), width, height);
    // Building the scorer is outside the timed loop too: against Metric, the difference in time is
    // what reusing the original's planes saves per try.
    Ssimulacra2Original scorer(PixelView{original.data(), 3 * width, width, height, ChannelOrder::Rgb});
    const PixelView b{copy.data(), 3 * width, width, height, ChannelOrder::Rgb};
    double score = 0.0;
    for (auto _ : state) {
        score = scorer.Score(b);
        benchmark::DoNotOptimize(score);
    }
    state.counters["score"] = score;
    state.SetLabel(SimdTargetName(ChosenSimdTarget()));
}

void JpegEncode(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const std::vector<uint8_t> original = Photo(width, height);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Using the size keeps the encode from being optimised away and gives the counter below
        // its value.
        bytes = Encode(original, width, height).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h"});
    b->Args({160, 120});
    b->Args({640, 480});
    b->Args({1024, 768});
    b->Unit(benchmark::kMillisecond);
    // Without the variable the library chooses the number of iterations itself.
    if (const char* iterations = std::getenv("ZORVIK_BENCH_ITERATIONS"))
        b->Iterations(std::atoi(iterations));
}

BENCHMARK(Metric)->Name("Ssimulacra2")->Apply(Sizes);
BENCHMARK(MetricTry)->Name("Ssimulacra2Try")->Apply(Sizes);
BENCHMARK(JpegEncode)->Name("JpegEncode")->Apply(Sizes);

}  // namespace
}  // namespace zorvik

BENCHMARK_MAIN();
