// The attention cut's check set: made pictures with one clear subject off
// the centre (a person, or an object) on a plain, textured or graded ground,
// and how often each cut keeps the whole subject (bench/RESULTS.md).
//
//   build/bench/zorvik_attention_check [COUNT] [FOLDER]
//
// COUNT pictures (default 300) come from a fixed seed, so every run makes the
// same set; with FOLDER, each picture is also written there as a BMP with
// the three windows drawn on it, to look at.
#include "imaging/Attention.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace zorvik;

namespace {

class Random {
public:
    uint32_t Next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state_ >> 33);
    }
    int Between(int low, int high)
    {
        return low + static_cast<int>(Next() % static_cast<uint32_t>(high - low + 1));
    }
    double Unit() { return (Next() % 1000000) / 1000000.0; }

private:
    uint64_t state_ = 20261216;
};

void Put(Bitmap& picture, int x, int y, int r, int g, int b)
{
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height())
        return;
    uint8_t* p = picture.ScanLine(y) + 3 * x;
    p[0] = static_cast<uint8_t>(std::clamp(b, 0, 255));
    p[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
    p[2] = static_cast<uint8_t>(std::clamp(r, 0, 255));
}

// Plain (a muted colour with a little noise), textured (colourless noise
// and stripes: edges everywhere) or graded (a sky from top to bottom).
void Ground(Bitmap& picture, int kind, Random& random)
{
    const int r0 = random.Between(90, 210), g0 = r0 + random.Between(-20, 20),
              b0 = r0 + random.Between(-25, 25);
    const double period = random.Between(6, 30);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const int noise = static_cast<int>(random.Next() % 7) - 3;
            if (kind == 0) {
                Put(picture, x, y, r0 + noise, g0 + noise, b0 + noise);
            } else if (kind == 1) {
                const int v = static_cast<int>(30 * std::sin((x + 0.6 * y) / period)) +
                              static_cast<int>(random.Next() % 41) - 20;
                Put(picture, x, y, r0 + v, g0 + v, b0 + v);
            } else {
                const int t = y * 80 / picture.Height();
                Put(picture, x, y, 120 + t + noise, 160 + t / 2 + noise, 220 - t / 3 + noise);
            }
        }
}

struct Box {
    int x0, y0, x1, y1;  // inclusive-exclusive
};

// A person: a skin-coloured face over a body of a random colour.
Box Person(Bitmap& picture, int cx, int top, int size, Random& random)
{
    static const int skins[][3] = {
        {234, 192, 160}, {214, 160, 120}, {180, 120, 85}, {140, 90, 60}, {96, 62, 42}};
    const int* skin = skins[random.Between(0, 4)];
    const int body[3] = {random.Between(20, 230), random.Between(20, 230), random.Between(20, 230)};
    const int headR = size / 5;
    const int hcy = top + headR;
    for (int y = top; y < top + size; ++y)
        for (int x = cx - size / 3; x <= cx + size / 3; ++x) {
            const double dx = x - cx, dy = y - hcy;
            if (dx * dx / (0.8 * headR * 0.8 * headR) + dy * dy / double(headR * headR) <= 1.0)
                Put(picture, x, y, skin[0], skin[1], skin[2]);
            else if (y > top + 2 * headR + 2 && std::abs(x - cx) <= size / 3 - (y - top - 2 * headR) / 12)
                Put(picture, x, y, body[0], body[1], body[2]);
        }
    return {cx - size / 3, top, cx + size / 3 + 1, top + size};
}

// An object: a disc or a box of a strong colour with a darker rim.
Box Object(Bitmap& picture, int cx, int cy, int size, Random& random)
{
    const int hue = random.Between(0, 5);
    static const int colours[][3] = {{220, 40, 40},  {40, 170, 60},  {40, 80, 210},
                                     {230, 190, 30}, {200, 60, 190}, {240, 120, 20}};
    const int* c = colours[hue];
    const bool disc = random.Between(0, 1) == 0;
    const int r = size / 2;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            const double d = disc ? std::hypot(x - cx, y - cy) : std::max(std::abs(x - cx), std::abs(y - cy));
            if (d > r)
                continue;
            const bool rim = d > r - 4;
            Put(picture, x, y, rim ? c[0] / 3 : c[0], rim ? c[1] / 3 : c[1], rim ? c[2] / 3 : c[2]);
        }
    return {cx - r, cy - r, cx + r + 1, cy + r + 1};
}

bool Keeps(int x, int y, int w, int h, const Box& subject)
{
    return x <= subject.x0 && subject.x1 <= x + w && y <= subject.y0 && subject.y1 <= y + h;
}

struct Size {
    int width, height, cutWidth, cutHeight;
};

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const std::string folder = argc > 2 ? argv[2] : "";
    // Landscapes cut square (3:2, 16:9), a portrait cut square and a 4:3
    // landscape cut 16:9: the window is 56% to 75% of the free side.
    const Size sizes[] = {
        {1200, 800, 800, 800}, {1600, 900, 900, 900}, {800, 1200, 800, 800}, {1200, 900, 1200, 675}};
    Random random;
    int kept[3] = {0, 0, 0};  // attention, centre, top left
    int byGround[3][2] = {};
    double seconds = 0;
    for (int i = 0; i < count; ++i) {
        const Size& size = sizes[i % 4];
        Bitmap picture(size.width, size.height);
        const int ground = random.Between(0, 2);
        Ground(picture, ground, random);

        // Off the centre along the side the window moves on.
        const bool across = size.cutWidth < size.width;
        const int freeSide = across ? size.width : size.height;
        const int otherSide = across ? size.height : size.width;
        const int subjectSize = std::min(size.width, size.height) * random.Between(15, 28) / 100;
        const double side = random.Unit() * 0.27 + 0.08;
        const double along = random.Between(0, 1) ? side : 1.0 - side;
        // Whole inside the picture: a subject cut by the picture's own edge
        // could be kept by no window.
        const int c = std::clamp(static_cast<int>(along * freeSide), subjectSize / 2 + 8,
                                 freeSide - subjectSize / 2 - 8);
        const int o = random.Between(subjectSize, otherSide - subjectSize);
        const bool person = random.Between(0, 1) == 0;
        const int cx = across ? c : o, cy = across ? o : c;
        const Box subject = person ? Person(picture, cx, cy - subjectSize / 2, subjectSize, random)
                                   : Object(picture, cx, cy, subjectSize, random);

        const auto start = std::chrono::steady_clock::now();
        const auto [ax, ay] = AttentionWindow(picture, size.cutWidth, size.cutHeight);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int centreX = (size.width - size.cutWidth) / 2, centreY = (size.height - size.cutHeight) / 2;
        const bool keeps[3] = {Keeps(ax, ay, size.cutWidth, size.cutHeight, subject),
                               Keeps(centreX, centreY, size.cutWidth, size.cutHeight, subject),
                               Keeps(0, 0, size.cutWidth, size.cutHeight, subject)};
        for (int k = 0; k < 3; ++k)
            kept[k] += keeps[k];
        ++byGround[ground][1];
        byGround[ground][0] += keeps[0];

        if (!folder.empty()) {
            QImage view = picture.View().copy();
            QPainter painter(&view);
            painter.setPen(QPen(Qt::green, 3));
            painter.drawRect(ax, ay, size.cutWidth - 1, size.cutHeight - 1);
            painter.setPen(QPen(Qt::yellow, 1));
            painter.drawRect(subject.x0, subject.y0, subject.x1 - subject.x0, subject.y1 - subject.y0);
            painter.end();
            view.save(QString::fromStdString(folder + "/check-" + std::to_string(i) +
                                             (keeps[0] ? "" : "-missed") + ".png"));
        }
    }
    const auto rate = [&](int k) { return 100.0 * k / count; };
    std::printf("%d pictures, one subject off the centre (a person or an object)\n", count);
    std::printf("kept whole: attention %.1f%%, centre %.1f%%, top left %.1f%%\n", rate(kept[0]),
                rate(kept[1]), rate(kept[2]));
    const char* grounds[] = {"plain", "textured", "graded"};
    for (int g = 0; g < 3; ++g)
        std::printf("  attention on a %s ground: %d of %d\n", grounds[g], byGround[g][0], byGround[g][1]);
    std::printf("attention window: %.2f ms a picture (%.1f megapixels on average)\n", 1000 * seconds / count,
                (1200 * 800 + 1600 * 900 + 800 * 1200 + 1200 * 900) / 4e6);
    return 0;
}
