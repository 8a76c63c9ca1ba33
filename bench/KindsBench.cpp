// The output kinds on real photographs, for bench/kinds.sh and RESULTS.md.
//
//   zorvik_bench_kinds av1 ENCODER SPEED PHOTO...
//       the S, N and B pictures of each photo (160, 640, 1024) encoded as
//       AVIF at quality 50 with ENCODER (aom, svt, rav1e) at SPEED; prints
//       the bytes and the mean SSIM. Timed from outside, per encoder.
//   zorvik_bench_kinds same-look SSIM PHOTO...
//       for each kind, the bytes of the three pictures of every photo at
//       the lowest quality whose SSIM reaches SSIM (found by bisection).
//   zorvik_bench_kinds budget KIND QUALITY BYTES_B BYTES_N BYTES_S PHOTO...
//       the byte-budget search on the B, N and S pictures of each photo:
//       its encodes, and its encoder time against one encode at QUALITY and
//       against the least any search can do (the answer and the quality
//       above it, which must be tried to know that it does not fit; the
//       answer alone when QUALITY itself fits).
//
// SSIM here: on luma (0.299 R + 0.587 G + 0.114 B), 8 x 8 windows every 4
// pixels, the usual constants (0.01 x 255)^2 and (0.03 x 255)^2; 1 is the
// same picture.
#include "app/SourceLoading.h"
#include "codecs/AvifEncoder.h"
#include "codecs/MyJpeg.h"
#include "formats/ByteBudget.h"
#include "formats/FormatRendering.h"
#include "formats/OutputKind.h"

#include <avif/avif.h>
#include <webp/decode.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace zorvik;

namespace {

constexpr int32_t Sizes[] = {160, 640, 1024};

std::vector<Bitmap> Pictures(const std::vector<std::string>& photos)
{
    std::vector<Bitmap> pictures;
    for (const std::string& photo : photos) {
        const std::unique_ptr<Bitmap> source = LoadSourceBitmap(photo, 1024);
        for (const int32_t size : Sizes) {
            OutputFormat format;
            format.name = std::string(1, 'N');  // GCC 12 under the sanitizers misreads a literal's assignment
            format.enabled = true;
            format.longSide = size;
            format.shortSide = ShortSideFor(size);
            pictures.push_back(RenderFormatPicture(format, *source));
        }
    }
    return pictures;
}

std::vector<double> Luma(const uint8_t* bgr, int width, int height, long stride)
{
    std::vector<double> luma(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = bgr + y * stride + 3 * x;
            luma[static_cast<std::size_t>(y) * width + x] = 0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2];
        }
    return luma;
}

double Ssim(const std::vector<double>& a, const std::vector<double>& b, int width, int height)
{
    constexpr double C1 = (0.01 * 255) * (0.01 * 255);
    constexpr double C2 = (0.03 * 255) * (0.03 * 255);
    double sum = 0;
    int windows = 0;
    for (int y = 0; y + 8 <= height; y += 4)
        for (int x = 0; x + 8 <= width; x += 4) {
            double ma = 0, mb = 0, va = 0, vb = 0, cov = 0;
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i) {
                    const std::size_t at = static_cast<std::size_t>(y + j) * width + x + i;
                    ma += a[at];
                    mb += b[at];
                }
            ma /= 64;
            mb /= 64;
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i) {
                    const std::size_t at = static_cast<std::size_t>(y + j) * width + x + i;
                    va += (a[at] - ma) * (a[at] - ma);
                    vb += (b[at] - mb) * (b[at] - mb);
                    cov += (a[at] - ma) * (b[at] - mb);
                }
            va /= 63;
            vb /= 63;
            cov /= 63;
            sum += ((2 * ma * mb + C1) * (2 * cov + C2)) / ((ma * ma + mb * mb + C1) * (va + vb + C2));
            ++windows;
        }
    return windows ? sum / windows : 1.0;
}

// The luma of an encoded file, read back with its kind's own reader.
std::vector<double> DecodedLuma(OutputKind kind, const std::string& bytes, int width, int height)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (kind == OutputKind::Webp) {
        int w = 0, h = 0;
        uint8_t* bgr = WebPDecodeBGR(data, bytes.size(), &w, &h);
        std::vector<double> luma = Luma(bgr, w, h, 3L * w);
        WebPFree(bgr);
        return luma;
    }
    if (kind == OutputKind::Avif) {
        std::unique_ptr<avifDecoder, void (*)(avifDecoder*)> decoder(avifDecoderCreate(), avifDecoderDestroy);
        avifDecoderSetIOMemory(decoder.get(), data, bytes.size());
        avifDecoderParse(decoder.get());
        avifDecoderNextImage(decoder.get());
        avifRGBImage rgb;
        avifRGBImageSetDefaults(&rgb, decoder->image);
        rgb.format = AVIF_RGB_FORMAT_BGR;
        rgb.depth = 8;
        avifRGBImageAllocatePixels(&rgb);
        avifImageYUVToRGB(decoder->image, &rgb);
        std::vector<double> luma = Luma(rgb.pixels, width, height, rgb.rowBytes);
        avifRGBImageFreePixels(&rgb);
        return luma;
    }
    TJpegImage jpeg;
    std::istringstream stream(bytes);
    jpeg.LoadFromStream(stream);
    Bitmap bitmap;
    jpeg.AssignTo(bitmap);
    bitmap.SetPixelFormat(PixelFormat::pf24bit);
    return Luma(bitmap.ScanLine(0), width, height, bitmap.ScanLine(1) - bitmap.ScanLine(0));
}

double SsimOf(const Bitmap& picture, OutputKind kind, const std::string& bytes)
{
    const int w = picture.Width(), h = picture.Height();
    return Ssim(Luma(picture.ScanLine(0), w, h, picture.ScanLine(1) - picture.ScanLine(0)),
                DecodedLuma(kind, bytes, w, h), w, h);
}

int Av1(const std::string& name, int speed, const std::vector<std::string>& photos)
{
    const Av1Encoder encoder = name == "svt"     ? Av1Encoder::Svt
                               : name == "rav1e" ? Av1Encoder::Rav1e
                                                 : Av1Encoder::Aom;
    if (!Av1EncoderAvailable(encoder)) {
        std::fprintf(stderr, "no %s in this libavif\n", name.c_str());
        return 2;
    }
    std::size_t bytes = 0;
    double ssim = 0;
    int count = 0;
    for (const Bitmap& picture : Pictures(photos)) {
        const std::string file = EncodeAvif(picture, 50, encoder, speed);
        bytes += file.size();
        if (std::getenv("KINDS_SSIM"))
            ssim += SsimOf(picture, OutputKind::Avif, file);
        ++count;
    }
    std::printf("%s speed %d: %zu bytes", name.c_str(), speed, bytes);
    if (std::getenv("KINDS_SSIM"))
        std::printf(", mean SSIM %.4f", ssim / count);
    std::printf("\n");
    return 0;
}

int SameLook(double target, const std::vector<std::string>& photos)
{
    const std::vector<Bitmap> pictures = Pictures(photos);
    for (const OutputKind kind : {OutputKind::Jpeg, OutputKind::Webp, OutputKind::Avif}) {
        std::size_t total = 0;
        double qualities = 0;
        for (const Bitmap& picture : pictures) {
            // The lowest quality that reaches the target: SSIM grows with it.
            int low = 1, high = 100;
            std::string best = EncodePicture(picture, kind, 100, OutputComment);
            while (low <= high) {
                const int middle = (low + high) / 2;
                std::string bytes = EncodePicture(picture, kind, middle, OutputComment);
                if (SsimOf(picture, kind, bytes) >= target) {
                    best = std::move(bytes);
                    high = middle - 1;
                } else {
                    low = middle + 1;
                }
            }
            total += best.size();
            qualities += low;
        }
        std::printf("%s at SSIM %.3f: %zu bytes for %zu pictures (mean quality %.0f)\n",
                    std::string(KindTitle(kind)).c_str(), target, total, pictures.size(),
                    qualities / pictures.size());
    }
    return 0;
}

double SecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Budget(const std::string& kindName, int32_t quality, const int64_t (&budgets)[3],
           const std::vector<std::string>& photos)
{
    const OutputKind kind = kindName == "webp"   ? OutputKind::Webp
                            : kindName == "avif" ? OutputKind::Avif
                                                 : OutputKind::Jpeg;
    const std::vector<Bitmap> pictures = Pictures(photos);  // S, N, B of each photo
    int encodes = 0, least = 0, searched = 0;
    double plain = 0, search = 0, leastTime = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Bitmap& picture = pictures[i];
        const int64_t budget = budgets[2 - i % 3];
        const auto encode = [&](int32_t q) { return EncodePicture(picture, kind, q, OutputComment); };
        plain += SecondsOf([&] { encode(quality); });
        BudgetChoice choice;
        search += SecondsOf([&] { choice = EncodeWithinBudget(quality, budget, encode); });
        encodes += choice.encodes;
        searched += choice.quality < quality;
        const bool above = choice.fits && choice.quality < quality;
        least += 1 + above;
        leastTime += SecondsOf([&] {
            encode(choice.quality);
            if (above)
                encode(choice.quality + 1);
        });
    }
    const double n = static_cast<double>(pictures.size());
    std::printf(
        "%s q%d: %zu pictures, %d below the quality; encodes %.2f a picture (least %.2f); "
        "encoder time against one encode: %.2f (least %.2f)\n",
        kindName.c_str(), quality, pictures.size(), searched, encodes / n, least / n, search / plain,
        leastTime / plain);
    return 0;
}

// The file size at every quality, one line a picture (S, N, B of each photo):
// the data a budget search is tried against.
int Curves(const std::string& kindName, const std::vector<std::string>& photos)
{
    const OutputKind kind = kindName == "webp"   ? OutputKind::Webp
                            : kindName == "avif" ? OutputKind::Avif
                                                 : OutputKind::Jpeg;
    for (const Bitmap& picture : Pictures(photos)) {
        std::printf("%d", picture.Width() * picture.Height());
        for (int32_t q = 1; q <= 100; ++q)
            std::printf(" %zu", EncodePicture(picture, kind, q, OutputComment).size());
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "av1") == 0)
        return Av1(argv[2], std::atoi(argv[3]), std::vector<std::string>(argv + 4, argv + argc));
    if (argc >= 4 && std::strcmp(argv[1], "same-look") == 0)
        return SameLook(std::atof(argv[2]), std::vector<std::string>(argv + 3, argv + argc));
    if (argc >= 4 && std::strcmp(argv[1], "curves") == 0)
        return Curves(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (argc >= 8 && std::strcmp(argv[1], "budget") == 0) {
        const int64_t budgets[3] = {ParseByteSize(argv[4]).value_or(0), ParseByteSize(argv[5]).value_or(0),
                                    ParseByteSize(argv[6]).value_or(0)};
        return Budget(argv[2], std::atoi(argv[3]), budgets, std::vector<std::string>(argv + 7, argv + argc));
    }
    std::fprintf(stderr,
                 "usage: %s av1 aom|svt|rav1e SPEED PHOTO... | same-look SSIM PHOTO... | "
                 "budget jpeg|webp|avif QUALITY BYTES_B BYTES_N BYTES_S PHOTO...\n",
                 argv[0]);
    return 2;
}
