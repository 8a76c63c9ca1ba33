// zorvik-batch's keep and comment keys and their usage errors.
#include "UsageErrorCheck.h"
#include "cli/BatchFormats.h"
#include "cli/BatchOptions.h"

#include <gtest/gtest.h>

using namespace zorvik;

// Checks that the keep and comment keys of -f arrive in the OutputFormat, that bad values are
// usage errors, and that the help lists both keys.
TEST(BatchKeep, KeysReachTheFormat)
{
    // The two parts of rights+date may come in either order, and capitals are accepted. Left out,
    // keep means none and comment means yes. The last case ends in a caption, which swallows the
    // 'keep=date' after it.
    const struct {
        const char* text;
        KeepMetadata keep;
        bool comment;
        const char* caption;
    } cases[] = {
        {"S=160", KeepMetadata::None, true, ""},
        {"S=160,keep=rights+date", KeepMetadata::RightsAndDate, true, ""},
        {"S=160,keep=date+rights,comment=no", KeepMetadata::RightsAndDate, false, ""},
        {"N=640,keep=rights", KeepMetadata::Rights, true, ""},
        {"N=640,keep=Date,comment=yes", KeepMetadata::Date, true, ""},
        {"B=1024,keep=none,type=webp,caption=keep=date", KeepMetadata::None, true, "keep=date"},
    };
    for (const auto& c : cases) {
        const FormatOverride format = ParseFormatOverride(c.text);
        EXPECT_EQ(format.caption, c.caption) << c.text;
        const OutputFormat value = FormatFromOverride(format);
        EXPECT_EQ(value.keep, c.keep) << c.text;
        EXPECT_EQ(value.comment, c.comment) << c.text;
    }
}

TEST(BatchKeep, UnknownValuesAreUsageErrorsNamingTheOption)
{
    // An empty value is quoted as '', whereas a key without '=' is named itself. comment=0 is
    // refused, although enlarge=0 is a valid way to say no.
    const struct {
        const char* text;
        const char* named;
    } cases[] = {
        {"S=160,keep=all", "keep 'all'"}, {"S=160,keep=gps", "keep 'gps'"},   {"S=160,keep=", "keep ''"},
        {"S=160,keep", "'keep'"},         {"S=160,comment=0", "comment '0'"}, {"S=160,comment", "'comment'"},
    };
    for (const auto& c : cases)
        test::ExpectFormatUsageError(c.text, c.named);
}

TEST(BatchKeep, TheHelpNamesThem)
{
    const std::string help = UsageText();
    // Matched as one piece, so the order of the two keys in the help's format line is fixed here
    // too.
    EXPECT_NE(help.find("[,keep=WHAT][,comment=no]"), std::string::npos);
    EXPECT_NE(help.find("rights+date"), std::string::npos);
}
