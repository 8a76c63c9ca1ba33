// Never enlarge in one format's copy: the size decided from the window, the
// corners and caption drawn on a copy at the window's own size, and the
// option's words in the settings file.
#include "FormatFixture.h"
#include "TestSupport.h"
#include "formats/FormatRendering.h"
#include "formats/FormatSettings.h"
#include "formats/ZorvikFrame.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace zorvik;

namespace {

// Checks the never-enlarge option from three sides: the copy size worked out from the window, the
// pixels of the rendered copy, and the words kept in the settings file. Format builds an enabled
// format with the shape and enlarge choice under test, and Gradient makes a window whose colour
// tells the position of a pixel, so a rendered copy can be compared with its source. The tests
// share no state, and only the settings test writes to disk, in a temporary directory.
OutputFormat Format(int32_t longSide, Shape shape, Enlarge enlarge)
{
    OutputFormat format = test::EnabledFormat("N", longSide, shape);
    format.enlarge = enlarge;
    return format;
}

// Blue grows from left to right, green from top to bottom.
Bitmap Gradient(int32_t width, int32_t height)
{
    Bitmap bitmap(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = bitmap.ScanLine(y) + 3 * x;
            // Dividing by width - 1 brings the last column to exactly 255, as height - 1 does for
            // the last row. Both sides must therefore be at least 2 pixels.
            p[0] = static_cast<uint8_t>(x * 255 / (width - 1));
            p[1] = static_cast<uint8_t>(y * 255 / (height - 1));
            p[2] = 40;
        }
    return bitmap;
}

}  // namespace

TEST(NeverEnlargeSize, TheWindowsOwnSizeOnlyWhenShorterThanTheFormat)
{
    struct Case {
        int32_t longSide;
        Shape shape;
        Enlarge enlarge;
        int32_t width, height;  // the window
        CopySize want;
    };
    // The window's longer side is held against longSide. With 640 against 200 the window's 200 x
    // 150 stays and ownSize is true; with 160 it shrinks to 160 x 120, or 120 x 160 upright. The
    // enlarged Picture row rounds to the nearest pixel: 640 * 50 / 101 = 316.8, so 317.
    const Case cases[] = {
        {640, Shape::Ratio4x3, Enlarge::No, 200, 150, {200, 150, true}},
        {640, Shape::Ratio4x3, Enlarge::No, 150, 200, {150, 200, true}},
        {640, Shape::Ratio4x3, Enlarge::Yes, 200, 150, {640, 480, false}},
        {200, Shape::Ratio4x3, Enlarge::No, 200, 150, {200, 150, false}},  // equal: the format's
        {160, Shape::Ratio4x3, Enlarge::No, 200, 150, {160, 120, false}},
        {160, Shape::Ratio4x3, Enlarge::No, 150, 200, {120, 160, false}},
        {640, Shape::Square, Enlarge::No, 90, 90, {90, 90, true}},
        {640, Shape::Ratio16x9, Enlarge::No, 160, 90, {160, 90, true}},
        {640, Shape::Picture, Enlarge::No, 101, 50, {101, 50, true}},
        {640, Shape::Picture, Enlarge::Yes, 101, 50, {640, 317, false}},
        {640, Shape::Ratio4x3, Enlarge::No, 0, 1, {0, 1, true}},  // a 1 x 1 picture's 3:4 window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.longSide) + " " + std::string(ShapeName(c.shape)) + " " +
                     std::string(EnlargeName(c.enlarge)) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        const CopySize size = FormatCopySize(Format(c.longSide, c.shape, c.enlarge), c.width, c.height);
        EXPECT_EQ(size.width, c.want.width);
        EXPECT_EQ(size.height, c.want.height);
        EXPECT_EQ(size.ownSize, c.want.ownSize);
    }
}

TEST(NeverEnlargeRender, AtItsOwnSizeTheWindowIsCopiedAsItIs)
{
    // 120 x 90 is already 4:3, so no cut gets in the way of comparing the whole bitmap.
    const Bitmap window = Gradient(120, 90);
    OutputFormat format = Format(640, Shape::Ratio4x3, Enlarge::No);
    EXPECT_EQ(RenderFormatPicture(format, window), window);
    // Sharpening still applies.
    format.sharpening = Sharpening::Strong;
    const Bitmap sharpened = RenderFormatPicture(format, window);
    EXPECT_EQ(sharpened.Width(), 120);
    EXPECT_EQ(sharpened.Height(), 90);
    format.enlarge = Enlarge::Yes;
    // Only the enlarge choice differs here, which shows that the option, not the window's size,
    // kept the earlier copies small.
    EXPECT_EQ(RenderFormatPicture(format, window).Width(), 640);
}

TEST(NeverEnlargeRender, CornersAndCaptionOnACopyAtItsOwnSize)
{
    for (const Shape shape : {Shape::Ratio4x3, Shape::Ratio16x9, Shape::Square, Shape::Picture})
        for (const bool portrait : {false, true}) {
            SCOPED_TRACE(std::string(ShapeName(shape)) + (portrait ? " portrait" : " landscape"));
            const auto [w, h] = ShapeCutSize(shape, portrait ? 100 : 200, portrait ? 200 : 100);
            const Bitmap window = Gradient(w, h);
            // 1024 is far above the window's longer side, so each shape takes the own-size path.
            OutputFormat format = Format(1024, shape, Enlarge::No);
            format.corners = true;
            format.cornerColor = clRed;
            // Rendered before the caption is set, so the two copies differ by the caption alone.
            const Bitmap plain = RenderFormatPicture(format, window);
            format.caption = "Jo";
            const Bitmap captioned = RenderFormatPicture(format, window);
            ASSERT_EQ(captioned.Width(), w);
            ASSERT_EQ(captioned.Height(), h);
            // The corner has the corner colour, the middle the window's own.
            const uint8_t* corner = captioned.ScanLine(0);
            // Bytes run blue, green, red. The gradient's red is 40 everywhere, so a value above
            // 240 can only come from the corner colour.
            EXPECT_GT(corner[2], 240);  // the reduction from twice the size rings a little
            EXPECT_LT(corner[1], 40);
            // A quarter down the centre column lies clear of the corners and above the half where
            // the caption may appear.
            const uint8_t* middle = captioned.ScanLine(h / 4) + 3 * (w / 2);
            const uint8_t* source = window.ScanLine(h / 4) + 3 * (w / 2);
            EXPECT_LE(std::abs(middle[0] - source[0]), 3);
            EXPECT_LE(std::abs(middle[1] - source[1]), 3);
            // The caption's white letters at the bottom left, nowhere else.
            int whiter = 0;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    // Red serves as the measure because the window holds it at 40, so white
                    // letters stand out. Red corners cannot count: they are near 255 already, and
                    // nothing exceeds that by 60.
                    const bool brighter =
                        captioned.ScanLine(y)[3 * x + 2] > plain.ScanLine(y)[3 * x + 2] + 60;
                    whiter += brighter;
                    if (brighter) {
                        EXPECT_GE(y, h / 2) << x << "," << y;
                    }
                }
            // Without this count, a caption that was never drawn would pass the loop above.
            EXPECT_GT(whiter, 10);
        }
}

TEST(NeverEnlargeSettings, WrittenOnlyWhenChosenAndReadInEitherWord)
{
    test::TempDir dir;
    const std::string path = dir.Path("zorvik.ini");
    {
        TMemIniFile settings(path);
        TZKFormatFrame never("N");
        never.SetWidthText("640");
        never.SetEnlarge(Enlarge::No);
        EXPECT_TRUE(never.Modified());
        EXPECT_EQ(never.Format().enlarge, Enlarge::No);
        SaveFormatSettings(never, settings);
        TZKFormatFrame plain("S");
        plain.SetWidthText("160");
        SaveFormatSettings(plain, settings);
        // The settings live in memory until this call; the file read below would otherwise lack
        // them.
        settings.UpdateFile();
    }
    const std::string text = test::ReadFile(path);
    EXPECT_NE(text.find("Enlarge=no\r\n"), std::string::npos) << text;
    // The search runs from [S] to the end of the text, so it relies on S being saved after N.
    EXPECT_EQ(text.substr(text.find("[S]")).find("Enlarge"), std::string::npos) << text;
    const TMemIniFile written(path);
    EXPECT_EQ(ReadFormat(written, "N").enlarge, Enlarge::No);
    EXPECT_EQ(ReadFormat(written, "S").enlarge, Enlarge::Yes);

    // Covers 0 as a form of no, capitals in YES, and an unknown word, which falls back to yes with
    // a warning.
    const TMemIniFile settings =
        test::SettingsWith(dir,
                           "[S]\r\nWidth=160\r\nEnlarge=0\r\n[N]\r\nWidth=640\r\nEnlarge=YES\r\n[B]\r\nWidth="
                           "1024\r\nEnlarge=never\r\n");
    EXPECT_EQ(ReadFormat(settings, "S").enlarge, Enlarge::No);
    EXPECT_EQ(ReadFormat(settings, "N").enlarge, Enlarge::Yes);
    EXPECT_EQ(ReadFormat(settings, "B").enlarge, Enlarge::Yes);
    EXPECT_TRUE(SectionWarnings(settings, "S").empty());
    const std::vector<SettingsWarning> warnings = SectionWarnings(settings, "B");
    // Stops the test here on a wrong count, since the next line reads the first element.
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_EQ(SettingsWarningText("zorvik.ini", warnings[0]),
              "zorvik.ini: [B] Enlarge=never is not a known value: yes is used");
}
