/*
 * Checks how TMemIniFile parses, edits and rewrites settings text, and how DecodeSettingsText
 * turns file bytes into UTF-8. The usual path is to write raw bytes into a temporary folder,
 * construct a TMemIniFile on them, query or change it, and compare Text() or the bytes on disk
 * after UpdateFile(). HandEdited and kHandEditedAsWritten belong together: the second is the
 * normal form the first must come out in, so a change to one needs the matching change to the
 * other. The error tests expect an EInOutError whose text holds the path, from the constructor
 * when reading and from UpdateFile() when writing.
 */
#include "TestSupport.h"
#include "platform/Colors.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace zorvik;

namespace {

// Counts the files directly inside the folder, not its subfolders. Hidden and System widen the
// listing to dot files and special files, so a temporary file left behind by a save would raise
// the count.
int FilesIn(const std::string& folder)
{
    return static_cast<int>(
        QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System).size());
}

// A file edited by hand: comments, blank lines, lines before the first
// section, duplicate keys, a lower-case section name, an empty section, a
// line without '=', blanks and tabs around everything. `eol` ends every line.
std::string HandEdited(const std::string& eol)
{
    // The traps are in the details: "[B" has no closing bracket, "=no key" has an empty key, and
    // the two widths differ in case and value so that a test can tell which one was used.
    const char* lines[] = {
        "; written by hand",
        "orphan=before any section",
        "",
        "  [s]  ",
        "  Enabled = 0\t",
        "; Enabled=1",
        "",
        "width=640",
        "Width=999",
        "a line without equals",
        "[Empty]",
        "; nothing but a comment",
        "[ N ]",
        "Color = clNavy",
        "Copyright=  a = b  ",
        "[B",
        "=no key",
    };
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + eol;
    return text;
}

// The defaults passed here differ from the stored values, so a lookup that misses cannot pass for
// one that hits. The label goes into the trace because the same checks run for several line ends.
void ExpectHandEditedReads(const TMemIniFile& ini, const std::string& label)
{
    SCOPED_TRACE(label);
    EXPECT_TRUE(ini.SectionExists("S"));
    EXPECT_TRUE(ini.SectionExists("s"));
    EXPECT_TRUE(ini.SectionExists("n"));
    // A section holding nothing but a comment counts as absent, and "[B" is an ordinary line of
    // section N, not a header.
    EXPECT_FALSE(ini.SectionExists("Empty"));
    EXPECT_FALSE(ini.SectionExists("B"));
    // Section and key names match whatever their case, and the blanks around "Enabled" and "0" are
    // cut off when the file is parsed.
    EXPECT_EQ(ini.ReadInteger("S", "ENABLED", 7), 0);
    EXPECT_FALSE(ini.ReadBool("S", "Enabled", true));
    // Of two keys with the same name the first wins: 640, not 999.
    EXPECT_EQ(ini.ReadString("S", "Width", "-"), "640");
    // A line without '=' is kept in the text but has no value, so reading it by name gives the
    // default. The same goes for "[B" below.
    EXPECT_EQ(ini.ReadString("S", "a line without equals", "-"), "-");
    EXPECT_EQ(ini.ReadString("N", "color", "-"), "clNavy");
    EXPECT_EQ(ini.ReadString("N", "Copyright", "-"), "a = b");
    EXPECT_EQ(ini.ReadString("N", "[B", "-"), "-");
    // An empty key is a real key: "=no key" is found under the name "".
    EXPECT_EQ(ini.ReadString("N", "", "-"), "no key");
    // Lines before the first header belong to no section. They are not carried into the first one
    // and are gone from the rewritten text.
    EXPECT_EQ(ini.ReadString("S", "orphan", "-"), "-");
    EXPECT_FALSE(ini.ValueExists("N", "Enabled"));
    EXPECT_TRUE(ini.ValueExists("N", "COPYRIGHT"));
}

// The normal form: CRLF line ends, one blank line after each section, no blanks around names and
// values. Comments, orphan lines and empty sections are dropped, while duplicates, lines without
// '=' and the spelling of names stay.
const char* const kHandEditedAsWritten =
    "[s]\r\n"
    "Enabled=0\r\n"
    "width=640\r\n"
    "Width=999\r\n"
    "a line without equals\r\n"
    "\r\n"
    "[N]\r\n"
    "Color=clNavy\r\n"
    "Copyright=a = b\r\n"
    "[B\r\n"
    "=no key\r\n"
    "\r\n";

}  // namespace

TEST(TMemIniFile, FirstSaveWritesTheSectionsInOrderByteForByte)
{
    test::TempDir dir;
    const std::string path = dir.Path("Zorvik.ini");
    TMemIniFile ini(path);
    // No file exists yet, so the object starts out empty and the order of the writes below alone
    // decides the order in the file.
    EXPECT_FALSE(ini.SectionExists("S"));
    struct Panel {
        const char* name;
        bool enabled, corners;
        const char* width;
        TColor color;
    };
    // S and N differ in Corners, Width and Color, so a value written to the wrong section would
    // show in the comparison.
    for (const Panel& p : {Panel{"S", true, true, "160", clWhite}, Panel{"N", true, false, "640", clNavy}}) {
        ini.WriteBool(p.name, "Enabled", p.enabled);
        ini.WriteBool(p.name, "Corners", p.corners);
        ini.WriteString(p.name, "Width", p.width);
        ini.WriteString(p.name, "JpegQuality", "");
        ini.WriteString(p.name, "Copyright", "");
        ini.WriteString(p.name, "Color", ColorToString(p.color));
    }
    ini.UpdateFile();
    EXPECT_EQ(
        test::ReadFile(path),
        "[S]\r\nEnabled=1\r\nCorners=1\r\nWidth=160\r\nJpegQuality=\r\nCopyright=\r\nColor=clWhite\r\n\r\n"
        "[N]\r\nEnabled=1\r\nCorners=0\r\nWidth=640\r\nJpegQuality=\r\nCopyright=\r\nColor=clNavy\r\n\r\n");
    // The save must leave the settings file as the sole file in the folder, with no helper file
    // beside it.
    EXPECT_EQ(FilesIn(dir.Path()), 1);

    const TMemIniFile again(path);
    // Each default is the opposite of the stored value, so these pass only if the value was really
    // read back.
    EXPECT_TRUE(again.ReadBool("S", "Corners", false));
    EXPECT_FALSE(again.ReadBool("N", "Corners", true));
    // "JpegQuality=" is present with an empty value, which differs from a missing key: the result
    // is "" and not the default "-".
    EXPECT_EQ(again.ReadString("N", "JpegQuality", "-"), "");
    EXPECT_EQ(StringToColor(again.ReadString("N", "Color", "clWhite")), clNavy);
    EXPECT_FALSE(again.SectionExists("B"));
}

TEST(TMemIniFile, HandEditedFileReadsByTheFileRulesWithEveryLineEnd)
{
    test::TempDir dir;
    const std::string path = dir.Path("hand.ini");
    // With "\n\r" a reader may see an extra empty line between two lines. That changes nothing,
    // since empty lines are dropped.
    for (const std::string eol : {"\r\n", "\n", "\r", "\n\r"}) {
        test::WriteFile(path, HandEdited(eol));
        const TMemIniFile ini(path);
        // Size and first byte together name the line end without printing control characters:
        // "\r\n" gives "2:13", "\n" gives "1:10", "\r" gives "1:13" and "\n\r" gives "2:10".
        ExpectHandEditedReads(ini, "line end " + std::to_string(eol.size()) + ":" + std::to_string(eol[0]));
        EXPECT_EQ(ini.Text(), kHandEditedAsWritten);
    }
    // Line ends mixed within one file, and a last line without one.
    std::string mixed = HandEdited("\n");
    // Here n counts the line ends and i is the position of the current one. Line end 0 stays LF, 1
    // becomes CRLF, 2 becomes CR, 3 stays LF again, and so on. After the CRLF replacement the
    // extra ++i moves onto the new LF, so that the loop's own ++i passes it; without that step the
    // same line end would be found and counted twice.
    for (std::size_t i = 0, n = 0; (i = mixed.find('\n', i)) != std::string::npos; ++n, ++i)
        if (n % 3 == 1)
            mixed.replace(i, 1, "\r\n"), ++i;
        else if (n % 3 == 2)
            mixed[i] = '\r';
    mixed.pop_back();
    test::WriteFile(path, mixed);
    const TMemIniFile ini(path);
    ExpectHandEditedReads(ini, "mixed");
    EXPECT_EQ(ini.Text(), kHandEditedAsWritten);
}

// A write looks names up without regard to case. On a hit it replaces the whole line, taking the
// new spelling of the key; on a miss it appends the key to its section, or a new section to the
// end.
TEST(TMemIniFile, WritesReplaceTheFirstOccurrenceOrAppend)
{
    test::TempDir dir;
    const std::string path = dir.Path("hand.ini");
    test::WriteFile(path, HandEdited("\r\n"));
    TMemIniFile ini(path);
    ini.WriteString("S", "Width", "800");       // first of two, spelled anew
    ini.WriteString("S", "JpegQuality", "80");  // appended to its section
    // Finds section N and its key Color. The line becomes "COLOR=-5" in its old place, but the
    // header keeps its spelling "[N]".
    ini.WriteInteger("n", "COLOR", -5);
    ini.WriteBool("empty", "Enabled", false);  // the empty section is absent: appended at the end
    // "[B" inside N is not a section, so this too starts a new section at the end and leaves that
    // line alone.
    ini.WriteBool("B", "Enabled", true);
    // The read finds the line just replaced. The second one, "Width=999", is still in the saved
    // text below.
    EXPECT_EQ(ini.ReadString("S", "width", "-"), "800");
    EXPECT_EQ(ini.ReadInteger("N", "Color", 0), -5);
    EXPECT_TRUE(ini.SectionExists("EMPTY"));
    ini.UpdateFile();
    EXPECT_EQ(test::ReadFile(path),
              "[s]\r\nEnabled=0\r\nWidth=800\r\nWidth=999\r\na line without equals\r\nJpegQuality=80\r\n\r\n"
              "[N]\r\nCOLOR=-5\r\nCopyright=a = b\r\n[B\r\n=no key\r\n\r\n"
              "[empty]\r\nEnabled=0\r\n\r\n"
              "[B]\r\nEnabled=1\r\n\r\n");
}

// Sections with the same name are not merged. Lookups and writes go to the first one that has
// lines, and later ones are carried along unchanged.
TEST(TMemIniFile, DuplicateSectionsAreKeptAndOnlyTheFirstIsUsed)
{
    test::TempDir dir;
    const std::string path = dir.Path("dup.ini");
    // The very first [S] is empty and therefore vanishes, which makes the one with a=1 the first
    // S. The trailing [s] is its duplicate in another case.
    test::WriteFile(path, "[S]\r\n[S]\r\na=1\r\n[T]\r\nb=2\r\n[s]\r\na=2\r\nc=3\r\n");
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "a", "-"), "1");
    // c stands only in the later duplicate, out of reach of a lookup, so the default comes back.
    // The write that follows adds c=4 to the first section and leaves c=3 where it is.
    EXPECT_EQ(ini.ReadString("S", "c", "-"), "-");
    ini.WriteString("S", "c", "4");
    EXPECT_EQ(ini.Text(), "[S]\r\na=1\r\nc=4\r\n\r\n[T]\r\nb=2\r\n\r\n[s]\r\na=2\r\nc=3\r\n\r\n");
}

TEST(TMemIniFile, ValuesAreTrimmedOnlyWhenRead)
{
    test::TempDir dir;
    const std::string path = dir.Path("blanks.ini");
    TMemIniFile ini(path);
    ini.WriteString("S", "Copyright", "  Jo Doe\t ");
    // A value just written comes back as given, and the save keeps its blanks too. They are lost
    // when a new object parses the file.
    EXPECT_EQ(ini.ReadString("S", "Copyright", "-"), "  Jo Doe\t ");
    ini.UpdateFile();
    EXPECT_EQ(test::ReadFile(path), "[S]\r\nCopyright=  Jo Doe\t \r\n\r\n");
    EXPECT_EQ(TMemIniFile(path).ReadString("S", "Copyright", "-"), "Jo Doe");
}

// ReadInteger returns its default when the text is not a whole number that fits 32 bits. ReadBool
// follows the same syntax: non-zero is true, zero is false, and text that is no number gives the
// default.
TEST(TMemIniFile, IntegersAndBooleansUseTheIntegerSyntax)
{
    struct Case {
        const char* value;
        int32_t integer;           // ReadInteger with the default -1
        bool whenFalse, whenTrue;  // ReadBool with either default
    };
    // Reading booleans with both defaults tells a stored value from a refused one. "$FFFFFFFF"
    // gives -1 as an integer, which could be either, but its booleans follow the default, so it
    // was refused; a parsed -5 is true both times. "2147483648" is one above the largest int32_t.
    const Case cases[] = {
        {"1", 1, true, true},           {"0", 0, false, false},          {"2", 2, true, true},
        {"0x1", 1, true, true},         {"$10", 16, true, true},         {"-5", -5, true, true},
        {"true", -1, false, true},      {"", -1, false, true},           {"1 0", -1, false, true},
        {"$FFFFFFFF", -1, false, true}, {"2147483648", -1, false, true},
    };
    test::TempDir dir;
    const std::string path = dir.Path("values.ini");
    std::string text = "[V]\r\n";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        text += "k" + std::to_string(i) + " = " + cases[i].value + "\r\n";
    test::WriteFile(path, text);
    const TMemIniFile ini(path);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = "k" + std::to_string(i);
        EXPECT_EQ(ini.ReadInteger("V", key, -1), cases[i].integer) << cases[i].value;
        EXPECT_EQ(ini.ReadBool("V", key, false), cases[i].whenFalse) << cases[i].value;
        EXPECT_EQ(ini.ReadBool("V", key, true), cases[i].whenTrue) << cases[i].value;
    }
    EXPECT_EQ(ini.ReadInteger("V", "missing", 33), 33);
    // The key k0 exists in section V, but the lookup must not stray there from a missing section.
    EXPECT_TRUE(ini.ReadBool("missing", "k0", true));
}

TEST(TMemIniFile, Windows1252FileReadsRightAndIsWrittenBackAsUtf8)
{
    test::TempDir dir;
    const std::string path = dir.Path("ansi.ini");
    // A lone A9 or E9 is not valid UTF-8, so the whole file is taken as Windows-1252. There 80 is
    // the euro sign and 93 and 94 are curly quotes; 81 has no character and becomes U+0081.
    test::WriteFile(path, "[S]\r\nCopyright=\xA9 Ren\xE9\r\nNote=\x80 \x93ok\x94 \x81\r\n");
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "Copyright", ""), "\xC2\xA9 Ren\xC3\xA9");
    EXPECT_EQ(ini.ReadString("S", "Note", ""), "\xE2\x82\xAC \xE2\x80\x9Cok\xE2\x80\x9D \xC2\x81");
    // Strings passed in are UTF-8 already and must reach the file as they are, next to the
    // converted old values.
    ini.WriteString("N", "Copyright", "\xC3\xA9t\xC3\xA9");
    ini.UpdateFile();
    EXPECT_EQ(test::ReadFile(path),
              "[S]\r\nCopyright=\xC2\xA9 Ren\xC3\xA9\r\nNote=\xE2\x82\xAC \xE2\x80\x9Cok\xE2\x80\x9D "
              "\xC2\x81\r\n\r\n"
              "[N]\r\nCopyright=\xC3\xA9t\xC3\xA9\r\n\r\n");
    // The saved file is now valid UTF-8, so a second load must not convert it again.
    EXPECT_EQ(TMemIniFile(path).ReadString("S", "Copyright", ""), "\xC2\xA9 Ren\xC3\xA9");
}

TEST(TMemIniFile, Utf8ByteOrderMarkIsReadAndNotWrittenBack)
{
    test::TempDir dir;
    const std::string path = dir.Path("bom.ini");
    test::WriteFile(path, "\xEF\xBB\xBF[S]\nCopyright=\xC2\xA9 Ren\xC3\xA9\n");
    TMemIniFile ini(path);
    // If the mark stayed in the text, the first line would not begin with '[' and the section
    // would be lost.
    EXPECT_TRUE(ini.SectionExists("S"));
    EXPECT_EQ(ini.ReadString("S", "Copyright", ""), "\xC2\xA9 Ren\xC3\xA9");
    ini.UpdateFile();
    EXPECT_EQ(test::ReadFile(path), "[S]\r\nCopyright=\xC2\xA9 Ren\xC3\xA9\r\n\r\n");
}

TEST(DecodeSettingsText, KeepsValidUtf8AndReadsAnythingElseAsWindows1252)
{
    struct Case {
        std::string bytes, text;
    };
    // The choice is made once for the whole text. For example ED A0 80 would encode a surrogate,
    // so its bytes are read one by one: ED becomes C3 AD, A0 becomes C2 A0, and 80, the euro sign,
    // becomes E2 82 AC.
    const Case cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"\xEF\xBB\xBFx", "x"},
        {"\xEF\xBB\xBF\xE9", "\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA9"},  // a mark on a non-UTF-8 file is text
        {"\xC3\xA9 \xE9", "\xC3\x83\xC2\xA9 \xC3\xA9"},            // one bad byte makes it all 1252
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                          // overlong
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},          // surrogate
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},  // above U+10FFFF
        {"\xC3", "\xC3\x83"},                                              // cut short
        {"\x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xFF",
         "\xE2\x82\xAC\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xC5\xB8\xC2\xA0\xC3\xBF"},
        {"\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E",
         "\xE2\x80\x9A\xC6\x92\xE2\x80\x9E\xE2\x80\xA6\xE2\x80\xA0\xE2\x80\xA1\xCB\x86\xE2\x80\xB0"
         "\xC5\xA0\xE2\x80\xB9\xC5\x92\xC5\xBD"},
        {"\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E",
         "\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA2\xE2\x80\x93\xE2\x80\x94\xCB\x9C"
         "\xE2\x84\xA2\xC5\xA1\xE2\x80\xBA\xC5\x93\xC5\xBE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeSettingsText(c.bytes), c.text) << testing::PrintToString(c.bytes);
}

// A path with nothing to read is no error: the constructor succeeds, reads give their defaults,
// and FileName() returns the path as passed, trailing slash included.
TEST(TMemIniFile, MissingFileOrFolderReadsAsNoSettings)
{
    test::TempDir dir;
    for (const std::string& path :
         {dir.Path("missing.ini"), dir.Path(), dir.Path() + "/", dir.Path("no/such.ini")}) {
        const TMemIniFile ini(path);
        EXPECT_FALSE(ini.SectionExists("S")) << path;
        EXPECT_EQ(ini.ReadString("S", "Width", "dflt"), "dflt");
        EXPECT_EQ(ini.Text(), "");
        EXPECT_EQ(ini.FileName(), path);
    }
}

TEST(TMemIniFile, UnreadableFileRaisesAnErrorNamingIt)
{
    test::TempDir dir;
    // A symbolic link to itself cannot be opened; the process's own memory
    // opens but fails at the first read, even for root.
    const std::string loop = dir.Path("loop.ini");
    // Opening this link fails because following it never ends, which must not be mistaken for a
    // missing file.
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    for (const std::string& path : {loop, std::string("/proc/self/mem")}) {
        try {
            TMemIniFile ini(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

TEST(TMemIniFile, AFifoADeviceOrAHugeFileIsRefusedWithoutWaitingOrFillingTheMemory)
{
    test::TempDir dir;
    const std::string fifo = dir.Path("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Held open for writing, so that a reader that waited for a writer would
    // not wait here: only the refusal makes the test pass.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    // Opening a fifo with O_RDWR succeeds on Linux even though no reader is there yet; write-only
    // with O_NONBLOCK would fail.
    ASSERT_GE(writer, 0);
    const std::string zero = dir.Path("zero.ini");
    // The link shows that the kind of file is judged by what the path leads to, not by the link
    // itself.
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    const std::string huge = dir.Path("huge.ini");
    // The run of x alone is as long as the limit, so the header and key push the file just past
    // it.
    test::WriteFile(huge, "[S]\nCopyright=" + std::string(MaxSettingsBytes, 'x') + "\n");
    const std::pair<std::string, std::string> cases[] = {
        {fifo, "It is a fifo, not a regular file."},
        {zero, "It is a device, not a regular file."},
        {huge, "It is larger than 16 MiB"},
    };
    for (const auto& [path, reason] : cases) {
        try {
            TMemIniFile ini(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + path + "\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
    ::close(writer);
}

TEST(TMemIniFile, FailedWriteRaisesAnErrorAndLeavesTheOldFile)
{
    test::TempDir dir;
    // A folder that does not exist, and a folder in place of the file.
    for (const std::string& path : {dir.Path("no/such.ini"), dir.Path()}) {
        // Loading from these paths succeeds with no settings, so the error has to come from
        // UpdateFile().
        TMemIniFile ini(path);
        ini.WriteString("S", "Width", "640");
        try {
            ini.UpdateFile();
            ADD_FAILURE() << "no error for " << path;
        } catch (const EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(FilesIn(dir.Path()), 0);

    // A write cut short by the file size limit.
    const std::string path = dir.Path("Zorvik.ini");
    const std::string old = "[S]\r\nWidth=160\r\n\r\n";
    test::WriteFile(path, old);
    TMemIniFile ini(path);
    // The new text is over 5000 bytes and the limit below is 1000, so the write must stop partway.
    ini.WriteString("S", "Copyright", std::string(5000, 'x'));
    // Kept outside the block so that the checks run once the limit object is gone. If no error is
    // raised it stays empty, and the search for the path fails the test.
    std::string message;
    {
        test::FileSizeLimit limit(1000);
        // Without a working limit the save would succeed and the test would say nothing about
        // cut-off writes.
        ASSERT_TRUE(limit.Active());
        try {
            ini.UpdateFile();
        } catch (const EInOutError& e) {
            message = e.what();
        }
    }
    EXPECT_NE(message.find(path), std::string::npos) << message;
    // The old content must survive whole, and the count below shows that no partly written file
    // stays beside it.
    EXPECT_EQ(test::ReadFile(path), old);
    EXPECT_EQ(FilesIn(dir.Path()), 1);
}
