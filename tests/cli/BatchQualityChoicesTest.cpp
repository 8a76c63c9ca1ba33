// zorvik-batch's quality choices: jpeg=, quality=auto..., min-quality=, their
// usage errors, and a run that warns of a quality a budget drove too low.
#include "TestSupport.h"
#include "UsageErrorCheck.h"
#include "cli/BatchFormats.h"
#include "cli/BatchMain.h"
#include "cli/BatchOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

using namespace zorvik;

namespace {

// Every row is checked twice, on the parsed override and on the OutputFormat made from it, so a
// value that parses well but gets lost in the conversion still fails here. Mixed-case rows such as
// jpeg=Baseline and quality=AUTO:LOW hold the values to being read without regard to case.
TEST(BatchQualityChoices, JpegQualityAndMinQualityKeys)
{
    struct Case {
        const char* text;
        JpegCoding coding;
        LookAim aim;
        int quality;  // 0: not given
        // 0 stands for no min-quality given. It cannot be mistaken for a given value, since
        // min-quality=0 is a usage error.
        int32_t floor;
    };
    const Case cases[] = {
        {"S=160", JpegCoding::Baseline, LookAim::Off, 0, 0},
        {"N=640,jpeg=progressive", JpegCoding::Progressive, LookAim::Off, 0, 0},
        {"N=640,jpeg=Baseline,quality=auto", JpegCoding::Baseline, LookAim::Normal, 0, 0},
        {"N=640,jpeg=progressive,quality=auto:high", JpegCoding::Progressive, LookAim::High, 0, 0},
        {"B=1024,quality=AUTO:LOW,max-size=20k,min-quality=35", JpegCoding::Baseline, LookAim::Low, 0, 35},
        {"B=1024,quality=60,min-quality=100", JpegCoding::Baseline, LookAim::Off, 60, 100},
    };
    for (const Case& c : cases) {
        const FormatOverride format = ParseFormatOverride(c.text);
        EXPECT_EQ(format.jpegCoding, c.coding) << c.text;
        EXPECT_EQ(format.lookAim, c.aim) << c.text;
        // An automatic quality sets only the aim and leaves the number empty: quality=auto:high
        // gives LookAim::High and 0 here, while quality=60 gives Off and 60.
        EXPECT_EQ(format.quality.value_or(0), c.quality) << c.text;
        EXPECT_EQ(format.minQuality, c.floor) << c.text;
        const OutputFormat value = FormatFromOverride(format);
        EXPECT_EQ(value.jpegCoding, c.coding) << c.text;
        EXPECT_EQ(value.lookAim, c.aim) << c.text;
        EXPECT_EQ(value.minQuality, c.floor) << c.text;
    }
}

// The message must quote what the user typed. A bad value is quoted after its key's name, an empty
// one as '', and a key with no equals sign is quoted by itself.
TEST(BatchQualityChoices, BadValuesAreUsageErrorsNamingTheOption)
{
    struct Case {
        const char* text;
        const char* named;
    };
    // The bounds of min-quality are pinned from both sides: 0 and 101 are refused here, and 100 is
    // accepted in the test above.
    const Case cases[] = {
        {"S=160,quality=auto:max", "quality 'auto:max'"},
        {"S=160,quality=automatic", "quality 'automatic'"},
        {"S=160,jpeg=arith", "jpeg coding 'arith'"},
        {"S=160,jpeg=", "jpeg coding ''"},
        {"S=160,jpeg", "'jpeg'"},
        {"S=160,min-quality=0", "min-quality '0'"},
        {"S=160,min-quality=101", "min-quality '101'"},
        {"S=160,min-quality=auto", "min-quality 'auto'"},
        {"S=160,min-quality", "'min-quality'"},
    };
    for (const Case& c : cases)
        test::ExpectFormatUsageError(c.text, c.named);
}

TEST(BatchQualityChoices, HelpSaysTheNewKeys)
{
    const std::string usage = UsageText();
    for (const char* key : {"jpeg=CODING", "progressive", "min-quality=Q", "auto:high", "auto:low"})
        EXPECT_NE(usage.find(key), std::string::npos) << key;
}

// An empty settings file and a folder "pictures" holding one photo; gives
// the settings file's path.
std::string OnePhoto(const test::TempDir& dir)
{
    // Naming a settings file that does not exist is a usage error, so an empty one is written.
    // With it the formats come from the -f options alone.
    const std::string ini = dir.Path("empty.ini");
    test::WriteFile(ini, "");
    // The folder has to exist first, because copy_file does not create missing parents.
    std::filesystem::create_directories(dir.Path("pictures"));
    std::filesystem::copy_file(test::Corpus("libjpeg-turbo/testimages/testorig.jpg"),
                               dir.Path("pictures/beach.jpg"));
    return ini;
}

TEST(BatchQualityChoices, ARunWarnsOfAQualityABudgetDroveTooLowAndOfAFloorNotMet)
{
    test::TempDir dir;
    const std::string ini = OnePhoto(dir);
    std::ostringstream out, err;
    // Three copies of one photo, each with its own outcome: S has a budget and no floor, N has the
    // same budget with a floor of 50, and B searches its quality with no budget at all.
    const int status = RunBatch(
        {"-q", "--settings", ini, "-f", "S=227,max-size=2k", "-f", "N=227,max-size=2k,min-quality=50", "-f",
         "B=227,quality=auto,jpeg=progressive", dir.Path("pictures")},
        out, err, false);
    // A budget that was missed because of the floor is a warning, not a failure, so the exit
    // status stays that of success.
    EXPECT_EQ(status, ExitSuccess) << err.str();
    const std::string zorvik = dir.Path("pictures/Zorvik/");
    // 2k means 2048 bytes. S goes as low as it must to fit, while N stops at quality 50 and is
    // written although it is larger.
    EXPECT_LE(std::filesystem::file_size(zorvik + "beach-S.jpg"), 2048u);
    EXPECT_GT(std::filesystem::file_size(zorvik + "beach-N.jpg"), 2048u);

    const std::string errors = err.str();
    // The text before and after the number is looked for separately, so the test does not depend
    // on which quality the search picks.
    EXPECT_NE(errors.find("beach-S.jpg: quality "), std::string::npos) << errors;
    EXPECT_NE(errors.find(" chosen to fit 2 KB"), std::string::npos) << errors;
    EXPECT_NE(errors.find("beach-N.jpg: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("at its lowest quality, 50, over its budget of 2 KB"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("beach-B.jpg"), std::string::npos) << errors;
    // One line for S and one for N. Counting the line ends catches a repeated warning or a stray
    // message that the searches above would let through.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
}

TEST(BatchQualityChoices, VerboseSaysTheQualityEachSearchedCopyGot)
{
    test::TempDir dir;
    const std::string ini = OnePhoto(dir);
    // Both passes use the same folder, so the verbose run makes its copies again where the quiet
    // one left them.
    for (const bool verbose : {false, true}) {
        std::vector<std::string> args = {"-q",
                                         "--settings",
                                         ini,
                                         "-f",
                                         "S=160,quality=auto",
                                         "-f",
                                         "N=200,max-size=60k",
                                         "-f",
                                         "B=227,quality=70",
                                         dir.Path("pictures")};
        // -q stays in the arguments, so this also holds that -v reports the qualities when both
        // are given.
        if (verbose)
            args.insert(args.begin(), "-v");
        std::ostringstream out, err;
        EXPECT_EQ(RunBatch(args, out, err, false), ExitSuccess) << err.str();
        const std::string lines = err.str();
        if (!verbose) {
            EXPECT_EQ(lines, "");
            continue;
        }
        // S was searched by its look, so its line carries a score after the quality.
        EXPECT_NE(lines.find("beach-S.jpg: quality "), std::string::npos) << lines;
        EXPECT_NE(lines.find(", score "), std::string::npos) << lines;
        // The budget's roomy: its quality is the kind's default, and no look was scored.
        EXPECT_NE(lines.find("beach-N.jpg: quality 90\n"), std::string::npos) << lines;
        // B was given its quality outright. Nothing was searched, so it gets no line, and two
        // remain in all.
        EXPECT_EQ(lines.find("beach-B.jpg"), std::string::npos) << lines;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
    }
}

}  // namespace
