// SSIMULACRA 2 against the scores of the metric's reference implementation
// (tests/data/ssimulacra2), and what a score must not depend on: how the
// pixels are laid out in memory.
#include "imaging/Ssimulacra2.h"

#include "imaging/SimdTargets.h"

#include "TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

using namespace zorvik;

namespace {

// One data row of scores.tsv. The two names are relative to the ssimulacra2 test folder, which
// ReadPicture puts in front of them.
struct ReferenceScore {
    std::string original, distorted;
    double score = 0.0;
};

// A file that cannot be opened gives an empty list, not an error, so the caller has to check the
// count.
std::vector<ReferenceScore> ReadReferenceScores()
{
    std::ifstream file(test::TestData("ssimulacra2/scores.tsv"));
    std::vector<ReferenceScore> scores;
    std::string line;
    std::getline(file, line);  // the header
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        ReferenceScore entry;
        // Names end at a tab, so they may contain spaces. A row with no number after its second
        // tab is still added, with the default score 0.0.
        std::getline(fields, entry.original, '\t');
        std::getline(fields, entry.distorted, '\t');
        fields >> entry.score;
        scores.push_back(entry);
    }
    return scores;
}

// Whatever format the file is stored in, the result is RGB888, which ViewOf relies on when it
// declares the channel order. A picture that fails to load marks the test as failed but does not
// stop it.
QImage ReadPicture(const std::string& name)
{
    const QImage image(QString::fromStdString(test::TestData("ssimulacra2/" + name)));
    EXPECT_FALSE(image.isNull()) << name;
    return image.convertToFormat(QImage::Format_RGB888);
}

// The view only points into the image, so the image must outlive it. The row distance comes from
// bytesPerLine because QImage pads rows to four bytes: 97 pixels take 291 bytes, but the rows lie
// 292 apart.
PixelView ViewOf(const QImage& image)
{
    return {image.constBits(), image.bytesPerLine(), image.width(), image.height(), ChannelOrder::Rgb};
}

TEST(Ssimulacra2, GivesTheReferenceImplementationsScores)
{
    const std::vector<ReferenceScore> scores = ReadReferenceScores();
    // Stops here on a wrong count: with an empty list the loop would compare nothing and the mean
    // below would divide by zero.
    ASSERT_EQ(scores.size(), 70u);
    double largest = 0.0, total = 0.0;
    for (const ReferenceScore& entry : scores) {
        SCOPED_TRACE(entry.distorted);
        const QImage original = ReadPicture(entry.original), distorted = ReadPicture(entry.distorted);
        const double score = Ssimulacra2(ViewOf(original), ViewOf(distorted));
        // A miss does not end the loop, so the printed largest and mean differences cover all the
        // pairs.
        EXPECT_NEAR(score, entry.score, 0.25);
        largest = std::max(largest, std::abs(score - entry.score));
        total += std::abs(score - entry.score);
    }
    std::cout << "difference from the reference scores: largest " << largest << ", mean "
              << total / static_cast<double>(scores.size()) << "\n";
}

// The blur runs with the processor's fused multiply-add on some targets and
// with the library's on the others: a score must not move by one bit. The
// pairs have large flat areas, where the blur's roundings matter most.
TEST(Ssimulacra2, EveryVectorTargetGivesTheSameScoreToTheBit)
{
    for (const char* name : {"propeller-640x425-brighter.png", "flower-97x61-q70.png"}) {
        SCOPED_TRACE(name);
        // Cuts at the last hyphen, since the size has one before it:
        // "propeller-640x425-brighter.png" keeps its first 17 characters, "propeller-640x425", the
        // original's name.
        const std::string stem(name, std::string(name).rfind('-'));
        const QImage original = ReadPicture(stem + ".png"), distorted = ReadPicture(name);
        std::vector<double> scores;
        for (const int64_t target : SimdTargetsRun()) {
            ForceSimdTarget(target);
            scores.push_back(Ssimulacra2(ViewOf(original), ViewOf(distorted)));
            // The first target is compared with itself; each later one must match it exactly.
            EXPECT_EQ(scores.back(), scores.front()) << SimdTargetName(target);
        }
        ForceSimdTarget(0);
    }
}

// The same arguments give the same picture. The top byte of the generator's state is used because
// its low bits repeat quickly, and the remainder maps it to -amplitude..amplitude: at amplitude
// 40, a byte of 200 gives 200 % 81 - 40 = -2.
Bitmap Noisy(int width, int height, int amplitude, uint32_t seed)
{
    Bitmap picture = test::Gradient(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.ScanLine(y);
        for (int i = 0; i < 3 * width; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 24) % (2 * amplitude + 1) - amplitude;
            row[i] = static_cast<uint8_t>(std::clamp(row[i] + noise, 0, 255));
        }
    }
    return picture;
}

TEST(Ssimulacra2, TheSamePixelsScore100)
{
    // Sizes with six scales, with fewer, and with a last scale under 8.
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{300, 260}, {97, 61}, {17, 13}, {8, 8}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const Bitmap picture = Noisy(width, height, 40, 7);
        const Bitmap copy = picture;
        EXPECT_EQ(Ssimulacra2(picture, copy), 100.0);
    }
}

TEST(Ssimulacra2, MoreNoiseScoresLower)
{
    const Bitmap original = test::Gradient(120, 90);
    // Starting from 100 makes even amplitude 1 score strictly below a perfect match; after that
    // each score is the bound for the next.
    double previous = 100.0;
    for (const int amplitude : {1, 4, 16, 64}) {
        SCOPED_TRACE(amplitude);
        const double score = Ssimulacra2(original, Noisy(120, 90, amplitude, 3));
        EXPECT_LT(score, previous);
        previous = score;
    }
    EXPECT_LT(previous, 30.0);
}

TEST(Ssimulacra2, PicturesUnder8PixelsOnASideScore100AsTheMetricHasIt)
{
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{7, 50}, {50, 7}, {1, 1}, {0, 0}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        EXPECT_EQ(Ssimulacra2(test::Gradient(width, height), Noisy(width, height, 60, 5)), 100.0);
    }
    // The same noise on 8 x 8 does lower the score, which pins the limit at exactly 8.
    EXPECT_LT(Ssimulacra2(test::Gradient(8, 8), Noisy(8, 8, 60, 5)), 100.0);
}

// The pixels of `picture` as RGB rows stored bottom-up.
std::vector<uint8_t> BottomUpRgb(const Bitmap& picture)
{
    const int rowBytes = 3 * picture.Width() + 5;  // a distance that is not the width's
    std::vector<uint8_t> bytes(static_cast<std::size_t>(rowBytes) * picture.Height());
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* from = picture.ScanLine(y);
        // Row 0 is written last in the buffer: with 45 rows it lands in row 44.
        uint8_t* to = bytes.data() + static_cast<std::size_t>(picture.Height() - 1 - y) * rowBytes;
        for (int x = 0; x < picture.Width(); ++x) {
            // Swaps the outer two bytes, as the bitmap holds its pixels as BGR.
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
    return bytes;
}

TEST(Ssimulacra2, TheScoreIsTheSameWhateverTheRowsAndChannelsOrder)
{
    const Bitmap original = Noisy(70, 45, 20, 11), distorted = Noisy(70, 45, 20, 12);
    const double score = Ssimulacra2(original, distorted);
    const std::vector<uint8_t> bytes1 = BottomUpRgb(original), bytes2 = BottomUpRgb(distorted);
    const std::ptrdiff_t rowBytes = 3 * 70 + 5;
    auto bottomUp = [&](const std::vector<uint8_t>& bytes) {
        // Starts at the picture's top row, 44 * 215 = 9460 bytes in, and steps back 215 bytes a
        // row, so the 45th row is read at offset 0. The vector must outlive the view.
        return PixelView{bytes.data() + 44 * rowBytes, -rowBytes, 70, 45, ChannelOrder::Rgb};
    };
    EXPECT_EQ(Ssimulacra2(bottomUp(bytes1), bottomUp(bytes2)), score);
    const PixelView topDown1{original.ScanLine(0), original.RowDistance(), 70, 45, ChannelOrder::Bgr};
    const PixelView topDown2{distorted.ScanLine(0), distorted.RowDistance(), 70, 45, ChannelOrder::Bgr};
    EXPECT_EQ(Ssimulacra2(topDown1, topDown2), score);
}

// One original's scorer, as a quality search keeps it: each score the same
// to the bit as the function's, in any order and again, though its planes
// shrink over the scales and grow again for the next copy.
TEST(Ssimulacra2, AnOriginalsScorerGivesTheFunctionsScoresInAnyOrder)
{
    const Bitmap original = Noisy(150, 97, 10, 21);
    const std::vector<Bitmap> copies = {Noisy(150, 97, 30, 22), original, Noisy(150, 97, 3, 23)};
    const auto view = [](const Bitmap& b) {
        return PixelView{b.ScanLine(0), b.RowDistance(), b.Width(), b.Height(), ChannelOrder::Bgr};
    };
    Ssimulacra2Original scorer(view(original));
    // Each copy is scored twice, after a different predecessor or none, so anything left over from
    // the previous copy would show. Copy 1 is the original itself.
    for (const int i : {0, 1, 2, 0, 2, 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scorer.Score(view(copies[static_cast<std::size_t>(i)])),
                  Ssimulacra2(original, copies[static_cast<std::size_t>(i)]));
    }
    // One row taller than the scorer's original, which is enough to be refused.
    const Bitmap other = Noisy(150, 98, 10, 21);
    EXPECT_THROW(scorer.Score(view(other)), std::invalid_argument);
}

TEST(Ssimulacra2, RefusesPicturesItCannotCompare)
{
    EXPECT_THROW(Ssimulacra2(test::Gradient(20, 20), test::Gradient(20, 21)), std::invalid_argument);
    // Same size as the other picture, so only the pixel format can cause the refusal.
    Bitmap palette(20, 20, PixelFormat::pf8bit);
    EXPECT_THROW(Ssimulacra2(palette, test::Gradient(20, 20)), std::invalid_argument);
}

}  // namespace
