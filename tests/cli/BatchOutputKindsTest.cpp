// zorvik-batch's output kinds and byte budgets: the -f keys, their usage
// errors, and a run that writes every kind and warns of a budget not met.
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

// Follows the kind and the byte budget from the -f text into FormatOverride and on into
// OutputFormat. Without these keys a format is JPEG with a budget of 0.
TEST(BatchOutputKinds, TypeAndMaxSizeKeys)
{
    struct Case {
        const char* text;
        OutputKind kind;
        int64_t maxBytes;
        int quality;  // 0: not given
        const char* caption;
    };
    // Suffixes count in steps of 1024, in either case and with an optional B or space: 60k is 60 *
    // 1024 = 61440 and 2m is 2 * 1024 * 1024 = 2097152. A bare number is bytes. In the last row
    // the caption swallows its own type=gif and max-size=0, which would be refused if they were
    // read as keys.
    const Case cases[] = {
        {"S=160", OutputKind::Jpeg, 0, 0, ""},
        {"S=160,type=webp,max-size=60k,quality=80", OutputKind::Webp, 61440, 80, ""},
        {"N=640,type=AVIF,max-size=2m", OutputKind::Avif, 2097152, 0, ""},
        {"B=1024,max-size=1500,type=jpeg", OutputKind::Jpeg, 1500, 0, ""},
        // As the window shows a budget ("≤ 60 KB").
        {"S=160,max-size=60 KB", OutputKind::Jpeg, 61440, 0, ""},
        {"S=160,max-size=60kb,type=webp", OutputKind::Webp, 61440, 0, ""},
        {"B=1024,type=jpg,max-size=10K,caption=type=gif,max-size=0", OutputKind::Jpeg, 10240, 0,
         "type=gif,max-size=0"},
    };
    for (const Case& c : cases) {
        const FormatOverride format = ParseFormatOverride(c.text);
        EXPECT_EQ(format.kind, c.kind) << c.text;
        EXPECT_EQ(format.maxBytes, c.maxBytes) << c.text;
        EXPECT_EQ(format.quality.value_or(0), c.quality) << c.text;
        EXPECT_EQ(format.caption, c.caption) << c.text;
        // The conversion must carry both fields over; if it dropped one, parsing would still pass
        // while the format held the wrong kind or budget.
        const OutputFormat value = FormatFromOverride(format);
        EXPECT_EQ(value.kind, c.kind) << c.text;
        EXPECT_EQ(value.maxBytes, c.maxBytes) << c.text;
    }
}

TEST(BatchOutputKinds, BadValuesAreUsageErrorsNamingTheOption)
{
    struct Case {
        const char* text;
        const char* named;
    };
    // Zero is refused as a typed budget, which keeps 0 free to mean that none was given. A key
    // with an empty value is named with empty quotes, whereas a key without an equals sign is
    // quoted alone.
    const Case cases[] = {
        {"S=160,max-size=0", "max-size '0'"},
        {"S=160,max-size=-5k", "max-size '-5k'"},
        {"S=160,max-size=lots", "max-size 'lots'"},
        {"S=160,max-size=", "max-size ''"},
        {"S=160,max-size=60kbb", "max-size '60kbb'"},
        {"S=160,max-size=2g", "max-size '2g'"},
        {"S=160,type=gif", "type 'gif'"},
        {"S=160,type=", "type ''"},
        {"S=160,type", "'type'"},
        {"S=160,max-size", "'max-size'"},
    };
    for (const Case& c : cases)
        test::ExpectFormatUsageError(c.text, c.named);
}

TEST(BatchOutputKinds, HelpSaysTheNewKeys)
{
    const std::string usage = UsageText();
    for (const char* key : {"type=KIND", "max-size=SIZE", "webp", "avif", "warning"})
        EXPECT_NE(usage.find(key), std::string::npos) << key;
}

// Runs the whole batch on one picture with three formats. Two budgets can be met; the 100 bytes
// asked of the AVIF cannot, and that must warn without failing the run.
TEST(BatchOutputKinds, ARunWritesEveryKindAndWarnsOfABudgetNotMet)
{
    test::TempDir dir;
    // An empty settings file is named explicitly, so the result depends on the -f options given
    // here and not on settings stored elsewhere.
    const std::string ini = dir.Path("empty.ini");
    test::WriteFile(ini, "");
    std::filesystem::create_directories(dir.Path("pictures"));
    // The copy's name matters: outputs are named from its stem, a dash, the format name and the
    // kind's extension, such as beach-S.webp.
    std::filesystem::copy_file(test::Corpus("libjpeg-turbo/testimages/testorig.jpg"),
                               dir.Path("pictures/beach.jpg"));
    std::ostringstream out, err;
    const int status =
        RunBatch({"-q", "--settings", ini, "-f", "S=160,type=webp,max-size=60k,quality=80", "-f",
                  "N=200,type=avif,max-size=100", "-f", "B=220,max-size=4k", dir.Path("pictures")},
                 out, err, false);
    // A missed budget still exits with success, because the picture was written, only larger than
    // asked.
    EXPECT_EQ(status, ExitSuccess) << err.str();
    const std::string zorvik = dir.Path("pictures/Zorvik/");
    EXPECT_TRUE(std::filesystem::exists(zorvik + "beach-S.webp"));
    EXPECT_TRUE(std::filesystem::exists(zorvik + "beach-N.avif"));
    EXPECT_TRUE(std::filesystem::exists(zorvik + "beach-B.jpg"));
    // The limits are the budgets in bytes, 60 * 1024 and 4 * 1024. The AVIF has no such check, as
    // it is expected to exceed its own.
    EXPECT_LE(std::filesystem::file_size(zorvik + "beach-S.webp"), 61440u);
    EXPECT_LE(std::filesystem::file_size(zorvik + "beach-B.jpg"), 4096u);

    // One line for the AVIF that even quality 1 could not bring to 100 bytes.
    const std::string errors = err.str();
    EXPECT_NE(errors.find("warning: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("beach-N.avif"), std::string::npos) << errors;
    EXPECT_NE(errors.find("over its budget of 100 B"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("beach-S.webp"), std::string::npos) << errors;
    // Exactly one line end means the warning is the sole output on the error stream, and that -q
    // does not silence it.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

}  // namespace
