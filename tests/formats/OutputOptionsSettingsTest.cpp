// The output options in the panel's model and in its section of the
// settings file: new keys, read, written and read back; a file without them
// means what it always meant.
#include "TestSupport.h"
#include "formats/ZorvikFrame.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <string>

using namespace zorvik;

namespace {

TEST(OutputOptionsModel, KindAndBudgetReachTheValueAndTheLabels)
{
    TZKFormatFrame frame("N");
    // A new panel is a JPEG without a budget, and the label and caption have to say so before any
    // setter runs.
    EXPECT_EQ(frame.Kind(), OutputKind::Jpeg);
    EXPECT_EQ(frame.JpegQuality().LabelCaption, "Jpg :");
    EXPECT_EQ(frame.BudgetCaption(), "");
    EXPECT_FALSE(frame.Modified());

    frame.SetOutputKind(OutputKind::Webp);
    EXPECT_TRUE(frame.Modified());
    // The quality field's label names the kind it applies to, so SetOutputKind has to refresh it
    // at each change.
    EXPECT_EQ(frame.JpegQuality().LabelCaption, "WebP :");
    frame.SetOutputKind(OutputKind::Avif);
    EXPECT_EQ(frame.JpegQuality().LabelCaption, "AVIF :");
    frame.SetMaxSizeText("60k");
    // The suffix is binary: 60 * 1024 = 61440, shown again as 60 KB in the caption.
    EXPECT_EQ(frame.MaxBytes(), 61440);
    EXPECT_EQ(frame.BudgetCaption(), "≤ 60 KB");
    EXPECT_EQ(frame.Format().kind, OutputKind::Avif);
    EXPECT_EQ(frame.Format().maxBytes, 61440);

    // A text that is no size sets no budget, and is kept as typed.
    frame.SetMaxSizeText("0");
    // 0 stands for no budget, so the caption is empty although the typed text is still there.
    EXPECT_EQ(frame.MaxBytes(), 0);
    EXPECT_EQ(frame.MaxSizeText(), "0");
    EXPECT_EQ(frame.BudgetCaption(), "");
    frame.SetOutputKind(OutputKind::Jpeg);
    EXPECT_EQ(frame.JpegQuality().LabelCaption, "Jpg :");
}

TEST(OutputOptionsModel, SettingTheSameValueLeavesModifiedClear)
{
    TZKFormatFrame frame("S");
    // Both setters are given what the panel already has, and must not mark it as edited.
    frame.SetOutputKind(OutputKind::Jpeg);
    frame.SetMaxSizeText("");
    EXPECT_FALSE(frame.Modified());
    // A panel without options is the original format value.
    OutputFormat original;
    // Corners are on in a new S panel, so that field is set by hand. The whole values are
    // compared, so a panel default that differs from OutputFormat's own in another field fails
    // here.
    original.name = "S";
    original.corners = true;
    EXPECT_EQ(frame.Format(), original);
}

TEST(OutputOptionsSettings, NewKeysAreWrittenReadAndReadBack)
{
    test::TempDir dir;
    const std::string path = dir.Path("zorvik.ini");
    TZKFormatFrame frame("N");
    frame.SetTitleChecked(true);
    frame.SetWidthText("640");
    frame.SetOutputKind(OutputKind::Avif);
    frame.SetMaxSizeText("60k");
    {
        TMemIniFile settings(path);
        SaveFormatSettings(frame, settings);
        // The whole section is compared: empty values are written too, the option keys come after
        // the original ones, and a blank line ends the section. MaxSize keeps the typed "60k", not
        // the 61440 bytes it means.
        EXPECT_EQ(
            settings.Text(),
            "[N]\r\nEnabled=1\r\nCorners=0\r\nWidth=640\r\nJpegQuality=\r\nCopyright=\r\nColor=clWhite\r\n"
            "Type=avif\r\nMaxSize=60k\r\n\r\n");
        // Needed before the reload below, which opens the file from disk.
        settings.UpdateFile();
    }
    TZKFormatFrame reloaded("N");
    LoadFormatSettings(reloaded, TMemIniFile(path));
    EXPECT_EQ(reloaded.Kind(), OutputKind::Avif);
    EXPECT_EQ(reloaded.MaxSizeText(), "60k");
    EXPECT_EQ(reloaded.MaxBytes(), 61440);
    EXPECT_EQ(reloaded.JpegQuality().LabelCaption, "AVIF :");
    EXPECT_FALSE(reloaded.Modified());
    // Nothing that shapes the output may be lost on the way through the file, so the whole format
    // values are compared.
    EXPECT_EQ(reloaded.Format(), frame.Format());

    // Back to the original JPEG without a budget: the keys say so, since an
    // absent key would keep what the panel had.
    reloaded.SetOutputKind(OutputKind::Jpeg);
    reloaded.SetMaxSizeText("");
    // Opened from the file that still says avif and 60k, so saving has to overwrite both keys.
    TMemIniFile settings(path);
    SaveFormatSettings(reloaded, settings);
    // The fallback "?" tells a missing key from an empty one: MaxSize must be present with an
    // empty value.
    EXPECT_EQ(settings.ReadString("N", "Type", "?"), "jpeg");
    EXPECT_EQ(settings.ReadString("N", "MaxSize", "?"), "");
    TZKFormatFrame again("N");
    // Starts from other options on purpose. A new panel is already a JPEG without a budget, so it
    // would pass even if the load ignored both keys.
    again.SetOutputKind(OutputKind::Webp);
    again.SetMaxSizeText("9k");
    LoadFormatSettings(again, settings);
    EXPECT_EQ(again.Kind(), OutputKind::Jpeg);
    EXPECT_EQ(again.MaxBytes(), 0);
}

TEST(OutputOptionsSettings, AnOlderFileMeansWhatItMeant)
{
    test::TempDir dir;
    // Only the original keys, and bare line feeds instead of CRLF, which the reader must accept as
    // well.
    const TMemIniFile settings = test::SettingsWith(
        dir, "[S]\nEnabled=1\nCorners=1\nWidth=160\nJpegQuality=85\nCopyright=me\nColor=clNavy\n");
    TZKFormatFrame frame("S");
    LoadFormatSettings(frame, settings);
    EXPECT_EQ(frame.Kind(), OutputKind::Jpeg);
    EXPECT_EQ(frame.MaxBytes(), 0);
    EXPECT_EQ(frame.JpegQuality().LabelCaption, "Jpg :");
    const OutputFormat value = frame.Format();
    EXPECT_EQ(value.kind, OutputKind::Jpeg);
    EXPECT_EQ(value.maxBytes, 0);
    EXPECT_EQ(value.quality, 85);

    // Saved again, it gains no key.
    TMemIniFile rewritten(dir.Path("other.ini"));
    // The options are at their defaults and the target has no such keys, so none are added. Where
    // the keys already exist, as in the round trip above, the defaults are written.
    SaveFormatSettings(frame, rewritten);
    EXPECT_FALSE(rewritten.ValueExists("S", "Type"));
    EXPECT_FALSE(rewritten.ValueExists("S", "MaxSize"));
}

TEST(OutputOptionsSettings, ValuesAsAUserMightTypeThem)
{
    struct Case {
        const char* lines;
        OutputKind kind;
        int64_t maxBytes;
    };
    // 2M is 2 * 1024 * 1024 = 2097152, and a number without a suffix is bytes. Key names, kinds
    // and suffixes are read in either case. Bad values fall back quietly, without an exception.
    const Case cases[] = {
        {"Type=WEBP\nMaxSize=2M\n", OutputKind::Webp, 2097152},
        {"type=jpg\nmaxsize=1500\n", OutputKind::Jpeg, 1500},
        {"Type=gif\nMaxSize=-4k\n", OutputKind::Jpeg, 0},  // an unknown kind is JPEG, a bad size none
        {"Type=\nMaxSize=lots\n", OutputKind::Jpeg, 0},
    };
    // Each case has its own directory and panel, so no option is carried over from the one before.
    for (const Case& c : cases) {
        test::TempDir dir;
        TZKFormatFrame frame("B");
        LoadFormatSettings(frame, test::SettingsWith(dir, std::string("[B]\nWidth=1024\n") + c.lines));
        EXPECT_EQ(frame.Kind(), c.kind) << c.lines;
        EXPECT_EQ(frame.MaxBytes(), c.maxBytes) << c.lines;
        EXPECT_FALSE(frame.Modified());
    }
}

TEST(OutputOptionsSettings, ABadColourStillLeavesTheOptionsRead)
{
    test::TempDir dir;
    TZKFormatFrame frame("N");
    // The colour makes the load throw, yet the options must already be in the frame by then.
    // Reading Type and MaxSize after the colour would lose them.
    EXPECT_ANY_THROW(LoadFormatSettings(
        frame, test::SettingsWith(dir, "[N]\nType=webp\nMaxSize=10k\nColor=notacolour\n")));
    EXPECT_EQ(frame.Kind(), OutputKind::Webp);
    EXPECT_EQ(frame.MaxBytes(), 10240);
}

TEST(OutputOptionsTexts, FrenchThenEnglish)
{
    TZKFormatFrame frame("S");
    // French is what a new panel shows. SetEnglishTexts must replace the texts of the options
    // dialog along with those of the panel.
    EXPECT_EQ(frame.OptionsTexts().MenuCaption, "Options de sortie…");
    SetEnglishTexts(frame);
    EXPECT_EQ(frame.OptionsTexts().MenuCaption, "Output options…");
    EXPECT_EQ(frame.OptionsTexts().KindLabel, "File type:");
}

}  // namespace
