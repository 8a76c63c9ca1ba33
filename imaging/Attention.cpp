#include "imaging/Attention.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>

namespace zorvik {

namespace {

// Saturation (the spread of the three channels) that stands out from the
// mean of its surroundings by less than this is the colour of grounds,
// walls and skies, and counts for nothing.
constexpr int32_t SaturationFloor = 32;
// Skin counts where less than this part of its surroundings is skin-like
// too: a face, not a wall of its colour.
constexpr int64_t SkinShareDivisor = 3;
// The surroundings: a square of this part of the map's long side on each
// side of the pixel, larger than most subjects.
constexpr int32_t SurroundingsDivisor = 6;
// What a skin-like pixel adds: faces draw the eye before anything else.
constexpr int32_t SkinWeight = 192;
// Windows whose interest is within this many 256ths of the way from the
// least to the best count as holding the subject as well (a ground that is
// the same everywhere adds the same to every window); their middle one is
// taken.
constexpr int64_t NearBest = 252;

struct Rgb {
    int32_t r, g, b;
};

// The classic YCbCr ranges of skin across complexions, with neither very
// dark nor very bright pixels.
bool SkinLike(const Rgb& c, int32_t luma)
{
    const int32_t cb = 128 + ((-43 * c.r - 85 * c.g + 128 * c.b) >> 8);
    const int32_t cr = 128 + ((128 * c.r - 107 * c.g - 21 * c.b) >> 8);
    return luma >= 40 && luma <= 240 && cb >= 77 && cb <= 127 && cr >= 133 && cr <= 173;
}

// The block averages of the reduced copy, each from a grid of at most
// SamplesPerSide x SamplesPerSide of its pixels: the measures need the
// colours of regions, not every pixel, and a photo is read only in part.
constexpr int32_t SamplesPerSide = 4;

std::vector<Rgb> Reduce(const Bitmap& picture, int32_t scale, int32_t width, int32_t height)
{
    std::vector<Rgb> averages(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const int32_t step = std::max<int32_t>(1, scale / SamplesPerSide);
    for (int32_t by = 0; by < height; ++by)
        for (int32_t bx = 0; bx < width; ++bx) {
            const int32_t x0 = bx * scale, x1 = std::min(x0 + scale, picture.Width());
            const int32_t y0 = by * scale, y1 = std::min(y0 + scale, picture.Height());
            Rgb sum{0, 0, 0};
            int32_t n = 0;
            // A narrow block at the picture's edge has one sample at least.
            for (int32_t y = std::min(y0 + step / 2, y1 - 1); y < y1; y += step) {
                const uint8_t* row = picture.ScanLine(y);
                for (int32_t x = std::min(x0 + step / 2, x1 - 1); x < x1; x += step) {
                    sum.b += row[3 * x];
                    sum.g += row[3 * x + 1];
                    sum.r += row[3 * x + 2];
                    ++n;
                }
            }
            averages[static_cast<std::size_t>(by) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(bx)] = {(sum.r + n / 2) / n, (sum.g + n / 2) / n,
                                                      (sum.b + n / 2) / n};
        }
    return averages;
}

// Interest summed over windows, from a table of sums over the map.
class WindowSums {
public:
    explicit WindowSums(const AttentionMap& map) : width_(map.width), table_(TableSize(map), 0)
    {
        const std::size_t stride = static_cast<std::size_t>(map.width) + 1;
        for (int32_t y = 0; y < map.height; ++y)
            for (int32_t x = 0; x < map.width; ++x)
                table_[(y + 1) * stride + x + 1] = map.interest[y * static_cast<std::size_t>(map.width) + x] +
                                                   table_[y * stride + x + 1] + table_[(y + 1) * stride + x] -
                                                   table_[y * stride + x];
    }

    int64_t Sum(int32_t x, int32_t y, int32_t w, int32_t h) const
    {
        const std::size_t stride = static_cast<std::size_t>(width_) + 1;
        return table_[(y + h) * stride + x + w] - table_[y * stride + x + w] - table_[(y + h) * stride + x] +
               table_[y * stride + x];
    }

private:
    static std::size_t TableSize(const AttentionMap& map)
    {
        return (static_cast<std::size_t>(map.width) + 1) * (static_cast<std::size_t>(map.height) + 1);
    }

    int32_t width_;
    std::vector<int64_t> table_;
};

// Along one axis from `best`, the positions whose window is near the best;
// their middle.
template <typename SumAt>
int32_t MiddleOfBest(int32_t best, int32_t last, int64_t bestSum, int64_t leastSum, SumAt sumAt)
{
    const int64_t floor = leastSum + (bestSum - leastSum) * NearBest / 256;
    int32_t low = best, high = best;
    while (low > 0 && sumAt(low - 1) >= floor)
        --low;
    while (high < last && sumAt(high + 1) >= floor)
        ++high;
    return (low + high) / 2;
}

}  // namespace

AttentionMap MapAttention(const Bitmap& picture)
{
    AttentionMap map;
    const int32_t longest = std::max(picture.Width(), picture.Height());
    if (picture.Empty() || picture.GetPixelFormat() != PixelFormat::pf24bit)
        return map;
    map.scale = std::max<int32_t>(1, (longest + AttentionMapSide - 1) / AttentionMapSide);
    map.width = (picture.Width() + map.scale - 1) / map.scale;
    map.height = (picture.Height() + map.scale - 1) / map.scale;
    const std::vector<Rgb> colours = Reduce(picture, map.scale, map.width, map.height);

    const std::size_t stride = static_cast<std::size_t>(map.width);
    std::vector<int32_t> luma(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
        luma[i] = (77 * colours[i].r + 150 * colours[i].g + 29 * colours[i].b + 128) >> 8;

    // Saturation counts where it stands out from its surroundings: a blue
    // sky or a green lawn is the ground, not the subject.
    AttentionMap spreads{map.width, map.height, map.scale, std::vector<int32_t>(colours.size())};
    for (std::size_t i = 0; i < colours.size(); ++i)
        spreads.interest[i] = std::max({colours[i].r, colours[i].g, colours[i].b}) -
                              std::min({colours[i].r, colours[i].g, colours[i].b});
    const WindowSums spreadSums(spreads);
    // Skin likewise: a sand beach or a beige wall has skin's colour too.
    AttentionMap skins{map.width, map.height, map.scale, std::vector<int32_t>(colours.size())};
    for (std::size_t i = 0; i < colours.size(); ++i)
        skins.interest[i] = SkinLike(colours[i], luma[i]) ? 1 : 0;
    const WindowSums skinSums(skins);
    const int32_t around = std::max<int32_t>(2, std::max(map.width, map.height) / SurroundingsDivisor);

    map.interest.assign(colours.size(), 0);
    for (int32_t y = 0; y < map.height; ++y)
        for (int32_t x = 0; x < map.width; ++x) {
            const std::size_t i = y * stride + x;
            const Rgb& c = colours[i];
            // Edge energy: the Laplacian, its missing neighbours at the
            // picture's edges taken as the pixel itself.
            const int32_t left = luma[y * stride + std::max(x - 1, 0)];
            const int32_t right = luma[y * stride + std::min(x + 1, map.width - 1)];
            const int32_t up = luma[std::max(y - 1, 0) * stride + x];
            const int32_t down = luma[std::min(y + 1, map.height - 1) * stride + x];
            const int32_t edge = std::abs(4 * luma[i] - left - right - up - down);
            const int32_t spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            const int32_t x0 = std::max(x - around, 0), x1 = std::min(x + around + 1, map.width);
            const int32_t y0 = std::max(y - around, 0), y1 = std::min(y + around + 1, map.height);
            const auto surroundings = static_cast<int32_t>(spreadSums.Sum(x0, y0, x1 - x0, y1 - y0) /
                                                           (int64_t{x1 - x0} * (y1 - y0)));
            const int32_t standsOut = spread - surroundings;
            const int32_t saturation = standsOut >= SaturationFloor ? standsOut : 0;
            const int64_t area = int64_t{x1 - x0} * (y1 - y0);
            const bool skinStandsOut =
                skins.interest[i] != 0 && skinSums.Sum(x0, y0, x1 - x0, y1 - y0) * SkinShareDivisor < area;
            const int32_t skin = skinStandsOut ? SkinWeight : 0;
            map.interest[i] = edge + saturation + skin;
        }
    return map;
}

std::pair<int32_t, int32_t> AttentionWindow(const Bitmap& picture, int32_t cutWidth, int32_t cutHeight)
{
    const int32_t spareX = picture.Width() - cutWidth;
    const int32_t spareY = picture.Height() - cutHeight;
    if (spareX <= 0 && spareY <= 0)
        return {0, 0};
    const AttentionMap map = MapAttention(picture);
    if (map.interest.empty())
        return {0, 0};

    // The window on the map, rounded to whole map pixels.
    const int32_t w = std::clamp((cutWidth + map.scale / 2) / map.scale, 1, map.width);
    const int32_t h = std::clamp((cutHeight + map.scale / 2) / map.scale, 1, map.height);
    const WindowSums sums(map);
    const int32_t lastX = map.width - w, lastY = map.height - h;
    int32_t bestX = 0, bestY = 0;
    int64_t best = -1;
    int64_t least = std::numeric_limits<int64_t>::max();
    for (int32_t y = 0; y <= lastY; ++y)
        for (int32_t x = 0; x <= lastX; ++x) {
            const int64_t sum = sums.Sum(x, y, w, h);
            least = std::min(least, sum);
            if (sum > best) {
                best = sum;
                bestX = x;
                bestY = y;
            }
        }
    bestX = MiddleOfBest(bestX, lastX, best, least, [&](int32_t x) { return sums.Sum(x, bestY, w, h); });
    bestY = MiddleOfBest(bestY, lastY, best, least, [&](int32_t y) { return sums.Sum(bestX, y, w, h); });

    // Back to the picture: the window's centre where the map's is.
    const auto place = [&](int32_t at, int32_t mapSide, int32_t cut, int32_t spare) {
        if (spare <= 0)
            return 0;
        const int64_t centre = (int64_t{2 * at + mapSide} * map.scale) / 2;
        return static_cast<int32_t>(std::clamp<int64_t>(centre - cut / 2, 0, spare));
    };
    return {place(bestX, w, cutWidth, spareX), place(bestY, h, cutHeight, spareY)};
}

}  // namespace zorvik
