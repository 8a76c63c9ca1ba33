// The real program, run as a user runs it.
#include "TestSupport.h"
#include "app/Pipeline.h"
#include "app/SettingsPlace.h"
#include "codecs/MyJpeg.h"
#include "formats/OutputFormat.h"
#include "formats/ZorvikFrame.h"
#include "platform/IniFile.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

using namespace zorvik;
namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs zorvik-batch with `env` as its whole environment, through `launcher`
// (a program and its arguments, which runs the rest) when it is given.
RunResult RunWithEnvironment(const QProcessEnvironment& env, const std::vector<std::string>& args,
                             const std::vector<std::string>& launcher = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    QStringList arguments;
    for (std::size_t i = 1; i < launcher.size(); ++i)
        arguments << QString::fromStdString(launcher[i]);
    if (!launcher.empty())
        arguments << ZORVIK_BATCH_PROGRAM;
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);
    process.start(launcher.empty() ? QString(ZORVIK_BATCH_PROGRAM) : QString::fromStdString(launcher[0]),
                  arguments);
    RunResult result;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

// Runs zorvik-batch with its own empty configuration folder, so that no
// settings file of the user's takes part.
// Runs the program with the offscreen platform, or with `display` as the only
// display named when it is given.
RunResult RunProgram(const test::TempDir& config, const std::vector<std::string>& args,
                     const char* display = nullptr)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.Path()));
    if (display) {
        env.remove("QT_QPA_PLATFORM");
        env.remove("WAYLAND_DISPLAY");
        env.insert("DISPLAY", display);
    } else {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    return RunWithEnvironment(env, args);
}

std::string Describe(const RunResult& run)
{
    return "exit " + std::to_string(run.exitCode) + "\nstdout: " + run.out + "\nstderr: " + run.err;
}

void MakeJpeg(const std::string& path, int width, int height)
{
    TJpegImage jpeg;
    jpeg.Assign(test::Gradient(width, height));
    jpeg.SaveToFile(path);
}

// A picture saved by Qt in `format` ("bmp", "ico"), with transparent parts
// for an icon.
void MakeImage(const std::string& path, int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(QColor(200, 40, 90));
    painter.drawEllipse(1, 2, width - 3, height - 4);
    painter.end();
    ASSERT_TRUE(image.save(QString::fromStdString(path), format)) << path;
}

// Every file below `folder`, by path relative to it, with its bytes.
std::map<std::string, std::string> Tree(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = test::ReadFile(entry.path().string());
    return files;
}

// The dozen sources of the parallel test: JPEGs of a few sizes and shapes
// (some decoded at a reduced scale), a bitmap, an icon, and two files that
// write the same outputs.
void MakeDozen(const std::string& folder)
{
    fs::create_directories(folder);
    const struct {
        const char* name;
        int w, h;
    } jpegs[] = {
        {"wide.jpg", 1600, 900},  {"tall.JPG", 700, 1300}, {"small.jpeg", 120, 90},
        {"square.jpg", 500, 500}, {"big.jpg", 2400, 1800}, {"odd.jpg", 333, 251},
        {"mid.jpg", 1024, 768},   {"beach.jpg", 900, 600}, {"thin.jpg", 1000, 120},
    };
    for (const auto& j : jpegs)
        MakeJpeg(folder + "/" + j.name, j.w, j.h);
    MakeImage(folder + "/beach.bmp", 300, 200, "bmp");
    MakeImage(folder + "/paint.bmp", 640, 480, "bmp");
    MakeImage(folder + "/icon.ico", 48, 48, "ico");
}

// The window's three panels loaded from `ini`, and one drop per file of
// `folder`, through the window's own per-file job.
void DropAsTheWindowDoes(const std::string& ini, const std::string& folder,
                         const std::vector<std::string>& names)
{
    TMemIniFile settings(ini);
    std::vector<OutputFormat> formats;
    for (const std::string_view name : FormatNames) {
        TZKFormatFrame frame{std::string(name)};
        LoadFormatSettings(frame, settings);
        formats.push_back(frame.Format());
    }
    for (const std::string& name : names)
        ProcessDroppedFile(formats, folder + "/" + name);
}

}  // namespace

TEST(BatchProgram, UsageErrorsAndVersion)
{
    test::TempDir config;
    test::TempDir dir;
    MakeJpeg(dir.Path("a.jpg"), 64, 48);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* inErr;
        const char* inOut;
    };
    const Case cases[] = {
        {{"-f", "X=640", dir.Path()}, 2, "'X'", ""},
        {{"-f", "S=abc", dir.Path()}, 2, "'abc'", ""},
        {{"-j", "0", dir.Path()}, 2, "'0'", ""},
        {{"--only", "Q", dir.Path()}, 2, "'Q'", ""},
        {{"--bogus", dir.Path()}, 2, "'--bogus'", ""},
        {{"-f", "S=64"}, 2, "no PATH", ""},
        {{dir.Path()}, 2, "no format is turned on", ""},
        {{"--settings", dir.Path("none.ini"), "-f", "S=64", dir.Path()}, 2, "none.ini", ""},
        {{"--version"}, 0, "", "zorvik-batch 1.0.0\n"},
        {{"--help"}, 0, "", "Usage: zorvik-batch"},
        {{"-q", "-f", "S=64", dir.Path("gone.jpg"), dir.Path("a.jpg")}, 1, "gone.jpg: No such file", ""},
    };
    for (const Case& c : cases) {
        const RunResult run = RunProgram(config, c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args) + "\n" + Describe(run));
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.inErr), std::string::npos);
        EXPECT_NE(run.out.find(c.inOut), std::string::npos);
    }
    EXPECT_TRUE(fs::exists(dir.Path("Zorvik/a-S.jpg")));  // the last case went on past the missing file
}

// Scripts ask the program where the window's settings are (scripts/run.sh
// does) instead of spelling the path out: the answer follows XDG_CONFIG_HOME
// as the window does, ~/.config when it is unset or relative, nothing when
// neither names a folder, and the file of --settings when one is named.
TEST(BatchProgram, SettingsPathIsTheFileTheWindowReads)
{
    test::TempDir home, config;
    const std::string fromHome = home.Path(".config/BrellixInfo/zorvik.ini");
    struct Case {
        const char* what;
        std::optional<std::string> home, configHome;
        std::vector<std::string> args;
        std::string printed;
        bool windowsFile;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME",
         home.Path(),
         config.Path(),
         {"--settings-path"},
         config.Path("BrellixInfo/zorvik.ini"),
         true},
        {"no XDG_CONFIG_HOME", home.Path(), std::nullopt, {"--settings-path"}, fromHome, true},
        {"a relative XDG_CONFIG_HOME", home.Path(), "relative/config", {"--settings-path"}, fromHome, true},
        {"no configuration folder", std::nullopt, std::nullopt, {"--settings-path"}, "", false},
        {"--settings",
         home.Path(),
         config.Path(),
         {"--settings", "/elsewhere/my.ini", "--settings-path"},
         "/elsewhere/my.ini",
         false},
    };
    for (const Case& c : cases) {
        const test::ScopedEnvironment homeVariable("HOME", c.home);
        const test::ScopedEnvironment configVariable("XDG_CONFIG_HOME", c.configHome);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const RunResult run = RunWithEnvironment(env, c.args);
        SCOPED_TRACE(std::string(c.what) + "\n" + Describe(run));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.printed + "\n");
        EXPECT_EQ(run.err, "");
        if (c.windowsFile) {
            // The window, started under its installed name, reads that file.
            EXPECT_EQ(SettingsFilePath(StartedProgramPath("/usr/bin/zorvik", "zorvik")), c.printed);
        }
    }
}

TEST(BatchProgram, BadFileAmongGoodOnes)
{
    test::TempDir config;
    test::TempDir dir;
    MakeJpeg(dir.Path("a.jpg"), 400, 300);
    test::WriteFile(dir.Path("b.jpg"), "this is not a picture");
    MakeImage(dir.Path("c.bmp"), 80, 60, "bmp");
    test::WriteFile(dir.Path("d.txt"), "notes");

    const RunResult run = RunProgram(config, {"-j", "2", "-f", "S=64", "-f", "N=200", dir.Path()});
    SCOPED_TRACE(Describe(run));
    EXPECT_EQ(run.exitCode, 1);
    for (const char* output : {"a-S.jpg", "a-N.jpg", "c-S.jpg", "c-N.jpg"})
        EXPECT_TRUE(fs::exists(dir.Path("Zorvik/" + std::string(output)))) << output;
    EXPECT_FALSE(fs::exists(dir.Path("Zorvik/b-S.jpg")));

    // One line for the bad file, starting with its path, which it names once.
    const std::string bad = dir.Path("b.jpg");
    const std::size_t at = run.err.find(bad + ": ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_TRUE(at == 0 || run.err[at - 1] == '\n');
    const std::string line = run.err.substr(at, run.err.find('\n', at) - at);
    EXPECT_EQ(line.find(bad, 1), std::string::npos) << line;
    EXPECT_NE(run.err.find("3 files, 4 outputs written, 1 skipped, 1 failed"), std::string::npos);
}

TEST(BatchProgram, SameBytesAsTheWindowsPipeline)
{
    test::TempDir config;
    test::TempDir dir;
    const std::string ini = dir.Path("zorvik.ini");
    test::WriteFile(
        ini,
        "[S]\nEnabled=1\nCorners=1\nWidth=160\nJpegQuality=\nCopyright=\nColor=clNavy\n"
        "[N]\nEnabled=1\nCorners=0\nWidth=640\nJpegQuality=80\nCopyright=Jane Doe\nColor=clWhite\n"
        "[B]\nEnabled=1\nCorners=1\nWidth=1024\nJpegQuality=95\nCopyright=© 2024\nColor=$00C08040\n");
    const std::vector<std::string> names = {"photo.jpg", "portrait.jpeg", "paint.bmp", "icon.ico"};
    for (const char* run : {"program", "window", "flags"}) {
        const std::string folder = dir.Path(run);
        fs::create_directories(folder);
        MakeJpeg(folder + "/photo.jpg", 3000, 2000);
        MakeJpeg(folder + "/portrait.jpeg", 900, 1600);
        MakeImage(folder + "/paint.bmp", 300, 250, "bmp");
        MakeImage(folder + "/icon.ico", 32, 32, "ico");
    }

    // The window: its three panels loaded from the file, one drop per file.
    DropAsTheWindowDoes(ini, dir.Path("window"), names);

    const RunResult fromFile = RunProgram(config, {"-q", "--settings", ini, dir.Path("program")});
    EXPECT_EQ(fromFile.exitCode, 0) << Describe(fromFile);
    const RunResult fromFlags =
        RunProgram(config, {"-q", "-f", "S=160,corners=clNavy", "-f", "N=640,quality=80,caption=Jane Doe",
                            "-f", "b=1024,quality=95,corners=$00C08040,caption=© 2024", dir.Path("flags")});
    EXPECT_EQ(fromFlags.exitCode, 0) << Describe(fromFlags);

    const auto window = Tree(dir.Path("window/Zorvik"));
    EXPECT_EQ(window.size(), 3 * names.size());
    EXPECT_TRUE(window == Tree(dir.Path("program/Zorvik"))) << "outputs differ with the settings file";
    EXPECT_TRUE(window == Tree(dir.Path("flags/Zorvik"))) << "outputs differ with -f";
}

TEST(BatchProgram, RunWithoutCaptionsWritesTheWindowsBytes)
{
    // Without a caption the program makes no application object: the
    // pictures, icons and corners must come out as the window makes them.
    test::TempDir config;
    test::TempDir dir;
    const std::string ini = dir.Path("zorvik.ini");
    test::WriteFile(ini,
                    "[S]\nEnabled=1\nCorners=1\nWidth=160\nJpegQuality=\nCopyright=\nColor=clNavy\n"
                    "[N]\nEnabled=1\nCorners=0\nWidth=640\nJpegQuality=80\nCopyright=\nColor=clWhite\n");
    const std::vector<std::string> names = {"photo.jpg", "paint.bmp", "icon.ico"};
    for (const char* run : {"program", "window"}) {
        const std::string folder = dir.Path(run);
        fs::create_directories(folder);
        MakeJpeg(folder + "/photo.jpg", 1200, 900);
        MakeImage(folder + "/paint.bmp", 300, 250, "bmp");
        MakeImage(folder + "/icon.ico", 48, 48, "ico");
    }
    DropAsTheWindowDoes(ini, dir.Path("window"), names);

    const RunResult run = RunProgram(config, {"-q", "-j1", "--settings", ini, dir.Path("program")});
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.err, "");
    const auto window = Tree(dir.Path("window/Zorvik"));
    EXPECT_EQ(window.size(), 2 * names.size());
    EXPECT_TRUE(window == Tree(dir.Path("program/Zorvik")));
}

TEST(BatchProgram, ParallelRunWritesWhatASerialRunWrites)
{
    test::TempDir config;
    test::TempDir dir;
    MakeDozen(dir.Path("serial"));
    MakeDozen(dir.Path("parallel"));
    fs::create_directories(dir.Path("alone"));
    fs::copy_file(dir.Path("serial/beach.jpg"), dir.Path("alone/beach.jpg"));
    const std::vector<std::string> formats = {
        "-f", "S=160,corners=clRed", "-f", "N=640,caption=Test", "-f", "B=1024"};

    auto run = [&](const std::string& folder, const char* jobs) {
        std::vector<std::string> args = formats;
        args.insert(args.end(), {"-q", "-j", jobs, dir.Path(folder)});
        const RunResult result = RunProgram(config, args);
        EXPECT_EQ(result.exitCode, 0) << folder << "\n" << Describe(result);
    };
    run("serial", "1");
    run("parallel", "4");
    run("alone", "1");

    const auto serial = Tree(dir.Path("serial/Zorvik"));
    EXPECT_EQ(serial.size(), 3u * 11u);  // twelve sources, two of them writing the same names
    EXPECT_TRUE(serial == Tree(dir.Path("parallel/Zorvik")));
    // Of beach.bmp and beach.jpg, the later in the walk (the JPEG) wins.
    EXPECT_EQ(serial.at("beach-B.jpg"), Tree(dir.Path("alone/Zorvik")).at("beach-B.jpg"));
}

// Under an address-space limit every thread's stack and heap take addresses
// the pictures need: the run makes every copy, as one thread does, where
// most files failed "Not enough memory" (or libjpeg's "Insufficient memory").
TEST(BatchProgram, AnAddressSpaceLimitCostsNoFile)
{
    if (QStandardPaths::findExecutable("prlimit").isEmpty())
        GTEST_SKIP() << "prlimit (util-linux) is not installed";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory takes far more address space than the limit";
#endif
    test::TempDir config;
    test::TempDir dir;
    fs::create_directories(dir.Path("photos"));
    for (int i = 0; i < 8; ++i)
        MakeJpeg(dir.Path("photos/" + std::to_string(i) + ".jpg"), 4000 + 16 * i, 3000);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.Path()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const RunResult run = RunWithEnvironment(
        env, {"-q", "-j", "15", "-f", "S=160", "-f", "N=640", "-f", "B=1024", dir.Path("photos")},
        {"prlimit", "--as=" + std::to_string(250 << 20)});
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(Tree(dir.Path("photos/Zorvik")).size(), 8u * 3u) << Describe(run);
}

TEST(BatchProgram, ListSplitOverTwoProcessesWritesWhatOneRunWrites)
{
    // As `find -print0 | xargs -0 -P2` or GNU parallel would split a job:
    // each process takes half of a NUL-separated list.
    test::TempDir config;
    test::TempDir dir;
    MakeDozen(dir.Path("one"));
    MakeDozen(dir.Path("split"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path("one")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 12u);
    // beach.bmp and beach.jpg write the same outputs: they stay in one half,
    // in their order, as they must in any split.
    ASSERT_EQ(names[0], "beach.bmp");
    ASSERT_EQ(names[1], "beach.jpg");
    auto list = [&](const std::string& folder, std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t i = from; i < to; ++i)
            text += dir.Path(folder + "/" + names[i]) + std::string(1, '\0');
        return text;
    };
    test::WriteFile(dir.Path("all.list"), list("one", 0, 12));
    test::WriteFile(dir.Path("first.list"), list("split", 0, 6));
    test::WriteFile(dir.Path("second.list"), list("split", 6, 12));
    const std::vector<std::string> formats = {"-q", "-j1",   "-f", "S=160,corners=clRed",
                                              "-f", "N=640", "-f", "B=1024"};
    for (const char* listFile : {"all.list", "first.list", "second.list"}) {
        std::vector<std::string> args = formats;
        args.insert(args.end(), {"-0", "--files-from", dir.Path(listFile)});
        const RunResult run = RunProgram(config, args);
        EXPECT_EQ(run.exitCode, 0) << listFile << "\n" << Describe(run);
    }
    const auto whole = Tree(dir.Path("one/Zorvik"));
    EXPECT_EQ(whole.size(), 3u * 11u);
    EXPECT_TRUE(whole == Tree(dir.Path("split/Zorvik")));

    // A list that cannot be read is a bad command line.
    const RunResult bad = RunProgram(config, {"-f", "S=64", "--files-from", dir.Path("none.list")});
    EXPECT_EQ(bad.exitCode, 2) << Describe(bad);
    EXPECT_NE(bad.err.find("none.list"), std::string::npos) << Describe(bad);
}

TEST(BatchProgram, RecursiveRunLeavesOutputFoldersAlone)
{
    test::TempDir config;
    test::TempDir dir;
    fs::create_directories(dir.Path("trip/day1"));
    MakeJpeg(dir.Path("trip/a.jpg"), 200, 150);
    MakeJpeg(dir.Path("trip/day1/b.jpg"), 150, 200);
    MakeImage(dir.Path("trip/day1/c.bmp"), 40, 30, "bmp");
    test::WriteFile(dir.Path("trip/day1/list.txt"), "x");

    // A second run finds the same three sources, not the outputs of the first.
    for (int round = 0; round < 2; ++round) {
        const RunResult run = RunProgram(config, {"-r", "-f", "N=100", dir.Path("trip")});
        SCOPED_TRACE("round " + std::to_string(round) + "\n" + Describe(run));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.err.find("3 files, 3 outputs written, 1 skipped, 0 failed"), std::string::npos);
    }
    for (const char* output : {"trip/Zorvik/a-N.jpg", "trip/day1/Zorvik/b-N.jpg", "trip/day1/Zorvik/c-N.jpg"})
        EXPECT_TRUE(fs::exists(dir.Path(output))) << output;
    EXPECT_FALSE(fs::exists(dir.Path("trip/Zorvik/Zorvik")));
}

TEST(BatchProgram, FailingFormatFailsItsFileAndTheOthersAreStillWritten)
{
    // Something stands where the N output goes: a folder, or an older output
    // the user made read-only (which must keep its bytes). On one thread and
    // on several, the file is reported once, with N's output named, and S and
    // B are written all the same.
    for (const bool readOnlyFile : {false, true}) {
        for (const char* jobs : {"1", "2"}) {
            SCOPED_TRACE(std::string(readOnlyFile ? "read-only output" : "folder in the way") + ", -j" +
                         jobs);
            test::TempDir config;
            test::TempDir dir;
            MakeJpeg(dir.Path("a.jpg"), 1200, 900);
            MakeJpeg(dir.Path("z.jpg"), 400, 300);
            const std::string blocked = dir.Path("Zorvik/a-N.jpg");
            if (readOnlyFile) {
                fs::create_directories(dir.Path("Zorvik"));
                test::WriteFile(blocked, "kept");
                fs::permissions(blocked,
                                fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            } else {
                fs::create_directories(blocked);
            }

            const RunResult run =
                RunProgram(config, {"-j", jobs, "-f", "S=160", "-f", "N=640", "-f", "B=1024", dir.Path()});
            SCOPED_TRACE(Describe(run));
            EXPECT_EQ(run.exitCode, 1);
            for (const char* output : {"a-S.jpg", "a-B.jpg", "z-S.jpg", "z-N.jpg", "z-B.jpg"})
                EXPECT_TRUE(fs::is_regular_file(dir.Path("Zorvik/" + std::string(output)))) << output;
            if (readOnlyFile)
                EXPECT_EQ(test::ReadFile(blocked), "kept");
            else
                EXPECT_TRUE(fs::is_directory(blocked));

            const std::string bad = dir.Path("a.jpg");
            const std::size_t at = run.err.find(bad + ": ");
            ASSERT_NE(at, std::string::npos);
            const std::string line = run.err.substr(at, run.err.find('\n', at) - at);
            EXPECT_NE(line.find("a-N.jpg"), std::string::npos) << line;
            EXPECT_EQ(run.err.find(bad + ": ", at + 1), std::string::npos) << "reported twice";
            EXPECT_NE(run.err.find("2 files, 5 outputs written, 0 skipped, 1 failed"), std::string::npos);
        }
    }
}

TEST(BatchProgram, CaptionsWithADisplayOutOfReachFallBackToOffscreen)
{
    // A stale DISPLAY (from a script or over ssh) must not stop the run.
    test::TempDir config;
    test::TempDir dir;
    MakeJpeg(dir.Path("photo.jpg"), 400, 300);
    const RunResult run = RunProgram(config, {"-q", "-f", "N=160,caption=Jane", dir.Path()}, ":97");
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_TRUE(fs::exists(dir.Path("Zorvik/photo-N.jpg")));
}

// Photos come out upright and in sRGB unless the run says otherwise.
TEST(BatchProgram, PhotosAreTurnedUprightAndConvertedUnlessAskedNotTo)
{
    test::TempDir config;
    test::TempDir dir;
    fs::copy_file(test::TestData("photos/orient-6.jpg"), dir.Path("turned.jpg"));
    fs::copy_file(test::TestData("photos/colour-adobe-rgb.jpg"), dir.Path("wide.jpg"));
    fs::copy_file(test::TestData("photos/orient-1.jpg"), dir.Path("plain.jpg"));
    const auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"-j", "1", "-f", "N=96"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(dir.Path());
        const RunResult result = RunProgram(config, args);
        EXPECT_EQ(result.exitCode, 0) << Describe(result);
        std::map<std::string, std::string> outputs = Tree(dir.Path("Zorvik"));
        fs::remove_all(dir.Path("Zorvik"));
        return outputs;
    };
    const auto upright = run({});
    const auto asStored = run({"--no-auto-orient"});
    const auto kept = run({"--keep-colours"});
    const auto size = [&](const std::string& bytes) {
        const std::string path = dir.Path("probe.jpg");
        test::WriteFile(path, bytes);
        TJpegImage jpeg;
        jpeg.LoadFromJpegFile(path);
        return std::make_pair(jpeg.GetWidth(), jpeg.GetHeight());
    };
    EXPECT_EQ(size(upright.at("turned-N.jpg")), std::make_pair(96, 72));
    EXPECT_EQ(size(asStored.at("turned-N.jpg")), std::make_pair(72, 96));
    EXPECT_NE(upright.at("wide-N.jpg"), kept.at("wide-N.jpg"));
    EXPECT_EQ(upright.at("wide-N.jpg"), asStored.at("wide-N.jpg"));
    // A photo with neither is the same whatever the options.
    EXPECT_EQ(upright.at("plain-N.jpg"), asStored.at("plain-N.jpg"));
    EXPECT_EQ(upright.at("plain-N.jpg"), kept.at("plain-N.jpg"));
}
