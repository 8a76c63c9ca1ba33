/*
 * Checks how zorvik-batch turns its argument words into settings, and what it says when they make
 * no sense. Most tests walk a table: each row goes through the parser, and the result or the error
 * text is compared with the row's expected fields. Bad input must end in a UsageError whose
 * message quotes the offending piece, which a small helper turns into a string so that refusals
 * can be compared like values. Whole command lines, a single -f value, the usage and version texts
 * and the splitting of name lists are tested separately, with no state shared between tests.
 */
#include "cli/BatchOptions.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

std::string UsageMessage(const std::vector<std::string>& args)
{
    // Only UsageError is caught here. Another exception type leaves the helper and fails the
    // calling test, so a crash in the parser cannot pass for a proper refusal.
    try {
        ParseCommandLine(args);
    } catch (const UsageError& e) {
        return e.what();
    }
    // This text contains none of the fragments the tables look for, so a bad command line that
    // gets accepted fails its row and shows "(accepted)" as the message.
    return "(accepted)";
}

}  // namespace

TEST(BatchOptions, BadCommandLinesNameTheirFault)
{
    struct Case {
        // The words after the program name, which is itself left out: the empty list below is
        // reported as having no PATH.
        std::vector<std::string> args;
        const char* named;  // text the message must contain
    };
    // Limits are tested one step outside: quality 0 and 101, long side 0 and 16385, while 16384
    // and 100 are accepted in FormatOverrides. The message shows a long option and its value with
    // a space even when they were joined by an equals sign, so --jobs=-2 is quoted as '--jobs -2'.
    // For grouped flags it names both the bad letter and the group, as in '-x' in '-rx'.
    const Case cases[] = {
        {{"-f", "X=640", "p"}, "'X'"},
        {{"-f", "S=abc", "p"}, "'abc'"},
        {{"-f", "S=640,quality=abc", "p"}, "'abc'"},
        {{"-f", "S=640,quality=0", "p"}, "quality '0'"},
        {{"-f", "S=640,quality=101", "p"}, "quality '101'"},
        {{"-f", "S=0", "p"}, "long side '0'"},
        {{"-f", "S=16385", "p"}, "long side '16385'"},
        // Corners are drawn at twice the size: the range narrows with them.
        {{"-f", "S=13000,corners", "p"}, "with corners and shape 4:3, a whole number from 1 to 12686"},
        {{"-f", "S=16384,corners=red", "p"}, "long side '16384'"},
        {{"-f", "S=11000,corners,shape=1:1", "p"},
         "with corners and shape 1:1, a whole number from 1 to 10986"},
        {{"-f", "S=-5", "p"}, "long side '-5'"},
        {{"-f", "S", "p"}, "NAME=LONGSIDE"},
        {{"-f", "S=640,corners=notacolour", "p"}, "colour 'notacolour'"},
        {{"-f", "S=640,corners=", "p"}, "colour ''"},
        {{"-f", "S=640,corners=transparent", "p"}, "colour 'transparent'"},
        {{"-f", "S=640,corners=#ff00", "p"}, "colour '#ff00'"},
        {{"-f", "S=640,corners=#gg0000", "p"}, "colour '#gg0000'"},
        {{"-f", "S=640,corners=#ff000000", "p"}, "colour '#ff000000'"},
        {{"-f", "S=640,corners=dark red", "p"}, "colour 'dark red'"},
        // One -f per format: which of two should hold is not for us to guess.
        {{"-f", "N=640", "-f", "N=800", "p"}, "format N given twice ('-f N=640' and '-f N=800')"},
        {{"-fn=640", "--format=N=800,quality=5", "p"},
         "format N given twice ('-f n=640' and '--format N=800,quality=5')"},
        {{"-f", "S=160", "-f", "B=1024", "--format", "s=200", "p"}, "format S given twice"},
        {{"-f", "S=640,shadow=1", "p"}, "'shadow=1'"},
        {{"-j", "0", "p"}, "'0'"},
        {{"-j", "many", "p"}, "'many'"},
        {{"--jobs=-2", "p"}, "'-2' in '--jobs -2'"},
        {{"--format=X=1", "p"}, "'X' in '--format X=1'"},
        {{"--only", "Q", "p"}, "'Q'"},
        {{"--only", "S,,N", "p"}, "empty format name"},
        {{"--frobnicate", "p"}, "'--frobnicate'"},
        {{"--help=yes", "p"}, "'--help=yes'"},
        {{"-x", "p"}, "'-x'"},
        {{"-rx", "p"}, "'-x' in '-rx'"},
        {{"p", "-j"}, "'-j' needs a value"},
        {{"p", "--settings"}, "'--settings' needs a value"},
        {{"-f", "S=640"}, "no PATH"},
        {{}, "no PATH"},
        {{"p", "--files-from"}, "'--files-from' needs a value"},
        {{"--files-from=", "p"}, "'--files-from' needs a file name"},
        {{"-0", "p"}, "no --files-from"},
        {{"--null", "p"}, "no --files-from"},
        {{"--null=1", "p"}, "'--null=1'"},
        {{"--settings-path=x"}, "'--settings-path=x'"},
    };
    for (const Case& c : cases) {
        const std::string message = UsageMessage(c.args);
        // A substring is enough, so the wording around the named fault may change without touching
        // the table. The arguments are printed because the rows have no names of their own.
        EXPECT_NE(message.find(c.named), std::string::npos)
            << "arguments: " << ::testing::PrintToString(c.args) << "\nmessage: " << message;
    }
}

// Parses one -f value at a time. Format names come out in upper case whatever was typed, and what
// is left out gets a default: no quality, no corners, clWhite and an empty caption.
TEST(BatchOptions, FormatOverrides)
{
    struct Case {
        const char* text;
        const char* name;
        int32_t longSide;
        int quality;  // 0: not given
        bool corners;
        const char* colour;
        const char* caption;
    };
    // Web colours are red, green, blue, while the stored form is $00 followed by blue, green, red:
    // #c08040 becomes $004080C0, and #08f is first widened to #0088ff and then becomes $00FF8800.
    // A colour that has a cl name is stored under it, so #F00 gives clRed. Values already in a
    // stored form, such as $00C08040 or 255, stay as typed. A caption takes the rest of the text,
    // commas included, so the quality=5 after it sets nothing and the row expects 0.
    const Case cases[] = {
        {"S=160", "S", 160, 0, false, "clWhite", ""},
        {"n=640,quality=85", "N", 640, 85, false, "clWhite", ""},
        {"b=1024,corners", "B", 1024, 0, true, "clWhite", ""},
        {"S=160,corners=clNavy,quality=100", "S", 160, 100, true, "clNavy", ""},
        {"S=160,corners=$00C08040", "S", 160, 0, true, "$00C08040", ""},
        {"S=160,corners=255", "S", 160, 0, true, "255", ""},
        // The web's forms, as the window shows colours, stored as the settings file writes them.
        {"S=160,corners=red", "S", 160, 0, true, "clRed", ""},
        {"S=160,corners=Navy", "S", 160, 0, true, "clNavy", ""},
        {"S=160,corners=#ff0000", "S", 160, 0, true, "clRed", ""},
        {"S=160,corners=#F00", "S", 160, 0, true, "clRed", ""},
        {"S=160,corners=#c08040", "S", 160, 0, true, "$004080C0", ""},
        {"S=160,corners=#08f", "S", 160, 0, true, "$00FF8800", ""},
        {"S=160,corners=DarkOrange", "S", 160, 0, true, "$00008CFF", ""},
        {"N=16384,caption=Jane, 2024, quality=5", "N", 16384, 0, false, "clWhite", "Jane, 2024, quality=5"},
        {"N=640,quality=70,caption=", "N", 640, 70, false, "clWhite", ""},
    };
    for (const Case& c : cases) {
        const FormatOverride format = ParseFormatOverride(c.text);
        EXPECT_EQ(format.name, c.name) << c.text;
        EXPECT_EQ(format.longSide, c.longSide) << c.text;
        // Zero can stand for "not given" because the parser refuses quality=0, so no accepted
        // value is confused with it.
        EXPECT_EQ(format.quality.value_or(0), c.quality) << c.text;
        EXPECT_EQ(format.corners, c.corners) << c.text;
        EXPECT_EQ(format.cornerColor, c.colour) << c.text;
        EXPECT_EQ(format.caption, c.caption) << c.text;
    }
}

TEST(BatchOptions, OptionsAndPaths)
{
    // Mixes the accepted spellings in one line: grouped flags, values attached to a short option,
    // separate values and values after an equals sign. Paths may stand between options and keep
    // their order. After the bare -- a word is a path even with a leading dash, which is how
    // -b.jpg gets into the list.
    const BatchOptions options =
        ParseCommandLine({"-rq", "-j3", "a.jpg", "-fS=160", "--format", "N=640", "--only=s,N", "--settings",
                          "/x/z.ini", "--", "-b.jpg", "c"});
    EXPECT_TRUE(options.recursive);
    EXPECT_TRUE(options.quiet);
    EXPECT_EQ(options.jobs, 3);
    EXPECT_EQ(options.paths, (std::vector<std::string>{"a.jpg", "-b.jpg", "c"}));
    // ASSERT rather than EXPECT, since the next lines index both elements and would read past the
    // end of a shorter vector.
    ASSERT_EQ(options.formats.size(), 2u);
    EXPECT_EQ(options.formats[0].name, "S");
    EXPECT_EQ(options.formats[1].name, "N");
    // Stops the test if the option is missing, because the next line dereferences it.
    ASSERT_TRUE(options.only.has_value());
    EXPECT_EQ(*options.only, (std::vector<std::string>{"S", "N"}));
    EXPECT_EQ(options.settingsFile.value_or(""), "/x/z.ini");

    const BatchOptions defaults = ParseCommandLine({"-"});  // a lone dash is a path
    EXPECT_EQ(defaults.paths, std::vector<std::string>{"-"});
    // Zero marks that -j was not given. It cannot be typed, since -j 0 is a usage error.
    EXPECT_EQ(defaults.jobs, 0);
    EXPECT_FALSE(defaults.recursive);
    EXPECT_FALSE(defaults.only.has_value());
    EXPECT_FALSE(defaults.settingsFile.has_value());
    EXPECT_TRUE(defaults.autoOrient);
    EXPECT_TRUE(defaults.convertColours);

    const BatchOptions asStored = ParseCommandLine({"--no-auto-orient", "--keep-colours", "p"});
    EXPECT_FALSE(asStored.autoOrient);
    EXPECT_FALSE(asStored.convertColours);
    // Compared whole, not by fragment: a flag that takes no value is reported as an unknown option
    // together with the value given to it.
    EXPECT_EQ(UsageMessage({"--keep-colours=1", "p"}), "unknown option '--keep-colours=1'");

    // A list of paths may stand for them all; -0 groups with other flags.
    const BatchOptions listed = ParseCommandLine({"-q0", "--files-from", "-"});
    // Without --files-from an empty path list would be refused with "no PATH"; here the list
    // option satisfies that rule.
    EXPECT_TRUE(listed.paths.empty());
    EXPECT_EQ(listed.filesFrom.value_or(""), "-");
    EXPECT_TRUE(listed.nullSeparated);
    const BatchOptions both = ParseCommandLine({"--files-from=list.txt", "a.jpg"});
    EXPECT_EQ(both.filesFrom.value_or(""), "list.txt");
    EXPECT_FALSE(both.nullSeparated);
    EXPECT_EQ(both.paths, std::vector<std::string>{"a.jpg"});
    EXPECT_TRUE(ParseCommandLine({"--null", "--files-from", "l"}).nullSeparated);

    // Help and version are accepted without a PATH, unlike an otherwise empty command line.
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
    EXPECT_TRUE(ParseCommandLine({"--version"}).version);
    // --settings-path needs no PATH, and shows the file --settings names.
    EXPECT_FALSE(defaults.showSettingsPath);
    const BatchOptions where = ParseCommandLine({"--settings", "/x/z.ini", "--settings-path"});
    EXPECT_TRUE(where.showSettingsPath);
    EXPECT_EQ(where.settingsFile.value_or(""), "/x/z.ini");
}

TEST(BatchOptions, UsageTextNamesEveryOption)
{
    const std::string usage = UsageText();
    // Besides option names the list holds phrases the help must keep, such as the example, the
    // exit status and the range for jobs or sizes as printed. A plain search is used, so a longer
    // word containing the entry also satisfies it.
    for (const char* option : {"--format",
                               "--only",
                               "--settings",
                               "--recursive",
                               "--jobs",
                               "--quiet",
                               "--help",
                               "--version",
                               "--no-auto-orient",
                               "--keep-colours",
                               "--files-from",
                               "--null",
                               "--settings-path",
                               "-print0",
                               "Example:",
                               "Exit status",
                               "1 to 1024",
                               "with warnings",
                               "-not -path '*/Zorvik/*'",
                               "#f00"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_EQ(VersionText(), "zorvik-batch 1.0.0");
}

TEST(BatchOptions, NameListsSplitAtLineEndsOrNulBytes)
{
    using Names = std::vector<std::string>;
    struct Case {
        // A std::string, because a plain C string would end at its first NUL. The rows with NULs
        // therefore pass a length, which may count the literal's own terminator: 5 for x, two
        // NULs, y and the closing NUL. The empty pieces this makes are dropped.
        std::string text;
        bool nullSeparated;
        Names names;
    };
    const Case cases[] = {
        {"a.jpg\nb c.jpg\n", false, {"a.jpg", "b c.jpg"}},
        {"a.jpg\nlast", false, {"a.jpg", "last"}},  // no line end after the last name
        {"\n\na\n\n", false, {"a"}},                // empty lines are no names
        {" lead and trail \n", false, {" lead and trail "}},
        {std::string("a\nb.jpg\0c.jpg\0", 15), true, {"a\nb.jpg", "c.jpg"}},  // a line end inside a name
        {std::string("x\0\0y", 5), true, {"x", "y"}},
        {"", false, {}},
        {"only one", true, {"only one"}},
        // Lists written on Windows: one carriage return before the line end goes with it.
        {"a.jpg\r\nb c.jpg\r\n", false, {"a.jpg", "b c.jpg"}},
        {"a.jpg\r\nlast\r", false, {"a.jpg", "last"}},
        {"two\r\r\n\r\n", false, {"two\r"}},
        {std::string("a\r\0", 3), true, {"a\r"}},  // NUL-separated names are taken whole
    };
    // In line mode one carriage return is taken off per line, so "two\r\r\n" leaves "two\r", and
    // the "\r\n" after it becomes an empty line and gives no name.
    for (const Case& c : cases)
        EXPECT_EQ(SplitNameList(c.text, c.nullSeparated), c.names) << ::testing::PrintToString(c.text);
}
