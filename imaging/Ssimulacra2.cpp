#include "imaging/Ssimulacra2.h"

#include "imaging/RecursiveGaussian.h"
#include "imaging/Ssimulacra2Kernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zorvik {

namespace {

constexpr int kScales = 6;
constexpr int kSmallestSide = 8;  // a scale is measured while both sides reach this

// Elementary functions of our own, made of additions, multiplications and
// divisions only: a library's may round otherwise on another machine.
constexpr double kLn2 = 0.693147180559945309417232121458176568;

// ln x for x > 0: x = m 2^e with m in [sqrt(1/2), sqrt(2)), and ln m =
// 2 atanh((m - 1) / (m + 1)) as its series, which converges fast there.
double Log(double x)
{
    int exponent = 0;
    double m = std::frexp(x, &exponent);
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        --exponent;
    }
    const double z = (m - 1.0) / (m + 1.0);
    const double z2 = z * z;
    double power = z, sum = 0.0;
    for (int k = 1; k < 40; k += 2) {
        sum += power / k;
        power *= z2;
    }
    return 2.0 * sum + exponent * kLn2;
}

// e^x for the small |x| used here: x = k ln 2 + r, e^r as its series.
double Exp(double x)
{
    const double k = std::round(x / kLn2);
    const double r = x - k * kLn2;
    double term = 1.0, sum = 1.0;
    for (int i = 1; i < 24; ++i) {
        term *= r / i;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double Pow(double x, double y) { return Exp(y * Log(x)); }

// The sRGB curve undone, per 8-bit level.
const std::array<float, 256>& LinearLevels()
{
    static const std::array<float, 256> levels = [] {
        std::array<float, 256> table{};
        for (int level = 0; level < 256; ++level) {
            const double v = level / 255.0;
            table[level] = static_cast<float>(v <= 0.04045 ? v / 12.92 : Pow((v + 0.055) / 1.055, 2.4));
        }
        return table;
    }();
    return levels;
}

void Linearise(const PixelView& view, Channels& rgb)
{
    const std::array<float, 256>& linear = LinearLevels();
    const int red = view.order == ChannelOrder::Rgb ? 0 : 2;
    for (FloatPlane& plane : rgb) {
        plane.Resize(view.width, view.height);
    }
    for (int y = 0; y < view.height; ++y) {
        const uint8_t* pixel = view.first + y * view.rowDistance;
        float* r = rgb[0].Row(y);
        float* g = rgb[1].Row(y);
        float* b = rgb[2].Row(y);
        for (int x = 0; x < view.width; ++x, pixel += 3) {
            r[x] = linear[pixel[red]];
            g[x] = linear[pixel[1]];
            b[x] = linear[pixel[2 - red]];
        }
        for (int x = view.width; x < rgb[0].stride; ++x) {
            r[x] = g[x] = b[x] = 0.0f;
        }
    }
}

// What one scale gives per channel, each as the 1-norm and the 4-norm of
// its map: 1 - SSIM, the edges the distorted picture has where the original
// has none (ringing, blocks, banding), and the original's edges it lost
// (blur, smearing).
struct ScaleNorms {
    std::array<std::array<double, 2>, 3> ssim{}, ringing{}, blurring{};
};

// The norms of one channel's maps.
std::array<double, 2> Norms(const MapSums& sums, MapSums::Map sum, MapSums::Map fourths, double onePerPixels)
{
    return {onePerPixels * sums.Total(sum), std::sqrt(std::sqrt(onePerPixels * sums.Total(fourths)))};
}

// The metric's weights as published, in the order the sum takes them: for
// each channel (X, Y, B), each scale measured and each norm (1, 4), the
// weights of 1 - SSIM, ringing and blurring.
constexpr std::array<double, 108> kWeights = {
    0.0,
    0.0007376606707406586,
    0.0,  //
    0.0,
    0.0007793481682867309,
    0.0,  //
    0.0,
    0.0004371155730107379,
    0.0,  //
    1.1041726426657346,
    0.00066284834129271,
    0.00015231632783718752,  //
    0.0,
    0.0016406437456599754,
    0.0,  //
    1.8422455520539298,
    11.441172603757666,
    0.0,  //
    0.0007989109436015163,
    0.000176816438078653,
    0.0,  //
    1.8787594979546387,
    10.94906990605142,
    0.0,  //
    0.0007289346991508072,
    0.9677937080626833,
    0.0,  //
    0.00014003424285435884,
    0.9981766977854967,
    0.00031949755934435053,  //
    0.0004550992113792063,
    0.0,
    0.0,  //
    0.0013648766163243398,
    0.0,
    0.0,  //
    0.0,
    0.0,
    0.0,  //
    7.466890328078848,
    0.0,
    17.445833984131262,  //
    0.0006235601634041466,
    0.0,
    0.0,  //
    6.683678146179332,
    0.00037724407979611296,
    1.027889937768264,  //
    225.20515300849274,
    0.0,
    0.0,  //
    19.213238186143016,
    0.0011401524586618361,
    0.001237755635509985,  //
    176.39317598450694,
    0.0,
    0.0,  //
    24.43300999870476,
    0.28520802612117757,
    0.0004485436923833408,  //
    0.0,
    0.0,
    0.0,  //
    34.77906344483772,
    44.835625328877896,
    0.0,  //
    0.0,
    0.0,
    0.0,  //
    0.0,
    0.0,
    0.0,  //
    0.0,
    0.0008680556573291698,
    0.0,  //
    0.0,
    0.0,
    0.0,  //
    0.0,
    0.0005313191874358747,
    0.0,  //
    0.00016533814161379112,
    0.0,
    0.0,  //
    0.0,
    0.0,
    0.0,  //
    0.0004179171803251336,
    0.0017290828234722833,
    0.0,  //
    0.0020827005846636437,
    0.0,
    0.0,  //
    8.826982764996862,
    23.19243343998926,
    0.0,  //
    95.1080498811086,
    0.9863978034400682,
    0.9834382792465353,  //
    0.0012286405048278493,
    171.2667255897307,
    0.9807858872435379,  //
    0.0,
    0.0,
    0.0,  //
    0.0005130064588990679,
    0.0,
    0.00010854057858411537,  //
};

// The weighted sum mapped to the score's range. A picture with fewer than six
// scales takes the weights in the same order without the missing scales' ones,
// so that the Y channel's begin where the X channel's ended: the metric's own
// implementation does so, and its scores are the reference.
double WeightedScore(const std::vector<ScaleNorms>& scales)
{
    double sum = 0.0;
    std::size_t i = 0;
    for (int c = 0; c < 3; ++c) {
        for (const ScaleNorms& scale : scales) {
            for (int norm = 0; norm < 2; ++norm) {
                sum += kWeights[i++] * std::abs(scale.ssim[c][norm]);
                sum += kWeights[i++] * std::abs(scale.ringing[c][norm]);
                sum += kWeights[i++] * std::abs(scale.blurring[c][norm]);
            }
        }
    }
    const double scaled = sum * 0.9562382616834844;
    const double error = 2.326765642916932 * scaled - 0.020884521182843837 * scaled * scaled +
                         6.248496625763138e-05 * scaled * scaled * scaled;
    return error > 0.0 ? 100.0 - 10.0 * Pow(error, 0.6276336467831387) : 100.0;
}

}  // namespace

// One channel of one scale: the maps of each row of the distorted copy's
// blurs (sigma22, sigma12, mu2, in that order) added to `sums` as the blur
// hands the rows on.
struct ChannelMaps {
    const FloatPlane* image1;
    const FloatPlane* image2;
    const FloatPlane* mu1;
    const FloatPlane* sigma11;
    MapSums* sums;
    std::vector<float>* scratch;

    static void AddRow(void* context, int y, const float* const* blurred)
    {
        const ChannelMaps& m = *static_cast<const ChannelMaps*>(context);
        AddMapsRow({m.image1->Row(y), m.image2->Row(y), m.mu1->Row(y), blurred[2], m.sigma11->Row(y),
                    blurred[0], blurred[1]},
                   m.image1->width, m.image1->stride, *m.sums, *m.scratch);
    }
};

// One scale of the original: its XYB planes, their means and the means of
// their squares.
struct OriginalScale {
    Channels xyb, mu, sigma;
};

struct Ssimulacra2Original::Planes {
    int width = 0, height = 0;
    std::vector<OriginalScale> scales;
    // The distorted copy's, kept from one scale and one score to the next.
    // Linear RGB at the even and the odd scales: each keeps its memory.
    std::array<Channels, 2> rgb;
    Channels xyb;
    RecursiveGaussian gaussian;
    std::vector<float> scratch;
};

Ssimulacra2Original::Ssimulacra2Original(const PixelView& original) : planes_(std::make_unique<Planes>())
{
    Planes& p = *planes_;
    p.width = original.width;
    p.height = original.height;
    if (original.width < kSmallestSide || original.height < kSmallestSide) {
        return;
    }
    Linearise(original, p.rgb[0]);
    for (int scale = 0; scale < kScales; ++scale) {
        if (scale > 0) {
            // The size is checked before halving: the last scale measured
            // may have a side under kSmallestSide.
            const FloatPlane& previous = p.rgb[(scale + 1) % 2][0];
            if (previous.width < kSmallestSide || previous.height < kSmallestSide) {
                break;
            }
            Halve(p.rgb[(scale + 1) % 2], p.rgb[scale % 2]);
        }
        OriginalScale& measured = p.scales.emplace_back();
        ToXyb(p.rgb[scale % 2], measured.xyb);
        for (int c = 0; c < 3; ++c) {
            p.gaussian.BlurProduct(measured.xyb[c], measured.xyb[c], measured.sigma[c]);
            p.gaussian.Blur(measured.xyb[c], measured.mu[c]);
        }
    }
}

Ssimulacra2Original::~Ssimulacra2Original() = default;
Ssimulacra2Original::Ssimulacra2Original(Ssimulacra2Original&&) noexcept = default;
Ssimulacra2Original& Ssimulacra2Original::operator=(Ssimulacra2Original&&) noexcept = default;

double Ssimulacra2Original::Score(const PixelView& distorted)
{
    Planes& p = *planes_;
    if (distorted.width != p.width || distorted.height != p.height) {
        throw std::invalid_argument("Ssimulacra2: the pictures differ in size");
    }
    if (p.scales.empty()) {
        return 100.0;
    }
    Linearise(distorted, p.rgb[0]);
    std::vector<ScaleNorms> scales;
    for (std::size_t scale = 0; scale < p.scales.size(); ++scale) {
        if (scale > 0) {
            Halve(p.rgb[(scale + 1) % 2], p.rgb[scale % 2]);
        }
        ToXyb(p.rgb[scale % 2], p.xyb);
        const OriginalScale& original = p.scales[scale];
        const double onePerPixels = 1.0 / (static_cast<double>(p.xyb[0].width) * p.xyb[0].height);
        ScaleNorms& norms = scales.emplace_back();
        for (int c = 0; c < 3; ++c) {
            MapSums sums;
            ChannelMaps maps{&original.xyb[c],   &p.xyb[c], &original.mu[c],
                             &original.sigma[c], &sums,     &p.scratch};
            p.gaussian.BlurThree({&p.xyb[c], &original.xyb[c], &p.xyb[c]}, {&p.xyb[c], &p.xyb[c], nullptr},
                                 &ChannelMaps::AddRow, &maps);
            norms.ssim[c] = Norms(sums, MapSums::Ssim, MapSums::SsimFourth, onePerPixels);
            norms.ringing[c] = Norms(sums, MapSums::Ringing, MapSums::RingingFourth, onePerPixels);
            norms.blurring[c] = Norms(sums, MapSums::Blurring, MapSums::BlurringFourth, onePerPixels);
        }
    }
    return WeightedScore(scales);
}

double Ssimulacra2(const PixelView& original, const PixelView& distorted)
{
    if (original.width != distorted.width || original.height != distorted.height) {
        throw std::invalid_argument("Ssimulacra2: the pictures differ in size");
    }
    return Ssimulacra2Original(original).Score(distorted);
}

double Ssimulacra2(const Bitmap& original, const Bitmap& distorted)
{
    if (original.GetPixelFormat() != PixelFormat::pf24bit ||
        distorted.GetPixelFormat() != PixelFormat::pf24bit) {
        throw std::invalid_argument("Ssimulacra2: the pictures must have 24 bits per pixel");
    }
    auto view = [](const Bitmap& bitmap) {
        return PixelView{bitmap.Empty() ? nullptr : bitmap.ScanLine(0), bitmap.RowDistance(), bitmap.Width(),
                         bitmap.Height(), ChannelOrder::Bgr};
    };
    return Ssimulacra2(view(original), view(distorted));
}

}  // namespace zorvik
