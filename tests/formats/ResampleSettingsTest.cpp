// The resampler in the panel's model and its section of the settings file:
// the key Resample written only when set or already there, read, read back,
// and an unknown value warned about and taken as the design's.
#include "TestSupport.h"
#include "formats/FormatSettings.h"
#include "formats/ZorvikFrame.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <string>

using namespace zorvik;

namespace {

TEST(ResampleSettings, TheKeyIsWrittenReadAndReadBack)
{
    test::TempDir dir;
    const std::string path = dir.Path("zorvik.ini");
    {
        TMemIniFile settings(path);
        TZKFormatFrame frame("N");
        frame.SetResample(Resampling::AsDesigned);
        EXPECT_FALSE(frame.Modified());
        frame.SetResample(Resampling::Fine);
        EXPECT_TRUE(frame.Modified());
        frame.SetWidthText("640");
        EXPECT_EQ(frame.Format().resample, Resampling::Fine);
        EXPECT_EQ(frame.FramingCaption(), "fin");
        frame.SetSharpening(Sharpening::Light);
        EXPECT_EQ(frame.FramingCaption(), "légère, fin");
        frame.SetSharpening(Sharpening::Off);
        SaveFormatSettings(frame, settings);
        TZKFormatFrame plain("S");
        plain.SetWidthText("160");
        SaveFormatSettings(plain, settings);
        settings.UpdateFile();
    }
    const std::string text = test::ReadFile(path);
    EXPECT_NE(text.find("Resample=fine\r\n"), std::string::npos) << text;
    // A panel without it writes the original keys alone.
    const std::string small = text.substr(text.find("[S]"));
    EXPECT_EQ(small.find("Resample"), std::string::npos) << small;

    const TMemIniFile settings(path);
    TZKFormatFrame frame("N");
    LoadFormatSettings(frame, settings);
    EXPECT_EQ(frame.ResampleOption(), Resampling::Fine);
    EXPECT_FALSE(frame.Modified());
    EXPECT_EQ(ReadFormat(settings, "N").resample, Resampling::Fine);
    EXPECT_EQ(ReadFormat(settings, "S").resample, Resampling::AsDesigned);
    EXPECT_TRUE(SectionWarnings(settings, "N").empty());

    // Set back to the design's, the key stays and says so.
    TMemIniFile again(path);
    frame.SetResample(Resampling::AsDesigned);
    EXPECT_TRUE(frame.Modified());
    SaveFormatSettings(frame, again);
    EXPECT_EQ(again.ReadString("N", "Resample", ""), "designed");
}

TEST(ResampleSettings, AbsentOrUnknownValuesMeanTheDesigns)
{
    test::TempDir dir;
    const TMemIniFile settings = test::SettingsWith(
        dir,
        "[S]\r\nWidth=160\r\n[N]\r\nWidth=640\r\nResample=smooth\r\n[B]\r\nWidth=1024\r\nresample=FINE\r\n");
    TZKFormatFrame s("S"), n("N"), b("B");
    n.SetResample(Resampling::Fine);  // an unknown value is the default, not what was there
    LoadFormatSettings(s, settings);
    LoadFormatSettings(n, settings);
    LoadFormatSettings(b, settings);
    EXPECT_EQ(s.ResampleOption(), Resampling::AsDesigned);
    EXPECT_EQ(n.ResampleOption(), Resampling::AsDesigned);
    EXPECT_EQ(b.ResampleOption(), Resampling::Fine);

    const auto warnings = SectionWarnings(settings, "N");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(SettingsWarningText("z.ini", warnings[0]),
              "z.ini: [N] Resample=smooth is not a known value: designed is used");
    EXPECT_TRUE(SectionWarnings(settings, "B").empty());
}

TEST(ResampleSettings, TheNamesGoBothWays)
{
    for (const Resampling resampling : {Resampling::AsDesigned, Resampling::Fine})
        EXPECT_EQ(ResamplingFromName(ResamplingName(resampling)), resampling);
    EXPECT_EQ(ResamplingFromName("Fine"), Resampling::Fine);
    EXPECT_FALSE(ResamplingFromName(""));
    EXPECT_FALSE(ResamplingFromName("smooth"));
    EXPECT_FALSE(ResamplingFromName("fine "));
}

}  // namespace
