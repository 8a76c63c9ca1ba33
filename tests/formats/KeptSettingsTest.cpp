// The settings of what the copies keep: the keys Keep and Comment read,
// warned about, written only when chosen, and carried by the panel.
#include "TestSupport.h"
#include "formats/FormatSettings.h"
#include "formats/ZorvikFrame.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

using namespace zorvik;

// Runs tables of section texts through the codec, each row in its own temporary directory so that
// no row sees another's keys. Reading goes from the text to ReadFormat and, separately, to
// SectionWarnings; writing goes from DesignSection through WriteFormatSection to the text, then
// back through ReadFormatSection. The last test goes by way of the panel: setters,
// SaveFormatSettings, then LoadFormatSettings into a second panel of the same name, since the name
// picks the section.
TEST(KeptSettings, ReadWarnedAndCarriedToTheFormat)
{
    const struct {
        const char* lines;
        KeepMetadata keep;
        bool comment;
        const char* warning;  // empty: none
    } cases[] = {
        {"", KeepMetadata::None, true, ""},
        {"Keep=rights+date\n", KeepMetadata::RightsAndDate, true, ""},
        {"keep=DATE\n", KeepMetadata::Date, true, ""},
        {"Keep=rights\nComment=0\n", KeepMetadata::Rights, false, ""},
        {"Keep=none\nComment=1\n", KeepMetadata::None, true, ""},
        {"Keep=gps\n", KeepMetadata::None, true, "F: [S] Keep=gps is not a known value: none is used"},
        {"Comment=no\n", KeepMetadata::None, true, "F: [S] Comment=no is not a known value: 1 is used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        test::TempDir dir;
        const TMemIniFile settings =
            test::SettingsWith(dir, std::string("[S]\nEnabled=1\nWidth=160\n") + c.lines);
        const OutputFormat format = ReadFormat(settings, "S");
        EXPECT_EQ(format.keep, c.keep);
        EXPECT_EQ(format.comment, c.comment);
        const std::vector<SettingsWarning> warnings = SectionWarnings(settings, "S");
        if (*c.warning == '\0') {
            EXPECT_TRUE(warnings.empty());
        } else {
            // Must stop the test on a wrong count, since the next line indexes the first warning.
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(SettingsWarningText("F", warnings[0]), c.warning);
        }
    }
}

TEST(KeptSettings, WrittenOnlyWhenChosenOrAlreadyThere)
{
    const struct {
        const char* before;
        KeepMetadata keep;
        bool comment;
        const char* keys;  // what follows Color=...
    } cases[] = {
        {"", KeepMetadata::None, true, ""},
        {"", KeepMetadata::RightsAndDate, true, "Keep=rights+date\r\n"},
        {"", KeepMetadata::Date, false, "Keep=date\r\nComment=0\r\n"},
        {"[S]\nKeep=rights\nComment=0\n", KeepMetadata::None, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        test::TempDir dir;
        TMemIniFile settings = test::SettingsWith(dir, c.before);
        FormatSection section = DesignSection("S");
        section.keep = c.keep;
        section.comment = c.comment;
        WriteFormatSection(settings, "S", section);
        const std::string text = settings.Text();
        // Keys the section already had keep their place ahead of Enabled, so they are looked for
        // anywhere in the text, not after Color.
        if (*c.before != '\0') {
            // Back at their defaults, the keys stay, saying so.
            EXPECT_NE(text.find("Keep=none\r\n"), std::string::npos) << text;
            EXPECT_NE(text.find("Comment=1\r\n"), std::string::npos) << text;
        } else {
            // The last line break is the blank line that ends the section, so an extra key fails
            // too: with None and true the text must hold "Color=clWhite\r\n\r\n", which a written
            // Keep=none would break.
            EXPECT_NE(text.find(std::string("Color=clWhite\r\n") + c.keys + "\r\n"), std::string::npos)
                << text;
        }
        // A key left out takes its value from the design section passed in, so the default rows
        // read back as well.
        EXPECT_EQ(ReadFormatSection(settings, "S", DesignSection("S"))->keep, c.keep);
        EXPECT_EQ(ReadFormatSection(settings, "S", DesignSection("S"))->comment, c.comment);
    }
}

TEST(KeptSettings, ThePanelHoldsThemAndCountsTheirChange)
{
    TZKFormatFrame frame("N");
    frame.ClearModified();
    frame.SetKeep(KeepMetadata::None);
    frame.SetComment(true);
    EXPECT_FALSE(frame.Modified()) << "no change, no Modified";
    frame.SetKeep(KeepMetadata::Rights);
    EXPECT_TRUE(frame.Modified());
    // Lowers the flag SetKeep raised; otherwise the next check would pass without SetComment doing
    // anything.
    frame.ClearModified();
    frame.SetComment(false);
    EXPECT_TRUE(frame.Modified());
    EXPECT_EQ(frame.Format().keep, KeepMetadata::Rights);
    EXPECT_FALSE(frame.Format().comment);

    test::TempDir dir;
    TMemIniFile settings = test::SettingsWith(dir, "");
    SaveFormatSettings(frame, settings);
    TZKFormatFrame again("N");
    LoadFormatSettings(again, settings);
    EXPECT_EQ(again.KeepOption(), KeepMetadata::Rights);
    EXPECT_FALSE(again.CommentOption());
    // Loading changed both values from their defaults, yet must not count as an edit.
    EXPECT_FALSE(again.Modified());
}
