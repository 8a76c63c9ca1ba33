/*
 * Drives a TZKFormatFrame through its setters and click handlers, as a user at the controls would,
 * then checks the numbers it derives from the texts, its captions and its Modified flag. The later
 * tests pass a frame through LoadFormatSettings and SaveFormatSettings against a TMemIniFile, and
 * so fix which texts are taken, kept or refused. Two rules run through them: a text stays as typed
 * while a separate number is derived from it, and a load that completes leaves Modified clear
 * whereas a save leaves it alone. Cases build their own frames, so a flag set by one cannot hide a
 * failure in the next.
 */
#include "TestSupport.h"
#include "formats/ZorvikFrame.h"
#include "platform/Colors.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using namespace zorvik;

namespace {

// A panel of the given name whose values were set as at construction, so
// that Modified is still false afterwards.
TZKFormatFrame QuietFrame(const std::string& name, const std::string& width, bool enabled = false)
{
    TZKFormatFrame frame(name);
    // The setters still run their change events in this state, so a width of "100" gives LongSide
    // 100 and ShortSide 75; only the marking of Modified is held back. The flag must therefore
    // stay set until after the last setter.
    frame.SetConstructing(true);
    frame.SetWidthText(width);
    frame.SetTitleChecked(enabled);
    frame.SetConstructing(false);
    return frame;
}

TEST(FormatFrameConstruction, InstancesStartInTheirDesignState)
{
    struct Case {
        const char* name;
        const char* title;
        bool corners;
    };
    // The name selects both the title and the first state of Corners: of these four only S starts
    // ticked. The last row uses a name outside S, N and B, and its title then ends in (-M), not in
    // the name given.
    const Case cases[] = {
        {"S", "créer Miniature (-S)", true},
        {"N", "créer Normale (-N)", false},
        {"B", "créer Grande (-B)", false},
        {"X", "créer Miniature (-M)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TZKFormatFrame frame(c.name);
        EXPECT_EQ(frame.Name(), c.name);
        EXPECT_EQ(frame.Title().Caption, c.title);
        EXPECT_FALSE(frame.Enabled());
        EXPECT_EQ(frame.CornersOn(), c.corners);
        // Ticking Corners of S fired its click during construction.
        EXPECT_FALSE(frame.Modified());
        EXPECT_FALSE(frame.Constructing());
        // Zero here means that no text has been parsed yet. An empty width that does get parsed
        // gives -1 instead, and later tests rely on that difference to tell an untouched frame
        // from a loaded one.
        EXPECT_EQ(frame.LongSide(), 0);
        EXPECT_EQ(frame.ShortSide(), 0);
        EXPECT_EQ(frame.Quality(), 0);
        EXPECT_EQ(frame.Width().Text, "");
        EXPECT_EQ(frame.Height().Caption, "");
        EXPECT_EQ(frame.CornerColor(), clWhite);
        EXPECT_EQ(frame.ColorBtn().Caption, "Couleur");
        EXPECT_EQ(frame.Corners().Caption, "Coins");
        EXPECT_EQ(frame.Width().LabelCaption, "Largeur :");
        EXPECT_EQ(frame.LabelHeight().Caption, "Hauteur (4x3) :");
        EXPECT_EQ(frame.Copyright().LabelCaption, "©");
        EXPECT_EQ(frame.JpegQuality().LabelCaption, "Jpg :");
    }
}

TEST(FormatFrameConstruction, EventsWhileConstructingLeaveModifiedClear)
{
    TZKFormatFrame frame("N");
    frame.SetConstructing(true);
    // For N both boxes start clear and the three texts start empty, so each of these five calls is
    // a real change that would otherwise set Modified.
    frame.SetTitleChecked(true);
    frame.SetCornersChecked(true);
    frame.SetWidthText("640");
    frame.SetJpegQualityText("80");
    frame.SetCopyrightText("me");
    frame.SetConstructing(false);
    EXPECT_FALSE(frame.Modified());
    // The values themselves were taken.
    EXPECT_EQ(frame.LongSide(), 640);
    // The short side is three quarters of the long one: 640 * 3 / 4 = 480.
    EXPECT_EQ(frame.ShortSide(), 480);
    EXPECT_EQ(frame.Quality(), 80);
}

TEST(FormatFrameEvents, WidthTextGivesLongAndShortSide)
{
    // A width is accepted from 0 to 16384 in these cases. An accepted one updates both sides and
    // sets Modified; a refused one changes LongSide alone.
    struct Case {
        const char* text;
        int32_t longSide;
        int32_t shortSide;  // -2: the previous short side stays
        bool modified;
    };
    // The short side is rounded down: 1001 gives 750.75, so 750; 3 gives 2.25, so 2; 1 gives 0.
    // Both $ and 0x mark hexadecimal, so $280 is 640 and 0x10 is 16. A blank is allowed before the
    // number but not after it. Text that is no number and a value above 16384 both give -1, while
    // -8 is kept as -8. 715827883 is the smallest width whose triple passes the 32-bit signed
    // maximum, so the limit has to hold before any such product counts.
    const Case cases[] = {
        {"640", 640, 480, true},
        {"1001", 1001, 750, true},
        {"3", 3, 2, true},
        {"1", 1, 0, true},
        {"0", 0, 0, true},
        {" 640", 640, 480, true},
        {"$280", 640, 480, true},
        {"0x10", 16, 12, true},
        {"16384", 16384, 12288, true},
        {"640 ", -1, -2, false},
        {"16385", -1, -2, false},
        {"", -1, -2, false},
        {"abc", -1, -2, false},
        {"-8", -8, -2, false},
        {"2147483648", -1, -2, false},
        {"715827883", -1, -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("width '") + c.text + "'");
        // Start from a width of 100 (short side 75) shown without Modified.
        TZKFormatFrame frame = QuietFrame("S", "100");
        frame.SetWidthText(c.text);
        EXPECT_EQ(frame.LongSide(), c.longSide);
        // The starting width of 100 gives 100 * 3 / 4 = 75, which is what a refused text must
        // leave standing in both ShortSide and the Height caption.
        const int32_t shortSide = c.shortSide == -2 ? 75 : c.shortSide;
        EXPECT_EQ(frame.ShortSide(), shortSide);
        EXPECT_EQ(frame.Height().Caption, std::to_string(shortSide));
        // The text is kept even when it is refused, so the control and LongSide can disagree:
        // "abc" stays visible beside a LongSide of -1.
        EXPECT_EQ(frame.Width().Text, c.text);
        EXPECT_EQ(frame.Modified(), c.modified);
    }
}

TEST(FormatFrameEvents, QualityTextIsCappedButKeptAsTyped)
{
    struct Case {
        const char* text;
        int32_t quality;
        bool modified;
    };
    // Values above 100 are cut to 100, so "150" and "$64" (hexadecimal for 100) give the same
    // quality. A negative number is stored as it is and text that is no number becomes -1; neither
    // sets Modified. For "0" the quality equals the one at construction, so only Modified shows
    // that the text was accepted.
    const Case cases[] = {
        {"150", 100, true}, {"100", 100, true}, {"80", 80, true}, {"1", 1, true},  {"0", 0, true},
        {"$64", 100, true}, {"-5", -5, false},  {"x", -1, false}, {"+7", 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("quality '") + c.text + "'");
        TZKFormatFrame frame("B");
        frame.SetJpegQualityText(c.text);
        EXPECT_EQ(frame.Quality(), c.quality);
        EXPECT_EQ(frame.JpegQuality().Text, c.text);
        EXPECT_EQ(frame.Modified(), c.modified);
    }
}

TEST(FormatFrameEvents, ControlsFireOnlyWhenTheirValueChanges)
{
    TZKFormatFrame frame("N");
    // These five values are the ones N is built with. The same calls on S would differ, since its
    // Corners box starts ticked and clearing it would be a change.
    frame.SetTitleChecked(false);
    frame.SetCornersChecked(false);
    frame.SetCopyrightText("");
    frame.SetWidthText("");
    frame.SetJpegQualityText("");
    EXPECT_FALSE(frame.Modified());
    // An unchanged text fires nothing: the Tags keep their construction 0.
    EXPECT_EQ(frame.LongSide(), 0);
    EXPECT_EQ(frame.Quality(), 0);

    struct Case {
        const char* what;
        void (*change)(TZKFormatFrame&);
    };
    // The single blank in the caption case counts as a change from the empty text: texts are
    // compared as typed, without trimming.
    const Case changes[] = {
        {"title", [](TZKFormatFrame& f) { f.SetTitleChecked(true); }},
        {"corners", [](TZKFormatFrame& f) { f.SetCornersChecked(true); }},
        {"caption", [](TZKFormatFrame& f) { f.SetCopyrightText(" "); }},
    };
    for (const Case& c : changes) {
        SCOPED_TRACE(c.what);
        // A new frame for each change, because Modified stays set once raised and would hide a
        // later control that failed to fire.
        TZKFormatFrame changed("N");
        c.change(changed);
        EXPECT_TRUE(changed.Modified());
    }
}

TEST(FormatFrameEvents, ConfirmedColourSetsModifiedEvenWhenUnchanged)
{
    TZKFormatFrame frame("S");
    std::optional<TColor> offered;
    // The callback stands in for the colour dialog: it is handed the current colour and returns
    // the chosen one, or no value when cancelled. Returning the same colour still counts as a
    // confirmation, unlike the other controls, which need a changed value.
    frame.ColorBtnClick([&](TColor current) -> std::optional<TColor> {
        offered = current;
        return current;
    });
    EXPECT_EQ(offered, clWhite);
    EXPECT_TRUE(frame.Modified());
    EXPECT_EQ(frame.CornerColor(), clWhite);
    // The caption is the colour's text without its first two characters: clWhite becomes White. An
    // unnamed colour loses its $ and one zero in the same way, so $00C08040 shows as 0C08040.
    EXPECT_EQ(frame.ColorBtn().Caption, "White");

    frame.ColorBtnClick([](TColor) -> std::optional<TColor> { return TColor{0x00C08040}; });
    EXPECT_EQ(frame.CornerColor(), 0x00C08040);
    EXPECT_EQ(frame.ColorBtn().Caption, "0C08040");

    // The next opening starts on the colour just chosen.
    frame.ColorBtnClick([&](TColor current) -> std::optional<TColor> {
        offered = current;
        return clNavy;
    });
    EXPECT_EQ(offered, 0x00C08040);
    EXPECT_EQ(frame.ColorBtn().Caption, "Navy");
}

TEST(FormatFrameEvents, CancelledColourChangesNothing)
{
    TZKFormatFrame frame("S");
    // An empty result means cancel. The caption still reads Couleur afterwards, whereas confirming
    // white would have turned it into White.
    frame.ColorBtnClick([](TColor) -> std::optional<TColor> { return std::nullopt; });
    EXPECT_FALSE(frame.Modified());
    EXPECT_EQ(frame.CornerColor(), clWhite);
    EXPECT_EQ(frame.ColorBtn().Caption, "Couleur");
}

TEST(FormatFrameValue, IsThePanelsStateAsItStands)
{
    test::TempDir dir;
    const TMemIniFile settings =
        test::SettingsWith(dir,
                           "[B]\r\nEnabled=1\r\nCorners=1\r\nWidth=$400\r\nJpegQuality=95\r\n"
                           "Copyright= \xC2\xA9 2024 \r\nColor=$00C08040\r\n");
    struct Case {
        const char* label;
        const char* name;
        // A std::function rather than a plain function pointer, because the last case captures the
        // settings by reference.
        std::function<void(TZKFormatFrame&)> edit;
        OutputFormat expected;
    };
    const Case cases[] = {
        {"S as built", "S", [](TZKFormatFrame&) {}, {"S", false, 0, 0, true, clWhite, "", 0}},
        {"N as built", "N", [](TZKFormatFrame&) {}, {"N", false, 0, 0, false, clWhite, "", 0}},
        {"every control set",
         "N",
         [](TZKFormatFrame& frame) {
             frame.SetTitleChecked(true);
             frame.SetCornersChecked(true);
             frame.SetWidthText("1001");
             frame.SetCopyrightText("Me");
             frame.SetJpegQualityText("150");
             frame.ColorBtnClick([](TColor) { return std::optional<TColor>(clRed); });
         },
         {"N", true, 1001, 750, true, clRed, "Me", 100}},
        {"width no longer a number",
         "S",
         [](TZKFormatFrame& frame) {
             frame.SetTitleChecked(true);
             frame.SetWidthText("640");
             // The order matters: 640 first sets the short side to 480, then "abc" turns only the
             // long side into -1. Format passes on that mixed pair, -1 and 480, without repairing
             // it.
             frame.SetWidthText("abc");
             frame.SetJpegQualityText("x");
         },
         {"S", true, -1, 480, true, clWhite, "", -1}},
        {"read from its section",
         "B",
         [&](TZKFormatFrame& frame) { LoadFormatSettings(frame, settings); },
         {"B", true, 1024, 768, true, 0xC08040, "\xC2\xA9 2024", 95}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TZKFormatFrame frame(c.name);
        c.edit(frame);
        const OutputFormat format = frame.Format();
        EXPECT_EQ(format, c.expected);

        // Texts of the interface language and Modified are the panel's own.
        TZKFormatFrame english = frame;
        english.SetTitleCaption(EnglishTitleCaption(c.name));
        SetEnglishTexts(english);
        // Calling the click handler directly sets Modified without changing the tick, so the copy
        // differs from the original in its texts and flag while its Format must still compare
        // equal.
        english.TitleClick();
        EXPECT_TRUE(english.Modified());
        EXPECT_EQ(english.Format(), format);
    }
}

TEST(FormatFrameTexts, EnglishTextsReplaceTheFrenchOnes)
{
    TZKFormatFrame frame("B");
    SetEnglishTexts(frame);
    // The title is set by its own call, since its English text depends on the frame's name; the
    // other captions and hints are the same for B as for any other frame.
    frame.SetTitleCaption(EnglishTitleCaption(frame.Name()));
    EXPECT_EQ(frame.Title().Caption, "create Big (-B)");
    EXPECT_EQ(frame.Corners().Caption, "Corners");
    EXPECT_EQ(frame.ColorBtn().Caption, "Color");
    EXPECT_EQ(frame.ColorBtn().Hint, "Select the corners color");
    EXPECT_EQ(frame.Width().LabelCaption, "Width :");
    EXPECT_EQ(frame.LabelHeight().Caption, "Height (4x3):");
    EXPECT_EQ(frame.Copyright().Hint, "Copyright text to draw");
    EXPECT_EQ(frame.JpegQuality().Hint, "JPEG quality (80=common, 0=bad, 100=perfect)");
    // The sign and the quality label stay.
    EXPECT_EQ(frame.Copyright().LabelCaption, "©");
    EXPECT_EQ(frame.JpegQuality().LabelCaption, "Jpg :");
    EXPECT_FALSE(frame.Modified());
    EXPECT_EQ(EnglishTitleCaption("S"), "create Small (-S)");
    EXPECT_EQ(EnglishTitleCaption("N"), "create Normal (-N)");
}

TEST(FormatSettingsLoad, CompleteSectionSetsEveryValueAndClearsModified)
{
    test::TempDir dir;
    const TMemIniFile settings =
        test::SettingsWith(dir,
                           "[N]\r\nEnabled=1\r\nCorners=1\r\nWidth=640\r\nJpegQuality=85\r\n"
                           "Copyright=  Jean Dupont  \r\nColor=clNavy\r\n");
    TZKFormatFrame frame("N");
    // The values pass through the same change events as typed ones, which is how ShortSide and the
    // Height caption become 480, yet the load ends with Modified clear.
    LoadFormatSettings(frame, settings);
    EXPECT_TRUE(frame.Enabled());
    EXPECT_TRUE(frame.CornersOn());
    EXPECT_EQ(frame.LongSide(), 640);
    EXPECT_EQ(frame.ShortSide(), 480);
    EXPECT_EQ(frame.Height().Caption, "480");
    EXPECT_EQ(frame.Quality(), 85);
    EXPECT_EQ(frame.Caption(), "Jean Dupont");
    EXPECT_EQ(frame.CornerColor(), clNavy);
    EXPECT_EQ(frame.ColorBtn().Caption, "Navy");
    EXPECT_FALSE(frame.Modified());
}

TEST(FormatSettingsLoad, SectionLookupFollowsTheFileRules)
{
    struct Case {
        const char* label;
        const char* file;
        bool enabled;
        const char* width;
    };
    // Section names match without regard to case. A header with no keys below it is treated like a
    // missing section, and the values under [N] must not leak into S.
    const Case cases[] = {
        {"lower-case header", "[s]\nEnabled=1\nWidth=320\n", true, "320"},
        {"header alone", "[S]\n[N]\nEnabled=1\nWidth=320\n", false, ""},
        {"no section", "[B]\nEnabled=1\nWidth=320\n", false, ""},
        {"empty file", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempDir dir;
        TZKFormatFrame frame("S");
        LoadFormatSettings(frame, test::SettingsWith(dir, c.file));
        EXPECT_EQ(frame.Enabled(), c.enabled);
        EXPECT_EQ(frame.Width().Text, c.width);
        EXPECT_TRUE(frame.CornersOn());
        EXPECT_FALSE(frame.Modified());
        // An empty expected width marks the cases where nothing may be applied. Had the section
        // been applied, the empty width would have been parsed to -1 and the button would show a
        // colour name.
        if (std::string(c.width).empty()) {
            // Untouched: still the construction state.
            EXPECT_EQ(frame.LongSide(), 0);
            EXPECT_EQ(frame.ColorBtn().Caption, "Couleur");
        }
    }
}

TEST(FormatSettingsLoad, BooleanKeysParseAsIntegers)
{
    struct Case {
        const char* value;
        bool before;
        bool after;
    };
    // Any non-zero integer ticks the box, -1 and 2 included, and hexadecimal forms are accepted.
    // Text that is not wholly a number, such as true, yes, 1x or nothing at all, falls back to the
    // state before the load, hence the rows that repeat a value with both starting states.
    const Case cases[] = {
        {"true", false, false}, {"true", true, true}, {"2", false, true}, {"0x1", false, true},
        {"$1", false, true},    {"-1", false, true},  {"0", true, false}, {"", true, true},
        {"1x", false, false},   {"yes", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Enabled='") + c.value + "' before " + (c.before ? "ticked" : "clear"));
        test::TempDir dir;
        TZKFormatFrame frame = QuietFrame("B", "", c.before);
        LoadFormatSettings(frame, test::SettingsWith(dir, std::string("[B]\nEnabled=") + c.value + "\n"));
        EXPECT_EQ(frame.Enabled(), c.after);
        EXPECT_FALSE(frame.Modified());
    }
}

TEST(FormatSettingsLoad, AbsentKeysKeepTheCurrentValues)
{
    test::TempDir dir;
    TZKFormatFrame frame("N");
    frame.SetWidthText("800");
    frame.SetJpegQualityText("70");
    frame.SetCopyrightText("mine");
    // Red is chosen so that the fallback can be seen: had the frame kept its first white, keeping
    // the colour and resetting it would look the same.
    frame.ColorBtnClick([](TColor) -> std::optional<TColor> { return clRed; });
    // The unrelated key is needed, because a section with a header alone would be skipped as a
    // whole and the colour would not be reset.
    LoadFormatSettings(frame, test::SettingsWith(dir, "[N]\nOther=1\n"));
    EXPECT_EQ(frame.Width().Text, "800");
    EXPECT_EQ(frame.LongSide(), 800);
    EXPECT_EQ(frame.Quality(), 70);
    EXPECT_EQ(frame.Caption(), "mine");
    // Color falls back to clWhite, not to the current colour.
    EXPECT_EQ(frame.CornerColor(), clWhite);
    EXPECT_EQ(frame.ColorBtn().Caption, "White");
    EXPECT_FALSE(frame.Modified());
}

TEST(FormatSettingsLoad, QualityTagFollowsOnlyATextChange)
{
    test::TempDir dir;
    // The file's empty quality is the text already shown: the edit does not
    // fire, and the Tag keeps its construction 0.
    TZKFormatFrame frame("S");
    LoadFormatSettings(frame, test::SettingsWith(dir, "[S]\nWidth=\nJpegQuality=\n"));
    EXPECT_EQ(frame.Quality(), 0);
    // The width is parsed in any case.
    EXPECT_EQ(frame.LongSide(), -1);
    // An empty width is refused like any other text that is no number, so the short side keeps its
    // previous value, here the 0 from construction.
    EXPECT_EQ(frame.ShortSide(), 0);
}

TEST(FormatSettingsLoad, ColourTextsGiveTheButtonCaption)
{
    struct Case {
        const char* value;
        TColor color;
        const char* caption;
    };
    // Colour names match in any case, and plain decimal works too: 255 is red because a TColor
    // holds red in its lowest byte. The caption is made from the colour and not from the file's
    // text, so "255" shows as Red.
    const Case cases[] = {
        {"clWhite", clWhite, "White"},       {"$00C08040", 0x00C08040, "0C08040"},
        {"CLNAVY", clNavy, "Navy"},          {"255", clRed, "Red"},
        {"clBtnFace", clBtnFace, "BtnFace"}, {"$00123456", 0x00123456, "0123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        test::TempDir dir;
        TZKFormatFrame frame("S");
        LoadFormatSettings(frame, test::SettingsWith(dir, std::string("[S]\nColor=") + c.value + "\n"));
        EXPECT_EQ(frame.CornerColor(), c.color);
        EXPECT_EQ(frame.ColorBtn().Caption, c.caption);
        EXPECT_FALSE(frame.Modified());
    }
}

// The colour is converted after the other keys, and a bad one raises EConvertError. The load is
// then left half done: values already read stay in the frame, the colour and its caption are
// unchanged, and Modified is not cleared.
TEST(FormatSettingsLoad, BadColourStopsAfterTheOtherKeys)
{
    struct Case {
        const char* label;
        const char* file;
        bool modified;
    };
    const Case cases[] = {
        // The width parses, so its change event marked the panel.
        {"with values", "[S]\nEnabled=1\nWidth=640\nCopyright=me\nColor=navy\n", true},
        {"width only", "[S]\nWidth=640\nColor=navy\n", true},
        // Nothing changed and the empty width did not parse.
        {"colour only", "[S]\nColor=navy\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempDir dir;
        TZKFormatFrame frame("S");
        // Caught by hand rather than with EXPECT_THROW so that the message can be checked, and so
        // that the frame can be examined after the failed load.
        try {
            LoadFormatSettings(frame, test::SettingsWith(dir, c.file));
            ADD_FAILURE() << "no error raised";
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), "'navy' is not a valid integer value");
        }
        EXPECT_EQ(frame.Modified(), c.modified);
        EXPECT_EQ(frame.CornerColor(), clWhite);
        EXPECT_EQ(frame.ColorBtn().Caption, "Couleur");
    }
    test::TempDir dir;
    TZKFormatFrame frame("S");
    EXPECT_THROW(LoadFormatSettings(
                     frame, test::SettingsWith(dir, "[S]\nEnabled=1\nWidth=640\nCopyright=me\nColor=x\n")),
                 EConvertError);
    // Enabled, width and caption were applied before the exception and are not rolled back, so a
    // caller that catches it holds a mix of old and new values.
    EXPECT_TRUE(frame.Enabled());
    EXPECT_EQ(frame.LongSide(), 640);
    EXPECT_EQ(frame.Caption(), "me");
}

TEST(FormatSettingsSave, FirstSaveWritesKeysInOrder)
{
    test::TempDir dir;
    TMemIniFile settings(dir.Path("new.ini"));
    TZKFormatFrame s("S");
    s.SetTitleChecked(true);
    s.SetWidthText("160");
    TZKFormatFrame n("N");
    n.SetTitleChecked(true);
    n.SetWidthText("640");
    n.ColorBtnClick([](TColor) -> std::optional<TColor> { return clNavy; });
    SaveFormatSettings(s, settings);
    SaveFormatSettings(n, settings);
    // Empty texts are written as keys with no value, not left out. Corners differs between the two
    // sections only through the construction state, ticked for S and clear for N. Each section
    // ends with a blank line.
    EXPECT_EQ(
        settings.Text(),
        "[S]\r\nEnabled=1\r\nCorners=1\r\nWidth=160\r\nJpegQuality=\r\nCopyright=\r\nColor=clWhite\r\n\r\n"
        "[N]\r\nEnabled=1\r\nCorners=0\r\nWidth=640\r\nJpegQuality=\r\nCopyright=\r\nColor=clNavy\r\n\r\n");
    // Saving does not clear Modified; a caller that wants it clear has to see to that itself.
    EXPECT_TRUE(s.Modified());
}

TEST(FormatSettingsSave, OtherSectionsAndKeysStay)
{
    test::TempDir dir;
    TMemIniFile settings =
        test::SettingsWith(dir,
                           "; comment\n[N]\nEnabled=1\n\n[s]\nFoo=bar\nwidth=1\nColor=clBtnFace\n"
                           "[Other]\nKey=Value\n");
    TZKFormatFrame frame("S");
    // What is saved is the text, not the number derived from it: abc and 150 reach the file, not
    // -1 and 100.
    frame.SetWidthText("abc");
    frame.SetJpegQualityText("150");
    frame.SetCopyrightText(" spaced ");
    SaveFormatSettings(frame, settings);
    // Existing keys are replaced where they stand, so Width and Color keep their places, and
    // missing ones are added after them in the usual key order. The header keeps its lower case
    // while the key width takes the spelling Width. Foo and the other sections stay, but the
    // comment line is not kept.
    EXPECT_EQ(settings.Text(),
              "[N]\r\nEnabled=1\r\n\r\n"
              "[s]\r\nFoo=bar\r\nWidth=abc\r\nColor=clWhite\r\nEnabled=0\r\nCorners=1\r\nJpegQuality=150\r\n"
              "Copyright= spaced \r\n\r\n"
              "[Other]\r\nKey=Value\r\n\r\n");
}

TEST(FormatSettingsSave, TextsAsTypedComeBackAfterAReload)
{
    test::TempDir dir;
    const std::string path = dir.Path("round.ini");
    TZKFormatFrame frame("B");
    frame.SetTitleChecked(true);
    // With its trailing blank this text is refused in the frame that saves it, so LongSide is -1
    // there although the reloaded frame gets 640.
    frame.SetWidthText("640 ");
    frame.SetJpegQualityText("150");
    frame.SetCopyrightText("  Studio  ");
    frame.ColorBtnClick([](TColor) -> std::optional<TColor> { return TColor{0x00C08040}; });
    {
        TMemIniFile settings(path);
        SaveFormatSettings(frame, settings);
        // Changes live in memory until this call. Without it the TMemIniFile opened next on the
        // same path would find none of them.
        settings.UpdateFile();
    }
    TZKFormatFrame reloaded("B");
    LoadFormatSettings(reloaded, TMemIniFile(path));
    EXPECT_TRUE(reloaded.Enabled());
    EXPECT_FALSE(reloaded.CornersOn());
    // The trailing blank of the width is trimmed by the file: it parses now.
    EXPECT_EQ(reloaded.Width().Text, "640");
    EXPECT_EQ(reloaded.LongSide(), 640);
    EXPECT_EQ(reloaded.JpegQuality().Text, "150");
    // The cap is applied again on loading: the file holds 150, the control shows 150 and the
    // derived quality is 100.
    EXPECT_EQ(reloaded.Quality(), 100);
    EXPECT_EQ(reloaded.Caption(), "Studio");
    EXPECT_EQ(reloaded.CornerColor(), 0x00C08040);
    EXPECT_EQ(reloaded.ColorBtn().Caption, "0C08040");
    EXPECT_FALSE(reloaded.Modified());

    TZKFormatFrame bad("B");
    bad.SetWidthText("12a");
    bad.SetJpegQualityText("high");
    // Opened on the file written above, so this save overwrites an existing [B] section. The frame
    // is then loaded from the same object, and no UpdateFile is needed in between.
    TMemIniFile settings(path);
    SaveFormatSettings(bad, settings);
    EXPECT_EQ(settings.ReadString("B", "Width", ""), "12a");
    TZKFormatFrame again("B");
    LoadFormatSettings(again, settings);
    EXPECT_EQ(again.Width().Text, "12a");
    EXPECT_EQ(again.LongSide(), -1);
    // The text "high" differs from the empty one the frame starts with, so the edit fires and
    // gives -1. An empty quality in the file would have left the 0 from construction.
    EXPECT_EQ(again.Quality(), -1);
}

}  // namespace
