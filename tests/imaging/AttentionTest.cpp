// The attention cut: a window that keeps one strong subject wherever it
// stands, on a plain or a textured ground, the same every time.
#include "imaging/Attention.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace zorvik;

namespace {

void Fill(Bitmap& picture, uint8_t b, uint8_t g, uint8_t r)
{
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            uint8_t* p = picture.ScanLine(y) + 3 * x;
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
}

// A grey ground with fine, colourless texture: edges everywhere.
void Texture(Bitmap& picture)
{
    uint32_t seed = 12345;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const auto v = static_cast<uint8_t>(100 + ((seed >> 16) % 60));
            uint8_t* p = picture.ScanLine(y) + 3 * x;
            p[0] = p[1] = p[2] = v;
        }
}

// A red disc with a dark rim: colour and edges.
void Subject(Bitmap& picture, int cx, int cy, int radius)
{
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (y < 0 || x < 0 || y >= picture.Height() || x >= picture.Width() || d2 > radius * radius)
                continue;
            uint8_t* p = picture.ScanLine(y) + 3 * x;
            const bool rim = d2 > (radius - 3) * (radius - 3);
            p[0] = rim ? 20 : 40;
            p[1] = rim ? 20 : 50;
            p[2] = rim ? 60 : 220;
        }
}

struct Placement {
    const char* where;
    double fx, fy;  // the subject's centre, as parts of the picture's sides
};
constexpr Placement Corners[] = {
    {"top left", 0.12, 0.15},     {"top right", 0.88, 0.15}, {"bottom left", 0.12, 0.85},
    {"bottom right", 0.88, 0.85}, {"centre", 0.5, 0.5},
};

// Whether the window keeps the whole subject.
bool Keeps(std::pair<int32_t, int32_t> at, int32_t w, int32_t h, int cx, int cy, int radius)
{
    return at.first <= cx - radius && cx + radius < at.first + w && at.second <= cy - radius &&
           cy + radius < at.second + h;
}

TEST(Attention, KeepsOneStrongSubjectInEachCornerAndTheCentre)
{
    struct Picture {
        int width, height;
        int cutWidth, cutHeight;
    };
    // A landscape cut square (the window moves across) and a portrait cut
    // 16:9 across its width (the window moves down); 1200 pixels make the
    // map a reduction of the picture.
    const Picture pictures[] = {{1200, 600, 600, 600}, {450, 1200, 450, 253}};
    for (const bool textured : {false, true})
        for (const Picture& shape : pictures)
            for (const Placement& place : Corners) {
                Bitmap picture(shape.width, shape.height);
                if (textured)
                    Texture(picture);
                else
                    Fill(picture, 180, 190, 200);
                const int radius = std::min(shape.width, shape.height) / 10;
                const int cx = static_cast<int>(place.fx * shape.width);
                const int cy = static_cast<int>(place.fy * shape.height);
                Subject(picture, cx, cy, radius);

                const auto at = AttentionWindow(picture, shape.cutWidth, shape.cutHeight);
                const std::string what = std::string(place.where) + (textured ? ", textured " : ", plain ") +
                                         std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                                         " -> " + std::to_string(at.first) + "," + std::to_string(at.second);
                EXPECT_TRUE(Keeps(at, shape.cutWidth, shape.cutHeight, cx, cy, radius)) << what;
                EXPECT_GE(at.first, 0) << what;
                EXPECT_GE(at.second, 0) << what;
                EXPECT_LE(at.first + shape.cutWidth, shape.width) << what;
                EXPECT_LE(at.second + shape.cutHeight, shape.height) << what;
                // The same picture, the same window.
                EXPECT_EQ(AttentionWindow(picture, shape.cutWidth, shape.cutHeight), at) << what;
            }
}

TEST(Attention, SkinDrawsTheWindowOnAPlainGround)
{
    // A face-coloured patch without any strong edge of its own to speak of.
    Bitmap picture(900, 300);
    Fill(picture, 120, 120, 120);
    for (int y = 100; y < 200; ++y)
        for (int x = 700; x < 780; ++x) {
            uint8_t* p = picture.ScanLine(y) + 3 * x;
            p[0] = 130;  // blue
            p[1] = 160;  // green
            p[2] = 215;  // red
        }
    const auto at = AttentionWindow(picture, 300, 300);
    EXPECT_TRUE(at.first <= 700 && 780 <= at.first + 300) << at.first;
}

TEST(Attention, AWindowAsLargeAsThePictureStaysAtTheOrigin)
{
    Bitmap picture(64, 48);
    Texture(picture);
    EXPECT_EQ(AttentionWindow(picture, 64, 48), std::make_pair(0, 0));
    EXPECT_EQ(AttentionWindow(Bitmap(), 0, 0), std::make_pair(0, 0));
}

TEST(Attention, TheMapIsAReducedCopyOfAtMostItsSide)
{
    const AttentionMap small = MapAttention(Bitmap(200, 100));
    EXPECT_EQ(small.scale, 1);
    EXPECT_EQ(small.width, 200);
    const AttentionMap large = MapAttention(Bitmap(4000, 3000));
    EXPECT_LE(std::max(large.width, large.height), AttentionMapSide);
    EXPECT_EQ(large.interest.size(), static_cast<std::size_t>(large.width) * large.height);
}

}  // namespace
