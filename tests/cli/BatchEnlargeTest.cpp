// zorvik-batch's enlarge key: its values, its usage errors, the help, and a
// run whose small picture keeps its size and the format's name.
#include "TestSupport.h"
#include "UsageErrorCheck.h"
#include "cli/BatchFormats.h"
#include "cli/BatchMain.h"
#include "cli/BatchOptions.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace zorvik;

namespace {

// Follows the enlarge key of -f from its text to the size of the written copy. The first two tests
// parse single -f values: good ones through ParseFormatOverride and FormatFromOverride, bad ones
// through the shared usage-error check. The last runs RunBatch on one small picture with three
// formats and reads the copies back to measure them.
TEST(BatchEnlarge, TheKeysValues)
{
    struct Case {
        const char* text;
        Enlarge enlarge;
    };
    // Left out, the key means yes, and its values are taken in either case. A caption runs to the
    // end of the text, so 'enlarge=no' inside one is caption and changes nothing.
    const Case cases[] = {
        {"S=160", Enlarge::Yes},
        {"S=160,enlarge=no", Enlarge::No},
        {"S=160,enlarge=NO,shape=1:1", Enlarge::No},
        {"S=160,enlarge=yes", Enlarge::Yes},
        {"S=160,enlarge=0", Enlarge::No},
        {"S=160,caption=enlarge=no", Enlarge::Yes},
    };
    for (const Case& c : cases) {
        const FormatOverride format = ParseFormatOverride(c.text);
        EXPECT_EQ(format.enlarge, c.enlarge) << c.text;
        EXPECT_EQ(FormatFromOverride(format).enlarge, c.enlarge) << c.text;
    }
}

TEST(BatchEnlarge, UnknownValuesAreUsageErrorsNamingTheOption)
{
    for (const char* text : {"S=160,enlarge=never", "S=160,enlarge="})
        test::ExpectFormatUsageError(text, "enlarge '");
    // Without '=' there is no value to quote, so the message names the key itself.
    test::ExpectFormatUsageError("S=160,enlarge", "'enlarge'");
    EXPECT_NE(UsageText().find("enlarge=no"), std::string::npos);
}

TEST(BatchEnlarge, ASmallPictureKeepsItsSizeAndTheFormatsName)
{
    test::TempDir dir;
    const std::string ini = dir.Path("empty.ini");
    test::WriteFile(ini, "");
    std::filesystem::create_directories(dir.Path("pictures"));
    // At 3:2 the picture is wider than the formats' 4:3. The largest 4:3 window in it is 200 high
    // and 200 * 4 / 3 = 266 wide, rounded down.
    QImage picture(300, 200, QImage::Format_RGB888);
    picture.fill(QColor(200, 100, 50));
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.Path("pictures/pic.png"))));
    std::ostringstream out, err;
    ASSERT_EQ(RunBatch({"-q", "--settings", ini, "-f", "S=160,enlarge=no", "-f", "B=1024,enlarge=no", "-f",
                        "N=640", dir.Path("pictures")},
                       out, err, false),
              ExitSuccess)
        << err.str();
    // A copy that was not written loads as a null image of size 0x0, so the comparison fails
    // instead of crashing.
    const auto size = [&](const char* name) {
        return QImage(QString::fromStdString(dir.Path("pictures/Zorvik/") + name)).size();
    };
    EXPECT_EQ(size("pic-S.jpg"), QSize(160, 120));  // larger than the format: reduced as ever
    EXPECT_EQ(size("pic-B.jpg"), QSize(266, 200));  // its 4:3 window at its own size
    EXPECT_EQ(size("pic-N.jpg"), QSize(640, 480));  // enlarged, as the format says
}

}  // namespace
