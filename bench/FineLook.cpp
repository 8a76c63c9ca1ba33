// The fine resampler's filters and where shrink-on-load should stop for it,
// by look: each photo's top-left 4:3 cut made at a long side of 160, 640 and
// 1024, from the photo decoded at each of libjpeg's scales, by each filter
// (and by the design's resampler), scored by SSIMULACRA 2 against two
// references made from the full-resolution cut in double precision, both
// centre-aligned: a Lanczos3 and an area average. One CSV line per copy
// (bench/RESULTS.md says what came out).
//
//   zorvik_fine_look PHOTO.jpg...
#include "imaging/FineResample.h"
#include "imaging/Ssimulacra2.h"
#include "imaging/ZorvikProcs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace zorvik {
namespace {

// The photo decoded at 1 / 2^level, as 24-bit BGR.
Bitmap Decode(const std::string& path, int level)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        throw std::runtime_error("cannot open " + path);
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGR;
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1u << level;
    jpeg_start_decompress(&cinfo);
    Bitmap picture(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = picture.ScanLine(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return picture;
}

// The top-left 4:3 (or 3:4) window of a width x height picture, its sides
// multiples of 8, so that the window of the picture decoded at 1 / 2^level
// is the same part of it at exactly 1 / 2^level the size: copies and
// references then show the same part of the photo, and the scores measure
// the resizing alone.
std::pair<int, int> Window(int width, int height)
{
    if (width >= height)
        width = std::min(width, (height * 4 + 1) / 3), height = std::min(height, width * 3 / 4);
    else
        height = std::min(height, (width * 4 + 1) / 3), width = std::min(width, height * 3 / 4);
    return {width / 8 * 8, height / 8 * 8};
}

Bitmap Cut(const Bitmap& picture, int width, int height)
{
    Bitmap cut(width, height);
    for (int y = 0; y < height; ++y)
        std::copy_n(picture.ScanLine(y), 3 * width, cut.ScanLine(y));
    return cut;
}

using Weight = std::function<double(double centre, int j, double widen)>;

double Sinc(double x) { return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

// Lanczos3 widened by the scale.
double LanczosWeight(double centre, int j, double widen)
{
    const double x = std::abs(j - centre) / widen;
    return x < 3 ? Sinc(x) * Sinc(x / 3) : 0.0;
}

// The share of source pixel j in the destination pixel's area.
double AreaWeight(double centre, int j, double widen)
{
    const double low = std::max(centre - widen / 2, j - 0.5), high = std::min(centre + widen / 2, j + 0.5);
    return std::max(0.0, high - low);
}

// One axis of a separable resize in double precision, edges clamped.
std::vector<double> Axis(const std::vector<double>& in, int length, int count, std::ptrdiff_t step,
                         std::ptrdiff_t lineStep, int out, const Weight& weight, double reach)
{
    const double ratio = static_cast<double>(length) / out;
    const double widen = std::max(1.0, ratio);
    std::vector<double> result(static_cast<std::size_t>(out) * count * 3);
    for (int i = 0; i < out; ++i) {
        const double centre = (i + 0.5) * ratio - 0.5;
        std::vector<std::pair<int, double>> taps;
        double sum = 0;
        for (int j = static_cast<int>(std::floor(centre - reach * widen));
             j <= static_cast<int>(std::ceil(centre + reach * widen)); ++j) {
            const double w = weight(centre, j, widen);
            if (w != 0)
                taps.emplace_back(std::clamp(j, 0, length - 1), w), sum += w;
        }
        for (int line = 0; line < count; ++line)
            for (int c = 0; c < 3; ++c) {
                double value = 0;
                for (const auto& [j, w] : taps)
                    value += w * in[static_cast<std::size_t>(line * lineStep + j * step) * 3 + c];
                result[(static_cast<std::size_t>(line) * out + i) * 3 + c] = value / sum;
            }
    }
    return result;
}

Bitmap Reference(const Bitmap& cut, int width, int height, const Weight& weight, double reach)
{
    std::vector<double> pixels(static_cast<std::size_t>(cut.Width()) * cut.Height() * 3);
    for (int y = 0; y < cut.Height(); ++y)
        for (int x = 0; x < 3 * cut.Width(); ++x)
            pixels[static_cast<std::size_t>(y) * 3 * cut.Width() + x] = cut.ScanLine(y)[x];
    // Rows first: each row of the cut to `width` columns.
    const std::vector<double> across =
        Axis(pixels, cut.Width(), cut.Height(), 1, cut.Width(), width, weight, reach);
    // Then columns: lines are the columns, steps go down the rows.
    const std::vector<double> down = Axis(across, cut.Height(), width, width, 1, height, weight, reach);
    Bitmap result(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const double v = down[(static_cast<std::size_t>(x) * height + y) * 3 + c];
                result.ScanLine(y)[3 * x + c] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
    return result;
}

const char* FilterName(FineFilter filter)
{
    switch (filter) {
    case FineFilter::Lanczos3: return "lanczos3";
    case FineFilter::Lanczos2: return "lanczos2";
    case FineFilter::Mitchell: return "mitchell";
    case FineFilter::CatmullRom: return "catmullrom";
    }
    return "?";
}

void Measure(const std::string& path)
{
    const Bitmap whole = Decode(path, 0);
    const auto [width0, height0] = Window(whole.Width(), whole.Height());
    const Bitmap full = Cut(whole, width0, height0);
    std::vector<Bitmap> scaled;
    scaled.push_back(full);
    for (int level = 1; level <= 3; ++level)
        scaled.push_back(Cut(Decode(path, level), width0 >> level, height0 >> level));
    const bool landscape = full.Width() >= full.Height();
    std::string name = path.substr(path.find_last_of('/') + 1);
    for (const int longSide : {160, 640, 1024}) {
        const int width = landscape ? longSide : longSide * 3 / 4;
        const int height = landscape ? longSide * 3 / 4 : longSide;
        const Bitmap lanczos = Reference(full, width, height, LanczosWeight, 3);
        const Bitmap area = Reference(full, width, height, AreaWeight, 1);
        for (int level = 0; level <= 3; ++level) {
            const Bitmap& source = scaled[static_cast<std::size_t>(level)];
            const double ratio = static_cast<double>(std::max(source.Width(), source.Height())) / longSide;
            if (ratio < 1)
                continue;
            const auto report = [&](const char* how, const Bitmap& copy) {
                std::printf("%s,%d,%d,%.3f,%s,%.3f,%.3f\n", name.c_str(), longSide, level, ratio, how,
                            Ssimulacra2(lanczos, copy), Ssimulacra2(area, copy));
                std::fflush(stdout);
            };
            Bitmap copy(width, height);
            ResampleBitmap(source, copy);
            report("designed", copy);
            for (const FineFilter filter :
                 {FineFilter::Lanczos3, FineFilter::Lanczos2, FineFilter::Mitchell, FineFilter::CatmullRom}) {
                ResampleBitmapFine(source, copy, filter);
                report(FilterName(filter), copy);
            }
        }
    }
}

}  // namespace
}  // namespace zorvik

int main(int argc, char** argv)
{
    std::printf("photo,long_side,level,ratio,resampler,ssimulacra2_lanczos3_ref,ssimulacra2_area_ref\n");
    for (int i = 1; i < argc; ++i)
        zorvik::Measure(argv[i]);
    return 0;
}
