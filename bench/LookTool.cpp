// The look figures' own measures (look.sh): references made from the whole
// picture in floating point, and SSIMULACRA 2 of copies against them.
//
//   zorvik_look reference PICTURE LONGSIDE STEM
//       cuts PICTURE (turned upright) to 4:3 at the top left as the copies are
//       cut (3:4 for a portrait), resizes the cut to LONGSIDE in double
//       precision, centre on centre, with a Lanczos3 and with an
//       area-average filter, and writes STEM-lanczos3.png and STEM-area.png
//       (rounded to 8 bits); prints the size, or "skip" when LONGSIDE is not
//       below the cut's long side (the copy would not be a reduction).
//   zorvik_look score REFERENCE COPY...
//       prints SSIMULACRA 2 of each copy against the reference, one a line.
#include "imaging/Ssimulacra2.h"

#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The copies' 4:3 cut (formats/Framing.cpp's ShapeCutSize for 4:3).
void CutSize(int width, int height, int& cutWidth, int& cutHeight)
{
    const long long w = width, h = height;
    cutWidth = width, cutHeight = height;
    if (w > h) {
        if (3 * w > 4 * h)
            cutWidth = static_cast<int>(4 * h / 3);
        else if (3 * w < 4 * h)
            cutHeight = static_cast<int>(3 * w / 4);
    } else {
        if (4 * w > 3 * h)
            cutWidth = static_cast<int>(3 * h / 4);
        else if (4 * w < 3 * h)
            cutHeight = static_cast<int>(4 * w / 3);
    }
}

double Lanczos3(double x)
{
    x = std::abs(x);
    if (x < 1e-12)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = std::numbers::pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

struct Taps {
    int first = 0;
    std::vector<double> weights;  // normalised to sum to one
};

// Destination sample i stands at source position (i + 1/2) src / dst - 1/2.
// Lanczos3 is stretched by the reduction; taps beyond the edges are folded
// onto the edge sample. The area average weighs each source sample by how much
// of it the destination sample covers.
std::vector<Taps> Weights(int source, int destination, bool lanczos)
{
    const double scale = static_cast<double>(source) / destination;
    std::vector<Taps> all(static_cast<std::size_t>(destination));
    for (int i = 0; i < destination; ++i) {
        std::vector<double> w(static_cast<std::size_t>(source), 0.0);
        int lo = source, hi = -1;
        auto add = [&](int j, double weight) {
            j = std::clamp(j, 0, source - 1);
            w[static_cast<std::size_t>(j)] += weight;
            lo = std::min(lo, j);
            hi = std::max(hi, j);
        };
        if (lanczos) {
            const double centre = (i + 0.5) * scale - 0.5, stretch = std::max(scale, 1.0);
            const double support = 3.0 * stretch;
            for (int j = static_cast<int>(std::floor(centre - support));
                 j <= static_cast<int>(std::ceil(centre + support)); ++j)
                add(j, Lanczos3((j - centre) / stretch));
        } else {
            const double from = i * scale, to = (i + 1) * scale;
            for (int j = static_cast<int>(std::floor(from)); j < static_cast<int>(std::ceil(to)); ++j)
                add(j, std::min(to, j + 1.0) - std::max(from, static_cast<double>(j)));
        }
        double sum = 0.0;
        for (int j = lo; j <= hi; ++j)
            sum += w[static_cast<std::size_t>(j)];
        Taps& taps = all[static_cast<std::size_t>(i)];
        taps.first = lo;
        for (int j = lo; j <= hi; ++j)
            taps.weights.push_back(w[static_cast<std::size_t>(j)] / sum);
    }
    return all;
}

// Three channels of doubles, row after row.
struct Plane {
    int width = 0, height = 0;
    std::vector<double> rgb;
    double* At(int x, int y) { return rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x); }
};

Plane Resize(Plane& in, int width, int height, bool lanczos)
{
    const std::vector<Taps> across = Weights(in.width, width, lanczos),
                            down = Weights(in.height, height, lanczos);
    Plane rows{width, in.height, std::vector<double>(3 * static_cast<std::size_t>(width) * in.height)};
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < width; ++x) {
            const Taps& t = across[static_cast<std::size_t>(x)];
            double sum[3] = {};
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const double* p = in.At(t.first + static_cast<int>(k), y);
                for (int c = 0; c < 3; ++c)
                    sum[c] += t.weights[k] * p[c];
            }
            std::copy(sum, sum + 3, rows.At(x, y));
        }
    Plane out{width, height, std::vector<double>(3 * static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        const Taps& t = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            double sum[3] = {};
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const double* p = rows.At(x, t.first + static_cast<int>(k));
                for (int c = 0; c < 3; ++c)
                    sum[c] += t.weights[k] * p[c];
            }
            std::copy(sum, sum + 3, out.At(x, y));
        }
    }
    return out;
}

bool Save(Plane& plane, const std::string& path)
{
    QImage image(plane.width, plane.height, QImage::Format_RGB888);
    for (int y = 0; y < plane.height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < plane.width; ++x)
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = static_cast<uchar>(std::clamp(std::lround(plane.At(x, y)[c]), 0L, 255L));
    }
    return image.save(QString::fromStdString(path));
}

QImage Read(const char* path)
{
    QImageReader reader(QString::fromLocal8Bit(path));
    reader.setAutoTransform(true);
    return reader.read().convertToFormat(QImage::Format_RGB888);
}

int Reference(const char* path, int longSide, const std::string& stem)
{
    const QImage picture = Read(path);
    if (picture.isNull()) {
        std::fprintf(stderr, "zorvik_look: cannot read %s\n", path);
        return 1;
    }
    int cutWidth = 0, cutHeight = 0;
    CutSize(picture.width(), picture.height(), cutWidth, cutHeight);
    if (longSide >= std::max(cutWidth, cutHeight)) {
        std::printf("skip\n");
        return 0;
    }
    const int shortSide = 3 * longSide / 4;
    const int width = cutWidth >= cutHeight ? longSide : shortSide;
    const int height = cutWidth >= cutHeight ? shortSide : longSide;
    Plane cut{cutWidth, cutHeight, std::vector<double>(3 * static_cast<std::size_t>(cutWidth) * cutHeight)};
    for (int y = 0; y < cutHeight; ++y) {
        const uchar* row = picture.constScanLine(y);
        for (int x = 0; x < cutWidth; ++x)
            for (int c = 0; c < 3; ++c)
                cut.At(x, y)[c] = row[3 * x + c];
    }
    Plane lanczos = Resize(cut, width, height, true), area = Resize(cut, width, height, false);
    if (!Save(lanczos, stem + "-lanczos3.png") || !Save(area, stem + "-area.png")) {
        std::fprintf(stderr, "zorvik_look: cannot write %s-*.png\n", stem.c_str());
        return 1;
    }
    std::printf("%d %d\n", width, height);
    return 0;
}

int Score(const char* referencePath, int count, char** copies)
{
    const QImage reference = Read(referencePath);
    if (reference.isNull()) {
        std::fprintf(stderr, "zorvik_look: cannot read %s\n", referencePath);
        return 1;
    }
    const zorvik::PixelView original{reference.constBits(), reference.bytesPerLine(), reference.width(),
                                     reference.height(), zorvik::ChannelOrder::Rgb};
    zorvik::Ssimulacra2Original scorer(original);
    for (int i = 0; i < count; ++i) {
        const QImage copy = Read(copies[i]);
        if (copy.size() != reference.size()) {
            std::printf("nan\n");
            continue;
        }
        const zorvik::PixelView distorted{copy.constBits(), copy.bytesPerLine(), copy.width(), copy.height(),
                                          zorvik::ChannelOrder::Rgb};
        std::printf("%.4f\n", scorer.Score(distorted));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "reference" && argc == 5)
        return Reference(argv[2], std::atoi(argv[3]), argv[4]);
    if (mode == "score" && argc >= 4)
        return Score(argv[2], argc - 3, argv + 3);
    std::fprintf(stderr,
                 "usage: zorvik_look reference PICTURE LONGSIDE STEM\n"
                 "       zorvik_look score REFERENCE COPY...\n");
    return 2;
}
