// The settings codec alone: a format's section of the settings file to the
// values as typed and to the format the pipeline takes, and back; and that it
// gives what the window's panel gives when it reads the same section.
#include "TestSupport.h"
#include "formats/FormatSettings.h"
#include "formats/ZorvikFrame.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <string>

using namespace zorvik;

namespace {

// Values that differ from the design in every field, so that a key that is
// read shows, and one that is kept shows too.
FormatSection Current()
{
    FormatSection current;
    current.enabled = true;
    current.corners = true;
    current.width = "800";
    current.jpegQuality = "70";
    current.copyright = "mine";
    current.color = "clRed";
    current.kind = OutputKind::Webp;
    current.maxSize = "9k";
    current.shape = Shape::Square;
    current.cut = Cut::Attention;
    current.sharpening = Sharpening::Strong;
    return current;
}

TEST(FormatSettingsRead, EachKeyGoodBadOrMissing)
{
    struct Case {
        const char* lines;  // of section [N]
        void (*expect)(FormatSection&);
    };
    const Case cases[] = {
        // Missing: every key keeps the current value, but Color reads clWhite.
        {"Other=1\n", [](FormatSection& s) { s.color = "clWhite"; }},
        {"Enabled=0\nCorners=0\n",
         [](FormatSection& s) {
             s.enabled = false;
             s.corners = false;
             s.color = "clWhite";
         }},
        // A boolean that is not an integer keeps the current value.
        {"Enabled=true\nCorners=1x\n", [](FormatSection& s) { s.color = "clWhite"; }},
        {"Enabled=0x0\nCorners=-1\n",
         [](FormatSection& s) {
             s.enabled = false;
             s.color = "clWhite";
         }},
        // Texts are taken as the file holds them, trimmed, parsed or not.
        {"Width=12a\nJpegQuality=high\nCopyright=  Studio  \nColor=navy\nMaxSize=lots\n",
         [](FormatSection& s) {
             s.width = "12a";
             s.jpegQuality = "high";
             s.copyright = "Studio";
             s.color = "navy";
             s.maxSize = "lots";
         }},
        {"Width=\nJpegQuality=\nCopyright=\nMaxSize=\n",
         [](FormatSection& s) {
             s.width = "";
             s.jpegQuality = "";
             s.copyright = "";
             s.maxSize = "";
             s.color = "clWhite";
         }},
        // The options, in any letter case; an unknown value is the default.
        {"type=AVIF\nshape=16:9\ncut=Centre\nsharpen=LIGHT\n",
         [](FormatSection& s) {
             s.kind = OutputKind::Avif;
             s.shape = Shape::Ratio16x9;
             s.cut = Cut::Centre;
             s.sharpening = Sharpening::Light;
             s.color = "clWhite";
         }},
        {"Type=gif\nShape=2:1\nCut=middle\nSharpen=very\n",
         [](FormatSection& s) {
             s.kind = OutputKind::Jpeg;
             s.shape = Shape::Ratio4x3;
             s.cut = Cut::TopLeft;
             s.sharpening = Sharpening::Off;
             s.color = "clWhite";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        test::TempDir dir;
        const TMemIniFile settings = test::SettingsWith(dir, std::string("[n]\n") + c.lines);
        FormatSection expected = Current();
        c.expect(expected);
        EXPECT_EQ(ReadFormatSection(settings, "N", Current()), expected);
    }
}

TEST(FormatSettingsRead, ASectionThatDoesNotExistGivesNothing)
{
    for (const char* file : {"", "[N]\n[B]\nWidth=1\n", "[S]\nWidth=160\n"}) {
        SCOPED_TRACE(file);
        test::TempDir dir;
        EXPECT_EQ(ReadFormatSection(test::SettingsWith(dir, file), "N", Current()), std::nullopt);
    }
}

TEST(FormatSettingsWrite, OriginalKeysInOrderThenTheOptionsInUse)
{
    struct Case {
        const char* label;
        const char* before;  // the file
        void (*set)(FormatSection&);
        const char* after;
    };
    const Case cases[] = {
        {"a new section without options", "",
         [](FormatSection& s) {
             s.enabled = true;
             s.width = "160";
         },
         "[S]\r\nEnabled=1\r\nCorners=1\r\nWidth=160\r\nJpegQuality=\r\nCopyright=\r\nColor=clWhite\r\n\r\n"},
        {"texts as typed, every option set", "",
         [](FormatSection& s) {
             s.corners = false;
             s.width = "640 ";
             s.jpegQuality = "150";
             s.copyright = " spaced ";
             s.color = "$00C08040";
             s.kind = OutputKind::Avif;
             s.maxSize = "60k";
             s.shape = Shape::Picture;
             s.cut = Cut::Attention;
             s.sharpening = Sharpening::Light;
         },
         "[S]\r\nEnabled=0\r\nCorners=0\r\nWidth=640 \r\nJpegQuality=150\r\nCopyright= spaced \r\n"
         "Color=$00C08040\r\nType=avif\r\nMaxSize=60k\r\nShape=picture\r\nCut=attention\r\n"
         "Sharpen=light\r\n\r\n"},
        // Options back at their default stay written where the file had them,
        // since an absent key would keep what the panel had.
        {"options already in the section", "[s]\nFoo=bar\nsharpen=strong\nMaxSize=9k\n[Other]\nKey=Value\n",
         [](FormatSection&) {},
         "[s]\r\nFoo=bar\r\nSharpen=off\r\nMaxSize=\r\nEnabled=0\r\nCorners=1\r\nWidth=\r\nJpegQuality=\r\n"
         "Copyright=\r\nColor=clWhite\r\n\r\n[Other]\r\nKey=Value\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempDir dir;
        TMemIniFile settings = test::SettingsWith(dir, c.before);
        FormatSection section = DesignSection("S");
        c.set(section);
        WriteFormatSection(settings, "S", section);
        EXPECT_EQ(settings.Text(), c.after);
    }
}

TEST(FormatSettingsRoundTrip, WhatIsWrittenReadsBackThroughTheFile)
{
    FormatSection typed = Current();
    typed.width = "12a";  // kept as typed, though not a number
    typed.jpegQuality = "-5";
    typed.copyright = "\xC2\xA9 Zoé";
    typed.color = "$00C08040";
    FormatSection design = DesignSection("B");
    for (const FormatSection& section : {typed, design}) {
        test::TempDir dir;
        const std::string path = dir.Path("zorvik.ini");
        {
            TMemIniFile settings(path);
            WriteFormatSection(settings, "B", section);
            settings.UpdateFile();
        }
        // Read over other values, so that each key must come from the file;
        // the options at their default, which an absent key keeps.
        FormatSection other = DesignSection("B");
        other.enabled = !section.enabled;
        other.corners = !section.corners;
        other.width = "999";
        other.jpegQuality = "1";
        other.copyright = "other";
        EXPECT_EQ(ReadFormatSection(TMemIniFile(path), "B", other), section);
    }
}

// zorvik-batch reads the formats without a panel: it must get what the
// window's panel holds after reading the same file.
TEST(FormatSettingsFormat, IsWhatThePanelHoldsAfterReadingTheSection)
{
    struct Case {
        const char* name;
        const char* file;
        OutputFormat expected;
    };
    const auto format = [](const char* name, bool enabled, int32_t longSide, int32_t shortSide, bool corners,
                           TColor colour, const char* caption, int32_t quality) {
        return OutputFormat{name, enabled, longSide, shortSide, corners, colour, caption, quality};
    };
    const Case cases[] = {
        {"S", "", format("S", false, 0, 0, true, clWhite, "", 0)},
        {"N", "[N]\n[B]\nWidth=9\n", format("N", false, 0, 0, false, clWhite, "", 0)},
        // A section without Width: the width is parsed all the same.
        {"S", "[S]\nEnabled=1\n", format("S", true, -1, 0, true, clWhite, "", 0)},
        {"N", "[N]\nEnabled=1\nCorners=1\nWidth=$400\nJpegQuality=150\nCopyright= me \nColor=clNavy\n",
         format("N", true, 1024, 768, true, clNavy, "me", 100)},
        {"B", "[B]\nWidth=16385\nJpegQuality=x\n", format("B", false, -1, 0, false, clWhite, "", -1)},
        {"B", "[B]\nWidth=1\nJpegQuality=-5\nColor=255\n", format("B", false, 1, 0, false, clRed, "", -5)},
        {"N", "[N]\nWidth=640\nType=webp\nMaxSize=60k\nShape=16:9\nCut=attention\nSharpen=strong\n",
         [] {
             OutputFormat f{"N", false, 640, 360, false, clWhite, "", 0};
             f.kind = OutputKind::Webp;
             f.maxBytes = 61440;
             f.shape = Shape::Ratio16x9;
             f.cut = Cut::Attention;
             f.sharpening = Sharpening::Strong;
             return f;
         }()},
        {"S", "[S]\nWidth=640\nShape=picture\n",
         [] {
             OutputFormat f{"S", false, 640, ShapeShortSide(Shape::Picture, 640), true, clWhite, "", 0};
             f.shape = Shape::Picture;
             return f;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in '" + c.file + "'");
        test::TempDir dir;
        const TMemIniFile settings = test::SettingsWith(dir, c.file);
        EXPECT_EQ(ReadFormat(settings, c.name), c.expected);
        TZKFormatFrame panel(c.name);
        LoadFormatSettings(panel, settings);
        EXPECT_EQ(panel.Format(), c.expected);
    }
}

TEST(FormatSettingsFormat, AColourThatIsNotOneRaisesTheConversionError)
{
    test::TempDir dir;
    const TMemIniFile settings = test::SettingsWith(dir, "[S]\nEnabled=1\nWidth=640\nColor=navy\n");
    try {
        ReadFormat(settings, "S");
        ADD_FAILURE() << "no error raised";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'navy' is not a valid integer value");
    }
    // The section itself reads: the colour is converted only where it is used.
    const std::optional<FormatSection> section = ReadFormatSection(settings, "S", DesignSection("S"));
    ASSERT_TRUE(section);
    EXPECT_EQ(section->color, "navy");
    EXPECT_THROW(FormatFromSection("S", *section), EConvertError);
}

TEST(FormatSettingsNumbers, TypedTextsGiveTheSidesAndTheQuality)
{
    struct Case {
        const char* text;
        int32_t longSide;
        int32_t quality;
    };
    const Case cases[] = {
        {"640", 640, 100},  {" 640", 640, 100}, {"$280", 640, 100}, {"16384", 16384, 100},
        {"16385", -1, 100}, {"80", 80, 80},     {"0", 0, 0},        {"-5", -5, -5},
        {"640 ", -1, -1},   {"", -1, -1},       {"abc", -1, -1},    {"2147483648", -1, -1},
        {"+7", 7, 7},       {"0x10", 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(LongSideFromText(c.text), c.longSide);
        EXPECT_EQ(QualityFromText(c.text), c.quality);
    }
}

}  // namespace

// Each value that reads as something else than it says gives one warning,
// naming section, key and value, and what is used instead; what the design
// itself reads as empty (no width, no quality) gives none.
TEST(FormatSettingsWarnings, ValuesThatReadAsSomethingElseAreNamed)
{
    struct Case {
        const char* line;
        const char* text;  // empty: no warning
    };
    const Case cases[] = {
        {"Type=gif", "F: [S] Type=gif is not a known value: jpeg is used"},
        {"Shape=2:1", "F: [S] Shape=2:1 is not a known value: 4:3 is used"},
        {"Cut=middle", "F: [S] Cut=middle is not a known value: top-left is used"},
        {"Sharpen=very", "F: [S] Sharpen=very is not a known value: off is used"},
        {"MaxSize=lots", "F: [S] MaxSize=lots is not a size: no size limit is used"},
        {"JpegQuality=500", "F: [S] JpegQuality=500 is above 100: 100 is used"},
        {"JpegQuality=-5",
         "F: [S] JpegQuality=-5 is not a quality from 0 to 100: the default quality is used"},
        {"JpegQuality=good",
         "F: [S] JpegQuality=good is not a quality from 0 to 100: the default quality is used"},
        {"Width=640px", "F: [S] Width=640px is not a width from 1 to 16384: the format writes nothing"},
        {"Width=99999999999999999999",
         "F: [S] Width=99999999999999999999 is not a width from 1 to 16384: the format writes nothing"},
        {"Width=16385", "F: [S] Width=16385 is not a width from 1 to 16384: the format writes nothing"},
        {"Width=", ""},
        {"Width=640", ""},
        {"JpegQuality=", ""},
        {"JpegQuality=100", ""},
        {"Type=webp", ""},
        {"Shape=picture", ""},
        {"Cut=attention", ""},
        {"Sharpen=light", ""},
        {"MaxSize=60k", ""},
        {"MaxSize=", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        test::TempDir dir;
        const TMemIniFile settings = test::SettingsWith(dir, std::string("[S]\nEnabled=1\n") + c.line + "\n");
        const std::vector<SettingsWarning> warnings = SectionWarnings(settings, "S");
        if (*c.text == '\0') {
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(SettingsWarningText("F", warnings[0]), c.text);
        EXPECT_TRUE(SectionWarnings(settings, "N").empty());  // no such section
    }
}
