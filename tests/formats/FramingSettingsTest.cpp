// The framing and finish in the panel's model and its section of the
// settings file: the Height label and value follow the shape, the panel's
// word, and the keys Shape, Cut and Sharpen written, read and read back.
#include "TestSupport.h"
#include "formats/ZorvikFrame.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <string>

using namespace zorvik;

namespace {

// Sets the width first and the shape second, so SetShape itself must recompute the short side. The
// width set again at the end of the loop checks the other direction.
TEST(FramingModel, TheHeightFollowsTheShape)
{
    struct Case {
        Shape shape;
        const char* french;
        const char* english;
        const char* height;  // for a width of 640
        // The short side as a number, kept apart from the caption because the two differ for
        // Picture: the caption is "auto" while ShortSide() still gives the width, 640.
        int32_t tag;
    };
    // Fractions are dropped: 640 * 2 / 3 is 426.67 and gives 426, while 640 * 9 / 16 is exactly
    // 360.
    const Case cases[] = {
        {Shape::Ratio4x3, "Hauteur (4x3) :", "Height (4x3):", "480", 480},
        {Shape::Ratio3x2, "Hauteur (3x2) :", "Height (3x2):", "426", 426},
        {Shape::Ratio16x9, "Hauteur (16x9) :", "Height (16x9):", "360", 360},
        {Shape::Square, "Hauteur (1x1) :", "Height (1x1):", "640", 640},
        {Shape::Picture, "Hauteur :", "Height:", "auto", 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ShapeName(c.shape));
        TZKFormatFrame frame("N");
        frame.SetWidthText("640");
        frame.SetShape(c.shape);
        EXPECT_EQ(frame.LabelHeight().Caption, c.french);
        EXPECT_EQ(frame.Height().Caption, c.height);
        EXPECT_EQ(frame.ShortSide(), c.tag);
        EXPECT_EQ(frame.Format().shortSide, c.tag);
        EXPECT_EQ(frame.Format().shape, c.shape);
        // The language changes after the shape is set, so the label has to be rebuilt with the
        // current ratio in it, not reset to a plain "Height:".
        SetEnglishTexts(frame);
        EXPECT_EQ(frame.LabelHeight().Caption, c.english);
        // A new width keeps the shape.
        frame.SetWidthText("1000");
        // For 4:3 the new short side is 1000 * 3 / 4 = 750. A frame that forgot its shape on a new
        // width would fail here for the other ratios.
        EXPECT_EQ(frame.ShortSide(), ShapeShortSide(c.shape, 1000));
    }
    // Before any width the Height shows nothing, whatever the shape.
    TZKFormatFrame fresh("S");
    fresh.SetShape(Shape::Square);
    EXPECT_EQ(fresh.Height().Caption, "");
}

TEST(FramingModel, NotDefaultOptionsShowInAWordAndSetModified)
{
    TZKFormatFrame frame("S");
    EXPECT_EQ(frame.FramingCaption(), "");
    // These three values are the ones a new frame already has, so the setters must see no change
    // and leave Modified() clear.
    frame.SetCut(Cut::TopLeft);
    frame.SetSharpening(Sharpening::Off);
    frame.SetShape(Shape::Ratio4x3);
    EXPECT_FALSE(frame.Modified());

    frame.SetCut(Cut::Attention);
    EXPECT_TRUE(frame.Modified());
    EXPECT_EQ(frame.FramingCaption(), "attention");
    frame.SetSharpening(Sharpening::Light);
    // The cut comes first and the sharpening second, joined by a comma. "attention" is the same
    // word in both languages, so only the second part shows the switch to English below.
    EXPECT_EQ(frame.FramingCaption(), "attention, légère");
    SetEnglishTexts(frame);
    EXPECT_EQ(frame.FramingCaption(), "attention, light");
    // Back at its default, the cut drops out of the caption together with the comma. Sharpening
    // must stay as it was, which Format() confirms too.
    frame.SetCut(Cut::TopLeft);
    EXPECT_EQ(frame.FramingCaption(), "light");
    const OutputFormat format = frame.Format();
    EXPECT_EQ(format.cut, Cut::TopLeft);
    EXPECT_EQ(format.sharpening, Sharpening::Light);
}

TEST(FramingSettings, KeysAreWrittenReadAndReadBack)
{
    test::TempDir dir;
    const std::string path = dir.Path("zorvik.ini");
    {
        // The writer has a block of its own, and UpdateFile puts the text on disk before the block
        // ends. Everything after it reads from the path, not from this object.
        TMemIniFile settings(path);
        TZKFormatFrame frame("N");
        frame.SetWidthText("640");
        frame.SetShape(Shape::Ratio16x9);
        frame.SetCut(Cut::Centre);
        frame.SetSharpening(Sharpening::Strong);
        SaveFormatSettings(frame, settings);
        TZKFormatFrame plain("S");
        plain.SetWidthText("160");
        // Saved after N into the same settings, so [S] is the last section. The text from "[S]" to
        // the end then holds none of N's keys, and the search for "Shape" below cannot hit the
        // wrong panel.
        SaveFormatSettings(plain, settings);
        settings.UpdateFile();
    }
    const std::string text = test::ReadFile(path);
    // The three keys are matched as one run, which also fixes their order and their CRLF line
    // ends.
    EXPECT_NE(text.find("Shape=16:9\r\nCut=centre\r\nSharpen=strong\r\n"), std::string::npos) << text;
    // A panel without them writes the original keys alone.
    const std::string small = text.substr(text.find("[S]"));
    EXPECT_EQ(small.find("Shape"), std::string::npos) << small;

    const TMemIniFile settings(path);
    TZKFormatFrame frame("N");
    LoadFormatSettings(frame, settings);
    EXPECT_EQ(frame.ShapeOption(), Shape::Ratio16x9);
    EXPECT_EQ(frame.CutOption(), Cut::Centre);
    EXPECT_EQ(frame.SharpeningOption(), Sharpening::Strong);
    // 640 * 9 / 16 = 360: right only if both Width and Shape were applied by the load.
    EXPECT_EQ(frame.ShortSide(), 360);
    // Loading changes the values of the frame but does not count as an edit by the user.
    EXPECT_FALSE(frame.Modified());

    // Set back to the defaults, the keys stay and say so.
    {
        // The file still holds 16:9, centre and strong. If the defaults were left out on saving,
        // as they are for a panel that never had these keys, the old values would stay and return
        // at the next load. The result is read from memory, without UpdateFile.
        TMemIniFile again(path);
        frame.SetShape(Shape::Ratio4x3);
        frame.SetCut(Cut::TopLeft);
        frame.SetSharpening(Sharpening::Off);
        SaveFormatSettings(frame, again);
        EXPECT_EQ(again.ReadString("N", "Shape", ""), "4:3");
        EXPECT_EQ(again.ReadString("N", "Cut", ""), "top-left");
        EXPECT_EQ(again.ReadString("N", "Sharpen", ""), "off");
    }
}

TEST(FramingSettings, AbsentOrUnknownValuesMeanTheDefaults)
{
    test::TempDir dir;
    // Three sections for three situations: S has none of the keys, N has words that mean nothing,
    // and B has valid words in another case, with key names in lower case and the spelling
    // "Center".
    const TMemIniFile settings = test::SettingsWith(dir,
                                                    "[S]\r\nWidth=160\r\n[N]\r\nWidth=640\r\nShape=2:"
                                                    "1\r\nCut=middle\r\nSharpen=very\r\n[B]\r\nWidth=1024\r\n"
                                                    "shape=1:1\r\ncut=Center\r\nsharpen=LIGHT\r\n");
    TZKFormatFrame s("S"), n("N"), b("B");
    n.SetShape(Shape::Square);  // an unknown value is the default, not what was there
    LoadFormatSettings(s, settings);
    LoadFormatSettings(n, settings);
    LoadFormatSettings(b, settings);
    EXPECT_EQ(s.Format().shape, Shape::Ratio4x3);
    // The default 4:3 applies to the loaded width: 160 * 3 / 4 = 120.
    EXPECT_EQ(s.Format().shortSide, 120);
    EXPECT_EQ(n.ShapeOption(), Shape::Ratio4x3);
    EXPECT_EQ(n.CutOption(), Cut::TopLeft);
    EXPECT_EQ(n.SharpeningOption(), Sharpening::Off);
    EXPECT_EQ(b.ShapeOption(), Shape::Square);
    EXPECT_EQ(b.CutOption(), Cut::Centre);
    EXPECT_EQ(b.SharpeningOption(), Sharpening::Light);
    // The caption is recomputed after loading as well: a square of width 1024 is 1024 high.
    EXPECT_EQ(b.Height().Caption, "1024");
}

}  // namespace
