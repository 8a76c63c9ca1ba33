#include "TestSupport.h"
#include "app/SettingsPlace.h"
#include "cli/BatchFormats.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace zorvik;

namespace {

// What one format should come out as. It holds no name, since the position in the list decides
// that, and no short side, since ExpectFrames works it out for a 4:3 frame.
struct Expected {
    bool enabled;
    int32_t longSide;
    bool corners;
    TColor colour;
    const char* caption;
    int32_t quality;
};

void ExpectFrames(const std::vector<OutputFormat>& formats, const std::vector<Expected>& expected,
                  const std::string& context)
{
    // An ASSERT, because the loop indexes formats up to 2 and must not run on a shorter vector.
    // The expected list is not checked, so each caller has to give three rows.
    ASSERT_EQ(formats.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const OutputFormat& f = formats[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(context + ", format " + f.name);
        EXPECT_EQ(f.name, FormatNames[i]);
        EXPECT_EQ(f.enabled, e.enabled);
        EXPECT_EQ(f.longSide, e.longSide);
        // Whole-number division that drops the remainder: 160 gives 480 / 4 = 120. Multiplying
        // first matters for small sides: 3 gives 9 / 4 = 2, where dividing first would give 0.
        EXPECT_EQ(f.shortSide, 3 * e.longSide / 4);
        EXPECT_EQ(f.corners, e.corners);
        EXPECT_EQ(f.cornerColor, e.colour);
        EXPECT_EQ(f.caption, e.caption);
        EXPECT_EQ(f.quality, e.quality);
    }
}

// S and N are on and B is off, so a test can see both a format turned on and one turned off. An
// empty JpegQuality is expected to load as 0. The line ends are CR LF here, while the sections
// further down use a bare LF.
constexpr const char* WindowSettings =
    "[S]\r\nEnabled=1\r\nCorners=1\r\nWidth=160\r\nJpegQuality=\r\nCopyright=\r\nColor=clNavy\r\n\r\n"
    "[N]\r\nEnabled=1\r\nCorners=0\r\nWidth=640\r\nJpegQuality=80\r\nCopyright=Me\r\nColor=clWhite\r\n\r\n"
    "[B]\r\nEnabled=0\r\nCorners=0\r\nWidth=1024\r\nJpegQuality=95\r\nCopyright=\r\nColor=clWhite\r\n\r\n";

}  // namespace

TEST(BatchFormats, SettingsFileWithTheRunsChanges)
{
    test::TempDir dir;
    const std::string ini = dir.Path("zorvik.ini");
    test::WriteFile(ini, WindowSettings);

    struct Case {
        std::vector<std::string> args;
        std::vector<Expected> frames;
    };
    // The first row is the file as it stands. In the second, N had quality 80 and the caption Me
    // in the file, yet n=320 alone brings them to 0 and empty, and B, off in the file, comes on. A
    // format that --only turns off keeps its other values: in the last row B is off but still 100
    // wide.
    const Case cases[] = {
        {{"p"},
         {{true, 160, true, clNavy, "", 0},
          {true, 640, false, clWhite, "Me", 80},
          {false, 1024, false, clWhite, "", 95}}},
        // -f replaces the whole format; what it leaves out is off.
        {{"-f", "n=320", "-f", "B=2000,quality=70,corners=$00C08040,caption=A, B", "p"},
         {{true, 160, true, clNavy, "", 0},
          {true, 320, false, clWhite, "", 0},
          {true, 2000, true, 0xC08040, "A, B", 70}}},
        {{"--only", "N", "p"},
         {{false, 160, true, clNavy, "", 0},
          {true, 640, false, clWhite, "Me", 80},
          {false, 1024, false, clWhite, "", 95}}},
        // --only wins over -f (a second -f of a name is a usage error).
        {{"-f", "B=100", "-f", "S=300,corners", "--only", "s", "p"},
         {{true, 300, true, clWhite, "", 0},
          {false, 640, false, clWhite, "Me", 80},
          {false, 100, false, clWhite, "", 0}}},
    };
    for (const Case& c : cases)
        ExpectFrames(LoadBatchFormats(ParseCommandLine(c.args), ini), c.frames,
                     ::testing::PrintToString(c.args));

    EXPECT_EQ(test::ReadFile(ini), WindowSettings);  // never written back
}

TEST(BatchFormats, WithoutSettingsFileOnlyTheCommandLineTurnsFormatsOn)
{
    test::TempDir dir;
    // Neither the file nor its folder is made here, so the load has to manage without both.
    const std::string missing = dir.Path("BrellixInfo/zorvik.ini");
    const auto none = LoadBatchFormats(ParseCommandLine({"p"}), missing);
    // The window's own defaults: nothing on, corners ticked in S alone.
    ExpectFrames(none,
                 {{false, 0, true, clWhite, "", 0},
                  {false, 0, false, clWhite, "", 0},
                  {false, 0, false, clWhite, "", 0}},
                 "no file");
    EXPECT_FALSE(AnyFormatProduces(none));

    // One -f is enough to give the run something to produce, though no file turned any format on.
    const auto one = LoadBatchFormats(ParseCommandLine({"-f", "B=800", "p"}), missing);
    EXPECT_TRUE(AnyFormatProduces(one));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// An -f gives the format the window reads from a section saved with the same
// settings, whatever the file held for it before.
TEST(BatchFormats, FlagsGiveWhatTheSettingsFileGives)
{
    struct Case {
        const char* flag;
        const char* section;
    };
    const Case cases[] = {
        {"N=640", "[N]\nEnabled=1\nCorners=0\nWidth=640\nJpegQuality=\nCopyright=\nColor=clWhite\n"},
        // S starts with its corners ticked: an -f without corners turns them off.
        {"S=160", "[S]\nEnabled=1\nCorners=0\nWidth=160\nJpegQuality=\nCopyright=\nColor=clWhite\n"},
        {"s=100,corners=clNavy,quality=1",
         "[S]\nEnabled=1\nCorners=1\nWidth=100\nJpegQuality=1\nCopyright=\nColor=clNavy\n"},
        // The widest a 4:3 copy with corners is written at (their doubled
        // picture within a bitmap's bound).
        {"B=12686,quality=100,corners=$00C08040,caption=\xC2\xA9 A, B=C",
         "[B]\nEnabled=1\nCorners=1\nWidth=12686\nJpegQuality=100\nCopyright=\xC2\xA9 A, "
         "B=C\nColor=$00C08040\n"},
        {"B=16384,quality=100",
         "[B]\nEnabled=1\nCorners=0\nWidth=16384\nJpegQuality=100\nCopyright=\nColor=clWhite\n"},
        {"N=1001,corners=255,caption=x",
         "[N]\nEnabled=1\nCorners=1\nWidth=1001\nJpegQuality=\nCopyright=x\nColor=255\n"},
        {"N=3,corners", "[N]\nEnabled=1\nCorners=1\nWidth=3\nJpegQuality=\nCopyright=\nColor=clWhite\n"},
        // A short side of 0: on, but nothing is written.
        {"B=1", "[B]\nEnabled=1\nCorners=0\nWidth=1\nJpegQuality=\nCopyright=\nColor=clWhite\n"},
    };
    test::TempDir dir;
    const std::string saved = dir.Path("saved.ini");
    const std::string older = dir.Path("older.ini");
    test::WriteFile(older, WindowSettings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        test::WriteFile(saved, c.section);
        const std::vector<OutputFormat> fromFile = LoadBatchFormats(ParseCommandLine({"p"}), saved);
        EXPECT_EQ(LoadBatchFormats(ParseCommandLine({"-f", c.flag, "p"}), dir.Path("none.ini")), fromFile);

        const std::vector<OutputFormat> overFile =
            LoadBatchFormats(ParseCommandLine({"-f", c.flag, "p"}), older);
        const std::vector<OutputFormat> fileAlone = LoadBatchFormats(ParseCommandLine({"p"}), older);
        const std::string given = ParseFormatOverride(c.flag).name;
        for (std::size_t i = 0; i < FormatNames.size(); ++i)
            EXPECT_EQ(overFile[i], FormatNames[i] == given ? fromFile[i] : fileAlone[i]) << FormatNames[i];
    }
}

TEST(BatchFormats, BadColourInTheFileNamesFileAndSection)
{
    test::TempDir dir;
    const std::string ini = dir.Path("zorvik.ini");
    test::WriteFile(ini, "[N]\nEnabled=1\nWidth=640\nColor=clMauve\n");
    try {
        LoadBatchFormats(ParseCommandLine({"p"}), ini);
        FAIL() << "a colour that is not a colour was taken";
    } catch (const EConvertError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(ini), std::string::npos) << message;
        EXPECT_NE(message.find("[N]"), std::string::npos) << message;
        EXPECT_NE(message.find("key Color"), std::string::npos) << message;
        EXPECT_NE(message.find("'clMauve' is not a valid integer value"), std::string::npos) << message;
    }
    // An -f for that format replaces the bad colour.
    EXPECT_NO_THROW(LoadBatchFormats(ParseCommandLine({"-f", "N=640", "p"}), ini));
}

// zorvik-batch reads the settings of the window installed as "zorvik",
// found where that window finds them.
TEST(BatchFormats, TheWindowsSettingsFileIsFoundAsTheWindowFindsIt)
{
    test::TempDir dir;
    // Set before either path is asked for, so that the result does not depend on the settings of
    // whoever runs the tests.
    const test::ScopedEnvironment config("XDG_CONFIG_HOME", dir.Path("config"));
    EXPECT_EQ(DefaultSettingsPath(), dir.Path("config") + "/BrellixInfo/zorvik.ini");
    EXPECT_EQ(DefaultSettingsPath(), SettingsFilePath("/usr/local/bin/zorvik"));
}

// Values of the file that read as something else are said once each on the
// stream given, naming the file, key and value; the formats fall back as the
// window's do, and a format given with -f does not read its section.
TEST(BatchFormats, ValuesThatReadAsSomethingElseAreSaidOnce)
{
    test::TempDir dir;
    const std::string ini = dir.Path("zorvik.ini");
    test::WriteFile(ini, "[S]\nEnabled=1\nWidth=160\nType=gif\nJpegQuality=500\n[N]\nShape=2:1\n");
    std::ostringstream warnings;
    const std::vector<OutputFormat> formats = LoadBatchFormats(ParseCommandLine({"p"}), ini, &warnings);
    EXPECT_EQ(warnings.str(),
              "zorvik-batch: " + ini + ": [S] JpegQuality=500 is above 100: 100 is used\n" +
                  "zorvik-batch: " + ini + ": [S] Type=gif is not a known value: jpeg is used\n" +
                  "zorvik-batch: " + ini + ": [N] Shape=2:1 is not a known value: 4:3 is used\n");
    EXPECT_EQ(formats[0].kind, OutputKind::Jpeg);
    EXPECT_EQ(formats[0].quality, 100);
    EXPECT_EQ(formats[1].shape, Shape::Ratio4x3);

    std::ostringstream given;
    LoadBatchFormats(ParseCommandLine({"-f", "S=160", "-f", "N=640", "p"}), ini, &given);
    EXPECT_EQ(given.str(), "");
}
