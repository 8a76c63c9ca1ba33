// zorvik-batch's shape, cut and sharpen keys, their usage errors, and the
// same bytes on one thread and four.
#include "TestSupport.h"
#include "UsageErrorCheck.h"
#include "cli/BatchFormats.h"
#include "cli/BatchMain.h"
#include "cli/BatchOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace zorvik;

namespace {

TEST(BatchFraming, ShapeCutAndSharpenKeys)
{
    struct Case {
        const char* text;
        Shape shape;
        Cut cut;
        Sharpening sharpening;
        int32_t shortSide;
        const char* caption;
    };
    // The short side follows from the shape, rounded down: 640 at 3:2 gives 1280 / 3 = 426, and
    // 640 at 16:9 gives 360. A square and the picture's own shape both report the long side. In
    // the last row the caption takes the rest of the text, so the cut=x in it is not read as a
    // key, which would be a usage error.
    const Case cases[] = {
        {"S=160", Shape::Ratio4x3, Cut::TopLeft, Sharpening::Off, 120, ""},
        {"S=160,shape=1:1,cut=attention,sharpen=light", Shape::Square, Cut::Attention, Sharpening::Light, 160,
         ""},
        {"N=640,shape=3:2,cut=centre", Shape::Ratio3x2, Cut::Centre, Sharpening::Off, 426, ""},
        {"N=640,cut=CENTER,shape=16:9,sharpen=strong", Shape::Ratio16x9, Cut::Centre, Sharpening::Strong, 360,
         ""},
        {"B=1024,shape=picture,cut=top-left,sharpen=off", Shape::Picture, Cut::TopLeft, Sharpening::Off, 1024,
         ""},
        {"B=1024,shape=4:3,type=webp,caption=shape=2:1,cut=x", Shape::Ratio4x3, Cut::TopLeft, Sharpening::Off,
         768, "shape=2:1,cut=x"},
    };
    for (const Case& c : cases) {
        const FormatOverride format = ParseFormatOverride(c.text);
        EXPECT_EQ(format.shape, c.shape) << c.text;
        EXPECT_EQ(format.cut, c.cut) << c.text;
        EXPECT_EQ(format.sharpening, c.sharpening) << c.text;
        EXPECT_EQ(format.caption, c.caption) << c.text;
        // The values are checked again after the conversion, because a key could be parsed
        // correctly and then be lost on the way into the OutputFormat.
        const OutputFormat value = FormatFromOverride(format);
        EXPECT_EQ(value.shape, c.shape) << c.text;
        EXPECT_EQ(value.cut, c.cut) << c.text;
        EXPECT_EQ(value.sharpening, c.sharpening) << c.text;
        EXPECT_EQ(value.shortSide, c.shortSide) << c.text;
    }
}

TEST(BatchFraming, UnknownValuesAreUsageErrorsNamingTheOption)
{
    struct Case {
        const char* text;
        const char* named;
    };
    // Each key is tried with an unknown word, and without an equals sign. The message quotes the
    // value in the first case, and the key itself in the second, as there is no value to show. A
    // square is spelled 1:1, so the word "square" is refused.
    const Case cases[] = {
        {"S=160,shape=2:1", "shape '2:1'"},
        {"S=160,shape=square", "shape 'square'"},
        {"S=160,shape=", "shape ''"},
        {"S=160,shape", "'shape'"},
        {"S=160,cut=middle", "cut 'middle'"},
        {"S=160,cut=entropy", "cut 'entropy'"},
        {"S=160,cut", "'cut'"},
        {"S=160,sharpen=medium", "sharpen 'medium'"},
        {"S=160,sharpen=", "sharpen ''"},
        {"S=160,sharpen", "'sharpen'"},
    };
    for (const Case& c : cases)
        test::ExpectFormatUsageError(c.text, c.named);
}

TEST(BatchFraming, HelpSaysTheNewKeys)
{
    const std::string usage = UsageText();
    for (const char* key :
         {"shape=SHAPE", "cut=CUT", "sharpen=LEVEL", "16:9", "attention", "centre", "strong"})
        EXPECT_NE(usage.find(key), std::string::npos) << key;
}

// Every copy, in name order, as bytes.
std::vector<std::string> Copies(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().string());
    // directory_iterator gives the entries in no fixed order; unsorted, two equal runs could
    // compare as different.
    std::sort(names.begin(), names.end());
    std::vector<std::string> bytes;
    // The path leads each entry, so a copy with the right bytes under a wrong name also counts as
    // a difference. Runs can be compared only if they wrote to the same folder.
    for (const std::string& name : names)
        bytes.push_back(name + "\n" + test::ReadFile(name));
    return bytes;
}

TEST(BatchFraming, TheSameBytesOnOneThreadAndFour)
{
    test::TempDir dir;
    // An empty settings file keeps the formats down to those given with -f.
    const std::string ini = dir.Path("empty.ini");
    test::WriteFile(ini, "");
    std::filesystem::create_directories(dir.Path("pictures"));
    int n = 0;
    for (const char* name :
         {"libjpeg-turbo/testimages/testorig.jpg", "libjpeg-turbo/testimages/testimgint.jpg"})
        std::filesystem::copy_file(test::Corpus(name), dir.Path("pictures/p" + std::to_string(n++) + ".jpg"));
    const std::vector<std::string> formats = {"-f", "S=100,shape=1:1,cut=attention,sharpen=strong,corners",
                                              "-f", "N=160,shape=16:9,cut=centre,sharpen=light",
                                              "-f", "B=200,shape=picture,sharpen=light"};
    std::vector<std::vector<std::string>> runs;
    // The number of jobs is the only argument that differs between the two runs.
    for (const char* jobs : {"1", "4"}) {
        std::vector<std::string> args = {"-q", "--settings", ini, "-j", jobs};
        args.insert(args.end(), formats.begin(), formats.end());
        args.push_back(dir.Path("pictures"));
        std::ostringstream out, err;
        // An ASSERT, since after a failed run the output folder may be missing, and
        // directory_iterator throws on a missing folder.
        ASSERT_EQ(RunBatch(args, out, err, false), ExitSuccess) << err.str();
        runs.push_back(Copies(dir.Path("pictures/Zorvik")));
        // Without this the second run would start among the first one's copies, and a copy it
        // failed to write could pass for its own.
        std::filesystem::remove_all(dir.Path("pictures/Zorvik"));
    }
    // Two pictures in three formats make six copies. The count also keeps two empty runs from
    // passing as equal.
    ASSERT_EQ(runs[0].size(), 6u);
    // Compared inside EXPECT_TRUE, so that a failure does not print whole JPEG files.
    EXPECT_TRUE(runs[0] == runs[1]);
}

}  // namespace
