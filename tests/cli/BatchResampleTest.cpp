// zorvik-batch's resample key: parsed, refused with a usage error that names
// it, said by --help, and the design's copies' bytes unchanged beside a fine
// copy of another format.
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

TEST(BatchResample, TheKeyIsParsed)
{
    struct Case {
        const char* text;
        Resampling resample;
    };
    // In the last row resample=designed stands after caption= and does not undo the fine given
    // before it.
    const Case cases[] = {
        {"N=640", Resampling::AsDesigned},
        {"N=640,resample=fine", Resampling::Fine},
        {"N=640,resample=FINE,sharpen=light", Resampling::Fine},
        {"N=640,resample=designed", Resampling::AsDesigned},
        {"N=640,resample=fine,caption=a,resample=designed", Resampling::Fine},
    };
    for (const Case& c : cases) {
        // The whole command line is parsed here, not just the format's text, so a path ("p") is
        // given along with it.
        const BatchOptions options = ParseCommandLine({"-f", c.text, "p"});
        // This one is an ASSERT because the next lines index formats[0], which must not be touched
        // when the list is empty.
        ASSERT_EQ(options.formats.size(), 1u) << c.text;
        EXPECT_EQ(options.formats[0].resample, c.resample) << c.text;
        EXPECT_EQ(FormatFromOverride(options.formats[0]).resample, c.resample) << c.text;
    }
}

TEST(BatchResample, UnknownValuesAreUsageErrorsThatNameTheKey)
{
    test::ExpectFormatUsageError("N=640,resample=smooth", "resample 'smooth'");
    test::ExpectFormatUsageError("N=640,resample=", "resample ''");
    test::ExpectFormatUsageError("N=640,resample", "'resample'");
}

TEST(BatchResample, HelpSaysTheKey)
{
    const std::string usage = UsageText();
    // The last text leaves its bracket open on purpose: it is searched for as a part, so the help
    // may go on after it.
    for (const char* key : {"resample=HOW", "designed (default)", "fine (beyond the original design"})
        EXPECT_NE(usage.find(key), std::string::npos) << key;
}

// Each copy's bytes, by name.
std::string Bytes(const std::string& folder, const std::string& name)
{
    return test::ReadFile(folder + "/" + name);
}

// Equal bytes for N mean something only if the fine setting took effect, so the test also requires
// S and B to change.
TEST(BatchResample, TheDesignsCopiesKeepTheirBytesBesideAFineOne)
{
    test::TempDir dir;
    const std::string ini = dir.Path("empty.ini");
    test::WriteFile(ini, "");
    std::filesystem::create_directories(dir.Path("pictures"));
    std::filesystem::copy_file(test::Corpus("libjpeg-turbo/testimages/testorig.jpg"),
                               dir.Path("pictures/p.jpg"));
    // Makes the S, N and B copies and gives their bytes in that order. N=60 is fixed inside, so
    // between two calls only its neighbours' settings differ.
    const auto run = [&](const char* small, const char* big) {
        std::ostringstream out, err;
        EXPECT_EQ(
            RunBatch({"-q", "--settings", ini, "-f", small, "-f", "N=60", "-f", big, dir.Path("pictures")},
                     out, err, false),
            ExitSuccess)
            << err.str();
        const std::string folder = dir.Path("pictures/Zorvik");
        std::vector<std::string> copies = {Bytes(folder, "p-S.jpg"), Bytes(folder, "p-N.jpg"),
                                           Bytes(folder, "p-B.jpg")};
        // The outputs are removed so that the next call cannot read copies left by this one.
        std::filesystem::remove_all(folder);
        return copies;
    };
    const auto designed = run("S=40", "B=110,corners");
    const auto fine = run("S=40,resample=fine", "B=110,corners,resample=fine");
    EXPECT_EQ(designed[1], fine[1]);
    EXPECT_NE(designed[0], fine[0]);
    EXPECT_NE(designed[2], fine[2]);
}

}  // namespace
