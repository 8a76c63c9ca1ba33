// Where the copies go and their names: one folder with the trees of the
// folders given made again under it, name patterns and the ones refused,
// the output folder never walked, and the [Copies] section.
#include "TestFormats.h"
#include "TestSupport.h"
#include "app/CopyPlace.h"
#include "app/CopySettings.h"
#include "app/DropJob.h"
#include "app/FileWalk.h"
#include "app/Pipeline.h"
#include "codecs/MyJpeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

using namespace zorvik;
namespace fs = std::filesystem;

namespace {

// Encodes a gradient picture to JPEG in memory and returns the bytes, so a test can put the same
// picture under several names and folders with PutFile, and later compare copies byte for byte.
std::string WholeJpeg(int width, int height)
{
    TJpegImage jpeg;
    jpeg.Assign(test::Gradient(width, height));
    std::ostringstream bytes;
    jpeg.SaveToStream(bytes);
    return bytes.str();
}

}  // namespace

// Holds a default CopyPlace to the pipeline's own OutputFileName, OutputBase and OutputFolder. The
// sources are the awkward ones for splitting a path: no folder at all, a dot in the folder's name
// but none in the file's, and a file name that begins with a dot.
TEST(CopyPlace, TheOriginalWayIsTheZorvikFolderAndNameAsBefore)
{
    const CopyPlace place;
    EXPECT_TRUE(place.Beside());
    for (const std::string source : {"/p/beach.jpg", "beach.jpeg", "/p/a.b/c", "/p/.hidden.png"})
        for (const char* extension : {".jpg", ".webp"}) {
            SCOPED_TRACE(source);
            EXPECT_EQ(place.CopyName(source, "N", extension, 640, 480),
                      OutputFileName(OutputBase(source), "N", extension));
            EXPECT_EQ(place.FolderOf(source), OutputFolder(source));
        }
}

// Each case builds a CopyPlace from the paths given (the roots) and asks where one source's copy
// goes. The part of the source's path below its root is made again under /out. When no root holds
// the source, or that part has "." or ".." in it, the copy goes straight into /out.
TEST(CopyPlace, TreesOfTheFoldersGivenAreMadeAgainUnderTheChosenFolder)
{
    struct Case {
        std::vector<std::string> roots;
        std::string source;
        std::string copy;
        // Outermost first, each with its closing slash, so making them in this order finds every
        // parent already there. The comparison is of whole lists, so order and slashes count.
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {{"Pics"}, "Pics/2024/a.jpg", "/out/2024/a-N.jpg", {"/out/", "/out/2024/"}},
        {{"Pics/"},
         "Pics/2024/may/a.jpg",
         "/out/2024/may/a-N.jpg",
         {"/out/", "/out/2024/", "/out/2024/may/"}},
        {{"Pics"}, "Pics/a.jpg", "/out/a-N.jpg", {"/out/"}},
        // A file dropped alone goes straight in.
        {{"Pics"}, "/else/where/a.jpg", "/out/a-N.jpg", {"/out/"}},
        {{}, "Pics/2024/a.jpg", "/out/a-N.jpg", {"/out/"}},
        // Not "Pics2" under "Pics".
        {{"Pics"}, "Pics2/x/a.jpg", "/out/a-N.jpg", {"/out/"}},
        // The first root it lies in, as the walk met it there first.
        {{"Pics", "Pics/2024"}, "Pics/2024/a.jpg", "/out/2024/a-N.jpg", {"/out/", "/out/2024/"}},
        {{"Pics/2024", "Pics"}, "Pics/2024/a.jpg", "/out/a-N.jpg", {"/out/"}},
        // A name given by hand that climbs out of its root never takes the
        // copy out of the chosen folder.
        {{"Pics"}, "Pics/../../etc/a.jpg", "/out/a-N.jpg", {"/out/"}},
        {{"Pics"}, "Pics/./a.jpg", "/out/a-N.jpg", {"/out/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // The empty pattern stands for the usual name, which is why a.jpg in format N is expected
        // as a-N.jpg. The size passed to CopyName below plays no part in that name.
        const CopyPlace place({"/out", ""}, c.roots);
        EXPECT_EQ(place.CopyName(c.source, "N", ".jpg", 640, 480), c.copy);
        EXPECT_EQ(place.FoldersToMake(c.source), c.folders);
    }
}

TEST(CopyPlace, PatternsNameTheCopies)
{
    // One source, /in/beach.tar.jpg, is named by each pattern with format N at 640 x 480. With
    // /out and "{format}_{name}_{width}x{height}" that gives /out/N_beach.tar_640x480.webp.
    struct Case {
        std::string folder;
        std::string pattern;
        std::string copy;
    };
    // Only the last extension is the source's: "beach.tar" is its name.
    const Case cases[] = {
        {"/out", "{name}-{format}", "/out/beach.tar-N.webp"},
        {"/out/", "{name}", "/out/beach.tar.webp"},
        {"/out", "{format}_{name}_{width}x{height}", "/out/N_beach.tar_640x480.webp"},
        {"/out", "web-{name}-{height}", "/out/web-beach.tar-480.webp"},
        {"/out", "{name}{name}", "/out/beach.tarbeach.tar.webp"},
        // A pattern beside each source, in its "Zorvik" folder.
        {"", "{name}_{width}", "/in/Zorvik/beach.tar_640.webp"},
        {"", "{name}-{format}", "/in/Zorvik/beach.tar-N.webp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The extension is no part of the pattern: CopyName adds the one it is given. No roots are
        // passed, so with a folder chosen the copy lies directly in it, and with none in the
        // source's "Zorvik" sub-folder.
        EXPECT_EQ(CopyPlace({c.folder, c.pattern}, {}).CopyName("/in/beach.tar.jpg", "N", ".webp", 640, 480),
                  c.copy);
    }
}

// CheckNamePattern judges a pattern in two ways: by its text alone, for which the cases pass no
// formats, and by whether two enabled formats of one kind would write the same file. The size
// fields do not count as telling formats apart: "{name}-{width}" is refused for S and N although
// they are set up with 160 and 640.
TEST(CopyPlace, PatternsThatCannotWorkAreRefusedNamingTheProblem)
{
    using Kind = PatternProblem::Kind;
    OutputFormat s = test::PanelFormat("S", "160");
    OutputFormat n = test::PanelFormat("N", "640");
    OutputFormat b = test::PanelFormat("B", "1024");
    // A copy of N that differs only in its kind. Beside S under "{name}" it is accepted, as the
    // two copies have different extensions.
    OutputFormat webp = n;
    webp.kind = OutputKind::Webp;
    // A copy of B that is switched off. In the case {s, off, b} it stands before the enabled B and
    // is passed over, so the clash told is still S and B.
    OutputFormat off = b;
    off.enabled = false;
    struct Case {
        std::string pattern;
        std::vector<OutputFormat> formats;
        Kind kind;
        // The piece of the pattern at fault, or the two formats that clash. It is empty where the
        // kind alone says enough. An unclosed "{name" is given back from its brace on, a stray
        // closing brace as "}" alone.
        std::string detail;
    };
    const Case cases[] = {
        {"", {}, Kind::Empty, ""},
        {"../{name}", {}, Kind::Separator, "/"},
        {"/tmp/{name}", {}, Kind::Separator, "/"},
        {"sub/{name}-{format}", {}, Kind::Separator, "/"},
        {"a\\b{format}", {}, Kind::Separator, "\\"},
        {"..", {}, Kind::Dot, ""},
        {".{name}-{format}", {}, Kind::Dot, ""},
        {"{name}-{size}", {}, Kind::UnknownField, "{size}"},
        {"{Name}", {}, Kind::UnknownField, "{Name}"},
        {"{name", {}, Kind::UnknownField, "{name"},
        {"name}", {}, Kind::UnknownField, "}"},
        {"{name}", {s, n}, Kind::SameName, "S and N"},
        {"{name}-{width}", {s, n, b}, Kind::SameName, "S and N"},
        {"{name}", {s, off, b}, Kind::SameName, "S and B"},
        // Of two kinds, or one of them off, the names differ.
        {"{name}", {s, webp}, Kind::None, ""},
        {"{name}", {s, off}, Kind::None, ""},
        {"{name}-{format}", {s, n, b}, Kind::None, ""},
        {"{format}", {s, n, b}, Kind::None, ""},
        {"web {name} ({width}x{height}) {format}", {s, n, b}, Kind::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const PatternProblem problem = CheckNamePattern(c.pattern, c.formats);
        EXPECT_EQ(problem.kind, c.kind);
        EXPECT_EQ(problem.detail, c.detail);
        // There is a text for the user exactly when there is a problem, so an empty text can be
        // read as an accepted pattern.
        EXPECT_EQ(PatternProblemText(problem).empty(), c.kind == Kind::None);
        // An empty detail is left out because find("") succeeds in every string and would check
        // nothing.
        if (!c.detail.empty()) {
            EXPECT_NE(PatternProblemText(problem).find(c.detail), std::string::npos);
        }
    }
}

// Copies written inside the tree being walked would be taken for new sources on the next run and
// copied again. The same cases go through CollectFiles and ListDroppedFiles, which must leave out
// the same folder.
TEST(CopyPlace, TheOutputFolderIsNeverWalkedWhereverItLies)
{
    // The files are empty: the walk lists them as pictures without needing a picture's bytes in
    // them.
    test::TempDir dir;
    for (const char* file : {"Pics/a.jpg", "Pics/2024/b.jpg", "Pics/web/2024/b-N.jpg", "Pics/web/a-N.jpg",
                             "Pics/Zorvik/a-N.jpg", "else/c.jpg"})
        test::PutFile(dir.Path(file), "");
    struct Case {
        std::string output;  // relative to the folder
        std::vector<std::string> paths;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        // Inside the tree, reached by the walk or named.
        {"Pics/web", {"Pics"}, {"Pics/2024/b.jpg", "Pics/a.jpg"}},
        {"Pics/web", {"Pics", "Pics/web"}, {"Pics/2024/b.jpg", "Pics/a.jpg"}},
        // Reached by another spelling of its path.
        {"Pics/2024/../web", {"Pics"}, {"Pics/2024/b.jpg", "Pics/a.jpg"}},
        // Outside the tree: the tree whole ("Zorvik" folders still left out).
        {"else", {"Pics"}, {"Pics/2024/b.jpg", "Pics/a.jpg", "Pics/web/2024/b-N.jpg", "Pics/web/a-N.jpg"}},
        {"", {"Pics"}, {"Pics/2024/b.jpg", "Pics/a.jpg", "Pics/web/2024/b-N.jpg", "Pics/web/a-N.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        WalkControl control;
        // With no output folder, the control keeps its default instead of being given a path in
        // the temporary folder. The last case thus walks with nothing chosen and finds the files
        // in Pics/web.
        if (!c.output.empty())
            control.outputFolder = dir.Path(c.output);
        std::vector<std::string> paths;
        for (const std::string& path : c.paths)
            paths.push_back(dir.Path(path));
        std::vector<std::string> found;
        // Cuts off the temporary folder and the slash after it, which leaves paths that can be
        // compared with the table.
        for (const std::string& picture : CollectFiles(paths, true, control).pictures)
            found.push_back(picture.substr(dir.Path().size() + 1));
        // Sorted because only which files are found matters here, not the order the walk meets
        // them in.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.found);
        // A drop walks as zorvik-batch -r does.
        std::vector<std::string> dropped;
        for (const std::string& picture : ListDroppedFiles(paths, control).files)
            dropped.push_back(picture.substr(dir.Path().size() + 1));
        std::sort(dropped.begin(), dropped.end());
        EXPECT_EQ(dropped, c.found);
    }
}

// The chosen folder, Pics/web, lies inside the dropped Pics, so this also runs a whole job with
// its output within its own source tree. Pics/2024 is made unwritable for the job's time, and its
// mode is put back before the checks.
TEST(CopyPlace, ADroppedFolderIsCopiedUnderTheChosenFolderWithItsTree)
{
    test::TempDir dir;
    const std::string jpeg = WholeJpeg(320, 240);
    test::PutFile(dir.Path("Pics/2024/a.jpg"), jpeg);
    test::PutFile(dir.Path("Pics/b.jpg"), jpeg);
    test::PutFile(dir.Path("alone.jpg"), jpeg);
    // Where copies beside the sources cannot go.
    ASSERT_EQ(::chmod(dir.Path("Pics/2024").c_str(), 0555), 0);
    DropEvents events;
    DropResult result;
    // Keeps the job's result for the checks below. It is captured by reference, so `result` is
    // declared outside the block and outlives the job.
    events.finished = [&](const DropResult& done) { result = done; };
    {
        DropJob job({test::PanelFormat("S", "160"), test::PanelFormat("N", "200")},
                    {dir.Path("Pics"), dir.Path("alone.jpg")}, 2, events, {dir.Path("Pics/web"), ""});
        // The result is read only after this wait; before it, `result` may still be the default
        // one.
        job.Wait();
    }
    ::chmod(dir.Path("Pics/2024").c_str(), 0755);
    EXPECT_FALSE(result.error.Failed());
    // Three pictures in two formats each.
    EXPECT_EQ(result.outputs, 6);
    // a.jpg keeps its 2024 sub-folder and b.jpg lies at the top, both measured from Pics.
    // alone.jpg was given by itself and has no tree to keep.
    EXPECT_EQ(test::FilesBelow(dir.Path("Pics/web")),
              (std::vector<std::string>{"2024/a-N.jpg", "2024/a-S.jpg", "alone-N.jpg", "alone-S.jpg",
                                        "b-N.jpg", "b-S.jpg"}));
    EXPECT_FALSE(fs::exists(dir.Path("Pics/Zorvik")));
    EXPECT_FALSE(fs::exists(dir.Path("Zorvik")));
    // The same copies as beside the source.
    ASSERT_EQ(ProcessDroppedFile({test::PanelFormat("N", "200")}, dir.Path("Pics/b.jpg")).outputs, 1);
    // The chosen folder changes only where a copy goes, never its bytes.
    EXPECT_EQ(test::ReadFile(dir.Path("Pics/Zorvik/b-N.jpg")), test::ReadFile(dir.Path("Pics/web/b-N.jpg")));
}

// The fields take the size of the copy, not of the source. Format N fits pictures within 200: 320
// x 240 becomes 200 x 150, and 240 x 320 becomes 150 x 200.
TEST(CopyPlace, APatternWithTheSizeNamesEachCopyBySize)
{
    test::TempDir dir;
    test::PutFile(dir.Path("p/wide.jpg"), WholeJpeg(320, 240));
    test::PutFile(dir.Path("p/tall.jpg"), WholeJpeg(240, 320));
    const CopyPlace place({dir.Path("out"), "{name}_{width}x{height}_{format}"}, {dir.Path("p")});
    for (const char* name : {"wide", "tall"})
        ASSERT_EQ(
            ProcessDroppedFile({test::PanelFormat("N", "200")}, dir.Path("p/") + name + ".jpg", {}, {}, place)
                .outputs,
            1);
    // The folder "out" did not exist before, so ProcessDroppedFile also has to make it.
    EXPECT_EQ(test::FilesBelow(dir.Path("out")),
              (std::vector<std::string>{"tall_150x200_N.jpg", "wide_200x150_N.jpg"}));
}

// For a file called ".jpg" the last extension is the whole name, so "{name}" comes out empty.
// CheckNamePattern accepts that pattern, as it knows no file names; the failure can only be found
// picture by picture.
TEST(CopyPlace, APatternThatGivesAPictureNoNameFailsThatFileAlone)
{
    test::TempDir dir;
    test::PutFile(dir.Path("p/.jpg"), WholeJpeg(320, 240));
    const CopyPlace place({dir.Path("out"), "{name}"}, {dir.Path("p")});
    const DroppedFileResult result =
        ProcessDroppedFile({test::PanelFormat("N", "200")}, dir.Path("p/.jpg"), {}, {}, place);
    EXPECT_EQ(result.outputs, 0);
    EXPECT_EQ(result.error.message, dir.Path("p/.jpg") + ": the name pattern gives this picture no name");
    // The name is refused before any folder is made, so a failed picture leaves no empty output
    // folder behind.
    EXPECT_FALSE(fs::exists(dir.Path("out")));
    // Today's names always have the format's letter.
    EXPECT_EQ(ProcessDroppedFile({test::PanelFormat("N", "200")}, dir.Path("p/.jpg")).outputs, 1);
    EXPECT_TRUE(fs::exists(dir.Path("p/Zorvik/-N.jpg")));
}

// The clash depends on the formats enabled at the time of the drop, so the job has to check the
// pattern again. Otherwise S and N would both write out/a.jpg, and one would replace the other.
TEST(CopyPlace, TwoFormatsWithOneNameStopADropBeforeAnyCopy)
{
    test::TempDir dir;
    test::PutFile(dir.Path("p/a.jpg"), WholeJpeg(320, 240));
    DropEvents events;
    DropResult result;
    events.finished = [&](const DropResult& done) { result = done; };
    {
        // The pattern was typed with only S on; N was ticked since.
        DropJob job({test::PanelFormat("S", "160"), test::PanelFormat("N", "200")}, {dir.Path("p")}, 1,
                    events, {dir.Path("out"), "{name}"});
        job.Wait();
    }
    ASSERT_TRUE(result.error.Failed());
    EXPECT_NE(result.error.message.find("S and N"), std::string::npos) << result.error.message;
    // Not even the first format's copy is written: the check covers the whole drop, not each file
    // as it comes.
    EXPECT_TRUE(test::FilesBelow(dir.Path("out")).empty());
}

TEST(CopySettings, TheSectionIsWrittenOnlyWhenChosenAndReadBackWhenItCanBeUsed)
{
    test::TempDir dir;
    const std::string before = "[N]\nWidth=640\n";
    {
        // The original way writes nothing: the file as it would be without.
        TMemIniFile untouched = test::SettingsWith(dir, before);
        // The expected bytes come from a save by TMemIniFile itself, not from `before`, so
        // anything a plain save does to the layout does not count as a difference.
        untouched.UpdateFile();
        const std::string expected = test::ReadFile(dir.Path("settings.ini"));
        TMemIniFile settings = test::SettingsWith(dir, before);
        EXPECT_EQ(ReadCopyChoice(settings).folder, "");
        // An empty choice written to settings without a [Copies] section must not add one.
        WriteCopyChoice({}, settings);
        settings.UpdateFile();
        EXPECT_EQ(test::ReadFile(dir.Path("settings.ini")), expected);
        EXPECT_EQ(expected.find("Copies"), std::string::npos);
    }
    struct Case {
        std::string text;
        CopyChoice read;
        // In the order Folder, then Name, as the whole list is compared. A bad key falls back on
        // its own: with Folder=/w and Name={nome} the folder is kept and only the pattern reads as
        // empty.
        std::vector<std::string> warned;  // the keys passed over, each told once
    };
    const Case cases[] = {
        {"[Copies]\nFolder=/home/a/web\nName={name}_{width}\n", {"/home/a/web", "{name}_{width}"}, {}},
        // Written by hand: what could write elsewhere than chosen reads as
        // the original way, and is said.
        {"[Copies]\nFolder=web\nName=../{name}\n", {"", ""}, {"Folder", "Name"}},
        {"[Copies]\nName=.{name}\n", {"", ""}, {"Name"}},
        {"[Copies]\nFolder=/w\nName={nome}\n", {"/w", ""}, {"Name"}},
        {"[copies]\nfolder=/w\n", {"/w", ""}, {}},
        {"[Copies]\nFolder=\nName=\n", {"", ""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TMemIniFile settings = test::SettingsWith(dir, c.text);
        const CopyChoice read = ReadCopyChoice(settings);
        EXPECT_EQ(read.folder, c.read.folder);
        EXPECT_EQ(read.pattern, c.read.pattern);
        std::vector<std::string> warned;
        // ReadCopyChoice drops a bad value silently; CopyWarnings looks at the same settings and
        // tells what was dropped. Keys that are present but empty give no warning, as they are how
        // the original way is stored.
        for (const SettingsWarning& warning : CopyWarnings(settings)) {
            warned.push_back(warning.key);
            EXPECT_EQ(warning.section, "Copies");
            // The message has to quote the refused value as it stands in the file, so the user can
            // find it there.
            EXPECT_NE(SettingsWarningText("s.ini", warning).find("=" + warning.value + " is not a"),
                      std::string::npos);
        }
        EXPECT_EQ(warned, c.warned);
    }
    TMemIniFile settings = test::SettingsWith(dir, before);
    WriteCopyChoice({"/home/a/web", "{name}"}, settings);
    settings.UpdateFile();
    // Read through a new TMemIniFile, so the values come from the saved file and not from the
    // object that wrote them.
    const CopyChoice read = ReadCopyChoice(TMemIniFile(dir.Path("settings.ini")));
    EXPECT_EQ(read.folder, "/home/a/web");
    EXPECT_EQ(read.pattern, "{name}");
    // Back to the original way: the keys stay, empty.
    WriteCopyChoice({}, settings);
    settings.UpdateFile();
    // Here the empty choice does have to be written: if the keys were left alone, as for a file
    // with no section, /home/a/web would come back at the next reading.
    EXPECT_EQ(ReadCopyChoice(TMemIniFile(dir.Path("settings.ini"))).folder, "");
}
