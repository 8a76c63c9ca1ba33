// The quality choices beyond the original design: a quality by the look
// ("auto"), the budget's floor and its warnings, their keys in the settings
// file and in the panel's model.
#include "TestSupport.h"
#include "formats/ByteBudgetLook.h"
#include "formats/FormatRendering.h"
#include "formats/ZorvikFrame.h"
#include "imaging/Ssimulacra2.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace zorvik;

namespace {

// A pretend codec: the file's size and the copy's score grow with the
// quality as the functions say. The score is read back from the bytes, as
// a real one is from the decoded copy.
struct FakeCodec {
    // Must not shrink as the quality rises if the tests' expected answers, found by trying every
    // quality, are to match a search.
    std::function<std::size_t(int32_t)> size;
    std::function<double(int32_t)> look;
    // Every Encode appends here, including calls a test makes itself after the search. Compare the
    // length with the reported encodes before encoding anything more.
    std::vector<int32_t> calls;

    std::string Encode(int32_t quality)
    {
        calls.push_back(quality);
        // At least one byte is written even for a size of zero, because Score reads the first
        // byte. Each byte holds the quality, so comparing two results compares both their length
        // and their quality.
        return std::string(std::max<std::size_t>(size(quality), 1), static_cast<char>(quality));
    }
    double Score(const std::string& bytes) const { return look(static_cast<unsigned char>(bytes[0])); }
};

// The codec is taken by reference, so the tries made inside SearchQuality remain in its calls for
// the test to inspect.
BudgetChoice Search(FakeCodec& codec, const QualitySearch& search)
{
    return SearchQuality(
        search, [&](int32_t q) { return codec.Encode(q); },
        [&](const std::string& b) { return codec.Score(b); });
}

TEST(QualitySearch, TheLookFindsTheLowestQualityThatReachesItsScore)
{
    // About 3% more bytes a quality step. No budget is set in this test, so the sizes cannot limit
    // the answer.
    const auto growing = [](int32_t q) { return static_cast<std::size_t>(2000 * std::exp(0.03 * q)); };
    // The steady curve reaches 78 at quality 83 (78.1) and 70 at 72 (70.4). The late climb peaks
    // at 70, so it meets the Low aim only at quality 100 and the higher aims nowhere.
    const std::vector<std::function<double(int32_t)>> looks = {
        [](int32_t q) { return 20 + 0.7 * q; },                         // steady
        [](int32_t q) { return 100 - 60 * std::exp(-0.05 * q); },       // flattening, as photos do
        [](int32_t q) { return q < 90 ? 40 + 0.1 * q : 60 + q - 90; },  // a late climb: noise
        [](int32_t q) { return 95.0 + 0 * q; },                         // flat: every quality looks well
        [](int32_t q) { return 10.0 + 0.5 * q; },                       // never reaches 78 or 85
    };
    for (std::size_t l = 0; l < looks.size(); ++l)
        for (const LookAim aim : {LookAim::Low, LookAim::Normal, LookAim::High})
            for (const int32_t floor : {1, 40}) {
                SCOPED_TRACE("look " + std::to_string(l) + " aim " + std::string(LookAimName(aim)) +
                             " floor " + std::to_string(floor));
                FakeCodec codec{growing, looks[l], {}};
                const double target = LookAimScore(aim);
                // maxBytes is left at its default, so only the floor and the look take part in the
                // choice.
                const BudgetChoice choice =
                    Search(codec, {.minQuality = floor, .minScore = target, .firstGuess = 82});
                // The answer, found by trying every quality.
                int32_t best = 100;
                // Walking down and overwriting leaves the lowest quality that reaches the target.
                // If none does, best stays at 100, the answer expected for an aim out of reach.
                for (int32_t q = 100; q >= floor; --q)
                    if (looks[l](q) >= target)
                        best = q;
                EXPECT_EQ(choice.quality, best);
                EXPECT_LE(choice.encodes, MaxBudgetEncodes);
                // Has to come before the Encode call below, which adds an entry to calls.
                EXPECT_EQ(choice.encodes, static_cast<int>(codec.calls.size()));
                EXPECT_TRUE(choice.fits);
                // Holds for the curves that never reach the target too: without a budget, quality
                // 100 is the best on offer and nothing is reported as short.
                EXPECT_FALSE(choice.lookShort);
                EXPECT_EQ(choice.bytes, codec.Encode(choice.quality));
                // The last entry is left out because it comes from the test's own Encode above,
                // not from the search. After a search of five encodes, calls holds six entries and
                // the loop checks the first five.
                for (std::size_t i = 0; i + 1 < codec.calls.size(); ++i)
                    EXPECT_GE(codec.calls[i], floor);
            }
}

TEST(QualitySearch, WithABudgetTheSmallerFileWinsAndAShortLookIsSaid)
{
    const auto linear = [](int32_t q) { return static_cast<std::size_t>(1000 + 100 * q); };
    const auto look = [](int32_t q) { return 20 + 0.7 * q; };  // 78 at 83 (82.9)
    struct Case {
        int64_t budget;
        int32_t quality;
        bool lookShort;
        bool fits;
    };
    // Quality 83 takes 1000 + 8300 = 9300 bytes, so 9299 leaves 82 as the highest that fits. At
    // 1099 even quality 1, with 1100 bytes, is too large: it is chosen anyway, fits turns false,
    // and lookShort stays false.
    const Case cases[] = {
        {1000000, 83, false, true},  // the budget is roomy: the look decides
        {9300, 83, false, true},     // just room for the look's quality
        {9299, 82, true, true},      // one byte short: the budget decides, and says so
        {5000, 40, true, true},     {1100, 1, true, true}, {1099, 1, false, false},  // nothing fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("budget " + std::to_string(c.budget));
        FakeCodec codec{linear, look, {}};
        const BudgetChoice choice = Search(codec, {.maxBytes = c.budget, .minScore = 78, .firstGuess = 82});
        EXPECT_EQ(choice.quality, c.quality);
        EXPECT_EQ(choice.lookShort, c.lookShort);
        // fits speaks of the budget alone. A file inside the budget with too low a score still has
        // fits true, with lookShort telling the rest.
        EXPECT_EQ(choice.fits, c.fits);
        EXPECT_LE(choice.encodes, MaxBudgetEncodes);
        EXPECT_EQ(choice.bytes, codec.Encode(c.quality));
    }
}

// Score curves as the ten benchmark photos' JPEG copies give them: the
// mean over them at every tenth quality, a picture easier or harder by
// `offset`, and the wobble of a point or so between neighbouring qualities.
double PhotoLikeScore(int32_t quality, double offset, double wobble)
{
    // Eleven points for qualities 0, 10, 20 and so on up to 100; the values between them are
    // interpolated.
    constexpr double Mean[] = {22.7, 30.7, 38.7, 53.8, 62.5, 68.3, 71.8, 76.0, 81.3, 86.6, 92.3};
    // The cap at 9 keeps Mean[at + 1] inside the table. Quality 100 then takes the last segment at
    // full weight: 86.6 + 5.7 * 10 / 10 = 92.3.
    const int32_t at = std::min(quality / 10, 9);
    const double line = Mean[at] + (Mean[at + 1] - Mean[at]) * (quality - 10 * at) / 10.0;
    // The wobble depends on the quality alone, so a repeated try scores the same. It also means a
    // higher quality can score slightly lower than its neighbour, which the smooth curves of the
    // other tests do not show.
    return std::min(line + offset + wobble * std::sin(2.3 * quality), 99.0);
}

TEST(QualitySearch, ATryWithinTheToleranceEndsTheSearchInFewerEncodes)
{
    const auto growing = [](int32_t q) { return static_cast<std::size_t>(2000 * std::exp(0.03 * q)); };
    int exactEncodes = 0;
    int tolerantEncodes = 0;
    int searches = 0;
    // Six offsets, two wobbles and three aims make 36 curves and targets, each searched once
    // exactly and once with a tolerance of a point.
    for (const double offset : {-6.0, -4.0, -2.0, 0.0, 3.0, 6.0})
        for (const double wobble : {0.0, 0.7})
            for (const LookAim aim : {LookAim::Low, LookAim::Normal, LookAim::High})
                for (const double tolerance : {0.0, 1.0}) {
                    SCOPED_TRACE("offset " + std::to_string(offset) + " wobble " + std::to_string(wobble) +
                                 " aim " + std::string(LookAimName(aim)) + " tolerance " +
                                 std::to_string(tolerance));
                    const auto look = [&](int32_t q) { return PhotoLikeScore(q, offset, wobble); };
                    const double target = LookAimScore(aim);
                    // With no offset or wobble, quality 74 scores 76.0 + 5.3 * 0.4 = 78.12, so the
                    // first guess is nearly right for the Normal aim and off for the others.
                    const QualitySearch search{
                        .minScore = target, .firstGuess = 74, .scoreTolerance = tolerance};
                    FakeCodec codec{growing, look, {}};
                    const BudgetChoice choice = Search(codec, search);
                    EXPECT_LE(choice.encodes, MaxBudgetEncodes);
                    EXPECT_EQ(choice.bytes, std::string(growing(choice.quality), char(choice.quality)));
                    // The score returned has to belong to the chosen quality, not to whichever try
                    // came last.
                    EXPECT_DOUBLE_EQ(choice.score, look(choice.quality));
                    // Every target here can be reached: the hardest curve still scores at least
                    // 92.3 - 6 - 0.7 = 85.6 at quality 100, above the High aim of 85.
                    EXPECT_GE(choice.score, target);
                    // Within the tolerance, or the lowest quality the tries
                    // say reaches the target: the one below was tried and falls short.
                    const bool tried = std::find(codec.calls.begin(), codec.calls.end(),
                                                 choice.quality - 1) != codec.calls.end();
                    // With a tolerance of 0 this is true for any score that reaches the target, so
                    // each exact search must have tried the quality just below its answer and seen
                    // it fall short. With a tolerance of 1, a score from 78 up to 79 for the
                    // Normal aim needs no such proof.
                    if (choice.score >= target + tolerance) {
                        EXPECT_TRUE(tried && look(choice.quality - 1) < target) << choice.quality;
                    }
                    // The same copy is searched the same way every time.
                    FakeCodec again{growing, look, {}};
                    // A fresh codec starts with empty calls, so equal lists mean the same tries in
                    // the same order.
                    const BudgetChoice repeated = Search(again, search);
                    EXPECT_EQ(again.calls, codec.calls);
                    EXPECT_EQ(repeated.quality, choice.quality);
                    (tolerance > 0 ? tolerantEncodes : exactEncodes) += choice.encodes;
                    // Counts the tolerant searches only. Adding that count to their encodes below
                    // asks for a saving of one encode a search on the mean, though single searches
                    // may save none.
                    searches += tolerance > 0 ? 1 : 0;
                }
    // An exact answer takes five or six encodes on curves like these; a
    // point of tolerance saves at least one of them on the mean.
    EXPECT_LE(tolerantEncodes + searches, exactEncodes);
}

TEST(QualitySearch, WithAToleranceTheBoundAndTheBudgetHold)
{
    const auto linear = [](int32_t q) { return static_cast<std::size_t>(1000 + 100 * q); };
    // These curves put the band from 78 to 79 in awkward places: out of reach, jumped over between
    // qualities 49 and 50, or covering every quality. A search that counts on landing inside the
    // band would fail on them.
    const std::vector<std::function<double(int32_t)>> looks = {
        [](int32_t q) { return q < 90 ? 40 + 0.1 * q : 60 + q - 90; },  // a late climb
        [](int32_t q) { return 95.0 + 0 * q; },                         // every quality looks well
        [](int32_t q) { return 10.0 + 0.5 * q; },                       // never reaches 78
        [](int32_t q) { return q < 50 ? 30.0 : 90.0; },                 // one jump past the band
        [](int32_t) { return 78.5; },                                   // every quality in the band
    };
    for (std::size_t l = 0; l < looks.size(); ++l)
        for (const int64_t budget : {int64_t{0}, int64_t{6000}, int64_t{1000000}}) {
            SCOPED_TRACE("look " + std::to_string(l) + " budget " + std::to_string(budget));
            FakeCodec codec{linear, looks[l], {}};
            QualitySearch search{.minScore = 78, .firstGuess = 74, .scoreTolerance = 1};
            // A budget of 0 in the loop stands for none, so the field keeps its default then.
            if (budget > 0)
                search.maxBytes = budget;
            const BudgetChoice choice = Search(codec, search);
            EXPECT_LE(choice.encodes, MaxBudgetEncodes);
            EXPECT_EQ(choice.bytes, std::string(linear(choice.quality), char(choice.quality)));
            // The look's answer, found by trying every quality.
            int32_t lowest = 0;
            for (int32_t q = 100; q >= 1; --q)
                if (looks[l](q) >= 78)
                    lowest = q;
            // Turns the linear size around to get the highest quality inside the budget: (6000 -
            // 1000) / 100 = 50. The roomy budget gives 9990, which is cut to 100.
            const int32_t fitting =
                budget > 0 ? std::min(static_cast<int32_t>((budget - 1000) / 100), 100) : 100;
            if (lowest > 0 && lowest <= fitting) {
                // A quality in the band at or above the lowest, or the
                // lowest, within the budget.
                EXPECT_GE(choice.quality, lowest);
                EXPECT_LE(choice.quality, fitting);
                // Either the score lies below 79, inside the band, or the answer is the very
                // lowest quality. The jumping curve needs the second half: it goes from 30
                // straight to 90, so only quality 50 is accepted.
                EXPECT_TRUE(looks[l](choice.quality) < 79 || choice.quality == lowest) << choice.quality;
                EXPECT_FALSE(choice.lookShort);
            } else if (lowest > fitting) {
                EXPECT_EQ(choice.quality, fitting);  // the budget decides, and says so
                EXPECT_TRUE(choice.lookShort);
            } else {
                // No quality reaches the look: the highest, or the highest that fits.
                EXPECT_EQ(choice.quality, fitting);
                // The shortfall is reported only when the budget held the quality down. With 6000
                // bytes the choice stops at 50 and lookShort is true; with room for quality 100 it
                // is false, though the score misses 78 there too.
                EXPECT_EQ(choice.lookShort, fitting < 100);
            }
        }
}

TEST(QualitySearch, TheFloorIsNeverPassed)
{
    const auto linear = [](int32_t q) { return static_cast<std::size_t>(1000 + 100 * q); };
    struct Case {
        int32_t floor;
        int64_t budget;
        int32_t quality;
        bool fits;
    };
    // 5000 bytes have room for quality 40 exactly. A floor of 41 needs 5100, so the file is
    // written at 41 and fits is false. With the floor at 90, equal to maxQuality, one quality is
    // left whatever the budget.
    const Case cases[] = {
        {1, 5000, 40, true},  {30, 5000, 40, true},
        {40, 5000, 40, true}, {41, 5000, 41, false},  // fits only below the floor: written at the floor
        {90, 500, 90, false}, {90, 1000000, 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("floor " + std::to_string(c.floor) + " budget " + std::to_string(c.budget));
        FakeCodec codec{linear, {}, {}};
        // No minScore is set and no score function is passed: a search by budget alone has to work
        // without either.
        const BudgetChoice choice =
            SearchQuality({.minQuality = c.floor, .maxQuality = 90, .maxBytes = c.budget},
                          [&](int32_t q) { return codec.Encode(q); }, {});
        EXPECT_EQ(choice.quality, c.quality);
        EXPECT_EQ(choice.fits, c.fits);
        EXPECT_EQ(choice.bytes, std::string(linear(c.quality), static_cast<char>(c.quality)));
        // Checks the tries as well as the answer, since an encode below the floor would be wasted
        // work even if it were not chosen.
        for (const int32_t q : codec.calls)
            EXPECT_GE(q, c.floor);
    }
}

TEST(LookAim, WordsAndScores)
{
    // The bare word means the Normal aim. Letter case and surrounding spaces do not matter, but
    // the near misses below show that the colon and a known word after it do.
    EXPECT_EQ(LookAimFromText("auto"), LookAim::Normal);
    EXPECT_EQ(LookAimFromText(" Auto:High "), LookAim::High);
    EXPECT_EQ(LookAimFromText("AUTO:LOW"), LookAim::Low);
    for (const char* other : {"", "90", "auto:max", "autohigh", "auto:", "a"})
        EXPECT_FALSE(LookAimFromText(other).has_value()) << other;
    EXPECT_EQ(LookAimScore(LookAim::Low), 70);
    EXPECT_EQ(LookAimScore(LookAim::Normal), 78);
    EXPECT_EQ(LookAimScore(LookAim::High), 85);
    EXPECT_EQ(LookAimScore(LookAim::Off), 0);
    // Each name must read back as its own aim, or a saved setting would change when loaded. Off is
    // left out, as it is not one of the words tested here.
    for (const LookAim aim : {LookAim::Low, LookAim::Normal, LookAim::High})
        EXPECT_EQ(LookAimFromText(LookAimName(aim)), aim);
}

// Made pictures of known difficulty, 160 x 120 as the format's copy.
// A gentle ramp, as a sky or a wall.
Bitmap Flat()
{
    Bitmap bitmap(160, 120);
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            uint8_t* pixel = bitmap.ScanLine(y) + 3 * x;
            // Over 160 columns blue climbs only from 180 to 199, and green from 150 to 164 over
            // the rows, so there is little detail for an encoder to lose.
            pixel[0] = static_cast<uint8_t>(180 + x / 8);
            pixel[1] = static_cast<uint8_t>(150 + y / 8);
            pixel[2] = 120;
        }
    return bitmap;
}

Bitmap Noise()
{
    Bitmap bitmap(160, 120);
    // Gray, as film grain: the kinds' halved colour resolution would keep
    // coloured noise from any high score.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grain(88, 168);
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            std::memset(bitmap.ScanLine(y) + 3 * x, grain(random), 3);
    return bitmap;
}

Bitmap Text()
{
    Bitmap bitmap(160, 120);
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        std::memset(bitmap.ScanLine(y), 0xFF, 3 * static_cast<std::size_t>(bitmap.Width()));
    // Draws six lines of text, with bottoms from 20 to 120, on the white ground. The hard edges
    // make a third kind of difficulty beside the ramp and the noise.
    for (int32_t bottom = 20; bottom <= 120; bottom += 20)
        DrawCopyrightText(bitmap, "Zorvik 2027 quality", bottom);
    return bitmap;
}

OutputFormat AutoFormat(OutputKind kind, LookAim aim, int64_t maxBytes = 0)
{
    // The empty caption keeps letters out of the picture being scored, and 160 x 120 matches the
    // made pictures. quality and minQuality stay at their defaults, so the aim and the budget
    // steer the search.
    return {.name = "N",
            .enabled = true,
            .longSide = 160,
            .shortSide = 120,
            .caption = "",
            .kind = kind,
            .maxBytes = maxBytes,
            .lookAim = aim};
}

// The picture passed in must be the rendered one the bytes were encoded from. Scoring against
// another rendering would mix its differences into the encoder's loss.
double ScoreOf(const Bitmap& picture, const std::string& bytes, OutputKind kind)
{
    return Ssimulacra2(picture, DecodeEncodedCopy(bytes, kind));
}

TEST(QualityByLook, EachCopyReachesItsTargetAtTheLowestQuality)
{
    const test::TempDir dir;
    struct Made {
        const char* name;
        Bitmap picture;
    };
    const Made made[] = {{"flat", Flat()}, {"noise", Noise()}, {"text", Text()}};
    for (const OutputKind kind : {OutputKind::Jpeg, OutputKind::Webp, OutputKind::Avif}) {
        int32_t flatQuality = 0;
        int32_t noiseQuality = 0;
        // Files are named by picture and kind but not by aim, so High overwrites the file of Low.
        // Each is read back before the next save.
        for (const Made& m : made)
            for (const LookAim aim : {LookAim::Low, LookAim::High}) {
                SCOPED_TRACE(std::string(KindName(kind)) + " " + m.name + " " +
                             std::string(LookAimName(aim)));
                const OutputFormat format = AutoFormat(kind, aim);
                const std::string path = dir.Path(std::string(m.name) + std::string(KindExtension(kind)));
                const SavedPicture saved = SaveFormatPicture(format, m.picture, path);
                ASSERT_TRUE(saved.written);
                EXPECT_FALSE(saved.overBudget || saved.lookShort || saved.lowQuality);
                // SaveFormatPicture does not hand back the picture it encoded, so it is rendered
                // again. The byte comparison below relies on both renderings being identical.
                const Bitmap picture = RenderFormatPicture(format, m.picture);
                const std::string bytes = test::ReadFile(path);
                // The written copy, scored again, reaches the target...
                const double target = LookAimScore(aim);
                const double score = ScoreOf(picture, bytes, kind);
                EXPECT_GE(score, target) << saved.quality;
                // Exact equality is meant: the score reported must be that of the bytes in the
                // file, not an estimate between tries.
                EXPECT_DOUBLE_EQ(score, saved.score);
                EXPECT_EQ(bytes, EncodePicture(picture, kind, saved.quality, OutputComment));
                // ...by less than the search's tolerance of a point, or else
                // one quality less would not.
                if (saved.quality > 1 && score >= target + 1) {
                    EXPECT_LT(ScoreOf(picture, EncodePicture(picture, kind, saved.quality - 1, OutputComment),
                                      kind),
                              target)
                        << saved.quality;
                }
                // name is a plain char pointer, so it is made a string first; == on the pointers
                // would compare addresses.
                if (aim == LookAim::High && std::string(m.name) == "flat")
                    flatQuality = saved.quality;
                if (aim == LookAim::High && std::string(m.name) == "noise")
                    noiseQuality = saved.quality;
            }
        SCOPED_TRACE(KindName(kind));
        // Both reach the same High score, and noise has to pay more for it. Equal numbers would
        // suggest that the quality does not follow the picture.
        EXPECT_LT(flatQuality, noiseQuality);
    }
}

TEST(QualityByLook, ABudgetThatKeepsTheLookShortIsSaid)
{
    const Bitmap source = Noise();
    const test::TempDir dir;
    const OutputFormat roomy = AutoFormat(OutputKind::Jpeg, LookAim::Normal);
    // The copy without a budget is the yardstick: its quality and file size set what the two
    // budgets below are measured by.
    const SavedPicture alone = SaveFormatPicture(roomy, source, dir.Path("a.jpg"));
    const std::size_t size = test::ReadFile(dir.Path("a.jpg")).size();

    // A budget above the look's file changes nothing.
    const SavedPicture above = SaveFormatPicture(AutoFormat(OutputKind::Jpeg, LookAim::Normal, size + 100),
                                                 source, dir.Path("b.jpg"));
    EXPECT_EQ(above.quality, alone.quality);
    EXPECT_FALSE(above.lookShort);
    EXPECT_EQ(test::ReadFile(dir.Path("b.jpg")), test::ReadFile(dir.Path("a.jpg")));

    // Below it, the budget wins and says the look is short.
    const int64_t tight = static_cast<int64_t>(size) * 2 / 3;
    const SavedPicture below =
        SaveFormatPicture(AutoFormat(OutputKind::Jpeg, LookAim::Normal, tight), source, dir.Path("c.jpg"));
    EXPECT_LT(below.quality, alone.quality);
    EXPECT_TRUE(below.lookShort);
    EXPECT_FALSE(below.overBudget);
    EXPECT_LE(static_cast<int64_t>(test::ReadFile(dir.Path("c.jpg")).size()), tight);
}

TEST(BudgetFloor, AFloorHoldsAndALowQualityWithoutOneIsSaid)
{
    const Bitmap source = Noise();
    const test::TempDir dir;
    const Bitmap picture = RenderFormatPicture(AutoFormat(OutputKind::Jpeg, LookAim::Off), source);
    // Taking the exact size at quality 10 as the budget makes 10 the expected answer, because the
    // next quality up should give a larger file.
    const int64_t at10 =
        static_cast<int64_t>(EncodePicture(picture, OutputKind::Jpeg, 10, OutputComment).size());

    OutputFormat format = AutoFormat(OutputKind::Jpeg, LookAim::Off, at10);
    SavedPicture saved = SaveFormatPicture(format, source, dir.Path("none.jpg"));
    EXPECT_EQ(saved.quality, 10);
    // With no floor given, the budget has pushed the quality down unasked, and this flag reports
    // it although the file fits.
    EXPECT_TRUE(saved.lowQuality);
    EXPECT_FALSE(saved.overBudget);

    // A floor of 40 beats the budget. The file is written at 40 and reported as over budget; it is
    // not called low as well.
    format.minQuality = 40;
    saved = SaveFormatPicture(format, source, dir.Path("floor.jpg"));
    EXPECT_EQ(saved.quality, 40);
    EXPECT_TRUE(saved.overBudget);
    EXPECT_FALSE(saved.lowQuality);
    EXPECT_EQ(test::ReadFile(dir.Path("floor.jpg")),
              EncodePicture(picture, OutputKind::Jpeg, 40, OutputComment));

    // This floor lies below what the budget allows, so the answer is 10 as before and only the
    // warning goes away.
    format.minQuality = 5;
    saved = SaveFormatPicture(format, source, dir.Path("low.jpg"));
    EXPECT_EQ(saved.quality, 10);
    EXPECT_FALSE(saved.overBudget);
    EXPECT_FALSE(saved.lowQuality);  // a floor given: the user chose how low

    // A quality the user typed low is no budget's choice.
    format = AutoFormat(OutputKind::Jpeg, LookAim::Off, 1 << 20);
    // A budget of 1048576 bytes is ample, so the typed quality, which is the search's upper end,
    // is used as it stands.
    format.quality = 10;
    saved = SaveFormatPicture(format, source, dir.Path("typed.jpg"));
    EXPECT_EQ(saved.quality, 10);
    EXPECT_FALSE(saved.lowQuality);

    // AVIF's scale warns lower.
    EXPECT_EQ(LowQualityWarningBelow(OutputKind::Avif), 20);
    EXPECT_EQ(LowQualityWarningBelow(OutputKind::Webp), 30);
}

TEST(QualityChoiceSettings, KeysAreWrittenReadAndReadBack)
{
    const test::TempDir dir;
    TMemIniFile settings = test::SettingsWith(dir,
                                              "[N]\nEnabled=1\nWidth=640\nJpegQuality=auto:high\n"
                                              "Jpeg=progressive\nMinQuality=40\nMaxSize=60k\n");
    EXPECT_TRUE(SectionWarnings(settings, "N").empty());
    const OutputFormat format = ReadFormat(settings, "N");
    EXPECT_EQ(format.lookAim, LookAim::High);
    // With an aim chosen, quality holds 0 and the aim has its own field, so code that reads
    // quality alone does not see the auto setting.
    EXPECT_EQ(format.quality, 0);
    EXPECT_EQ(format.jpegCoding, JpegCoding::Progressive);
    EXPECT_EQ(format.minQuality, 40);

    TZKFormatFrame frame("N");
    LoadFormatSettings(frame, settings);
    // The panel's model and the direct reader must give the same format from one file, or the
    // panel would show something other than what is used.
    EXPECT_EQ(frame.Format(), format);
    // 85 is the score of the High aim and 60 KB the budget of 60k. The floor of 40 does not appear
    // in this caption.
    EXPECT_EQ(frame.BudgetCaption(), "≥ 85, ≤ 60 KB");
    TMemIniFile written(dir.Path("w.ini"));
    SaveFormatSettings(frame, written);
    // Read from the settings in memory, so no UpdateFile is needed first.
    EXPECT_EQ(written.ReadString("N", "JpegQuality", ""), "auto:high");
    EXPECT_EQ(written.ReadString("N", "Jpeg", ""), "progressive");
    EXPECT_EQ(written.ReadString("N", "MinQuality", ""), "40");
    // Closes the circle: the format survives being loaded into the panel, saved and read again,
    // including the MaxSize key that is not checked by itself.
    EXPECT_EQ(ReadFormat(written, "N"), format);

    // Without the choices, no new key is written.
    TZKFormatFrame plain("S");
    plain.SetWidthText("160");
    TMemIniFile fresh(dir.Path("f.ini"));
    SaveFormatSettings(plain, fresh);
    EXPECT_FALSE(fresh.ValueExists("S", "Jpeg"));
    EXPECT_FALSE(fresh.ValueExists("S", "MinQuality"));
}

TEST(QualityChoiceSettings, UnknownValuesAreWarnedAndTakeTheDefault)
{
    const test::TempDir dir;
    // Each of the three keys holds a value just outside what is accepted: an unknown aim, an
    // unknown coding, and 0, which lies below the lowest quality.
    TMemIniFile settings =
        test::SettingsWith(dir, "[N]\nWidth=640\nJpegQuality=auto:max\nJpeg=arith\nMinQuality=0\n");
    const std::vector<SettingsWarning> warnings = SectionWarnings(settings, "N");
    ASSERT_EQ(warnings.size(), 3u);
    // The checks go by position, so they also fix the order of the warnings: quality, then coding,
    // then floor.
    EXPECT_EQ(warnings[0].kind, SettingsWarning::Kind::QualityNotANumber);
    EXPECT_EQ(warnings[1].kind, SettingsWarning::Kind::UnknownValue);
    EXPECT_EQ(warnings[1].used, "baseline");
    EXPECT_EQ(warnings[2].kind, SettingsWarning::Kind::FloorNotAQuality);
    EXPECT_EQ(SettingsWarningText("z.ini", warnings[2]),
              "z.ini: [N] MinQuality=0 is not a quality from 1 to 100: no lowest quality is used");
    const OutputFormat format = ReadFormat(settings, "N");
    EXPECT_EQ(format.lookAim, LookAim::Off);
    EXPECT_EQ(format.quality, -1);  // as an older version reads "auto": its default, 90
    EXPECT_EQ(format.jpegCoding, JpegCoding::Baseline);
    // The refused floor reads as 0, which means no floor, in line with the warning's text.
    EXPECT_EQ(format.minQuality, 0);
}

TEST(QualityChoiceModel, TypingAutoSetsTheAimAndModified)
{
    TZKFormatFrame frame("N");
    frame.SetJpegQualityText("auto");
    EXPECT_TRUE(frame.Modified());
    EXPECT_EQ(frame.QualityAim(), LookAim::Normal);
    EXPECT_EQ(frame.Format().lookAim, LookAim::Normal);
    EXPECT_EQ(frame.Format().quality, 0);
    EXPECT_EQ(frame.BudgetCaption(), "≥ 78");
    // Typing a number has to clear the aim as well as set the quality; an aim left behind would go
    // on deciding the quality.
    frame.SetJpegQualityText("85");
    EXPECT_EQ(frame.Format().lookAim, LookAim::Off);
    EXPECT_EQ(frame.Format().quality, 85);
    EXPECT_EQ(frame.BudgetCaption(), "");

    // The flag is still set from the typing above. Unless it is cleared before each change, the
    // checks below would pass even if the setters never touched it.
    frame.ClearModified();
    frame.SetJpegCoding(JpegCoding::Progressive);
    EXPECT_TRUE(frame.Modified());
    frame.ClearModified();
    frame.SetMinQualityText("25");
    EXPECT_TRUE(frame.Modified());
    EXPECT_EQ(frame.Format().minQuality, 25);
    // Setting the floor must leave the coding chosen before it alone.
    EXPECT_EQ(frame.Format().jpegCoding, JpegCoding::Progressive);
}

}  // namespace
