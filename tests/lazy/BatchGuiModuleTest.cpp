// zorvik-batch opens Qt's picture library (through its module, cli/GuiModule.h)
// only for a run that reads or draws with it: the real program is run, and
// the dynamic loader's own account of the files it loads is read.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

using namespace zorvik;
namespace fs = std::filesystem;

namespace {

struct BatchRun {
    int exitCode = -1;
    std::string err;
};

BatchRun RunBatch(const std::string& program, const test::TempDir& config,
                  const std::vector<std::string>& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.Path()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LD_DEBUG", "files");
    QProcess process;
    process.setProcessEnvironment(env);
    QStringList arguments;
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);
    process.start(QString::fromStdString(program), arguments);
    BatchRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// Whether the loader's account says it loaded a file whose name starts with
// `name`, by that name or by a path to it ("file=libQt6Gui.so.6 [0];" or
// "file=/.../libzorvik_gui.so [0];").
bool Loaded(const BatchRun& run, const std::string& name)
{
    std::size_t at = 0;
    while ((at = run.err.find("file=", at)) != std::string::npos) {
        at += 5;
        const std::size_t end = run.err.find(" [", at);
        const std::string file = run.err.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (fs::path(file).filename().string().starts_with(name))
            return true;
    }
    return false;
}

}  // namespace

TEST(BatchGuiModule, QtsPictureLibraryIsLoadedOnlyByARunThatReadsOrDrawsWithIt)
{
    struct Case {
        const char* picture;
        const char* format;
        bool loads;
    };
    const Case cases[] = {
        {"photos/orient-1.jpg", "S=160,quality=90", false},
        {"photos/orient-1.jpg", "S=160,corners=clNavy", false},
        {"photos/orient-1.jpg", "S=160,corners=#102030", false},
        {"photos/orient-1.jpg", "S=160,caption=Jane Doe", true},
        {"photos/orient-1.jpg", "S=160,corners=navy", true},  // the colour's name is Qt's
        {"kinds/alpha.png", "S=160", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.format);
        const test::TempDir dir;
        const test::TempDir config;
        const std::string picture = dir.Path(fs::path(c.picture).filename().string());
        fs::copy_file(test::TestData(c.picture), picture);
        const BatchRun run = RunBatch(ZORVIK_BATCH_PROGRAM, config, {"-q", "-f", c.format, picture});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Loaded(run, "libQt6Gui.so"), c.loads);
        EXPECT_EQ(Loaded(run, fs::path(ZORVIK_GUI_MODULE).filename().string()), c.loads);
        EXPECT_EQ(test::FilesBelow(dir.Path("Zorvik")).size(), 1u);
    }
}

// Without its module the program still copies JPEGs; a caption then fails
// with an error that names the file it looked for.
TEST(BatchGuiModule, AMissingModuleIsNamedInTheError)
{
    const test::TempDir bin;
    const std::string program = bin.Path("zorvik-batch");
    fs::copy_file(ZORVIK_BATCH_PROGRAM, program);
    fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
    const test::TempDir dir;
    const test::TempDir config;
    const std::string picture = dir.Path("orient-1.jpg");
    fs::copy_file(test::TestData("photos/orient-1.jpg"), picture);

    const BatchRun plain = RunBatch(program, config, {"-q", "-f", "S=160", picture});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;

    const BatchRun captioned = RunBatch(program, config, {"-q", "-f", "S=160,caption=Jane Doe", picture});
    EXPECT_EQ(captioned.exitCode, 1);
    EXPECT_NE(captioned.err.find("zorvik-batch: Drawing captions needs " + bin.Path("..")), std::string::npos)
        << captioned.err;
    EXPECT_NE(captioned.err.find("/libzorvik_gui.so, which could not be loaded"), std::string::npos)
        << captioned.err;

    const std::string png = dir.Path("alpha.png");
    fs::copy_file(test::TestData("kinds/alpha.png"), png);
    const BatchRun read = RunBatch(program, config, {"-q", "-f", "S=160", png});
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_NE(read.err.find("alpha.png: Reading PNG, GIF, TIFF and WebP pictures needs "), std::string::npos)
        << read.err;
}

// Under a limit on the address space, a caption's painting must not wait for
// helper threads whose stacks cannot be mapped: the run ends, the copy made.
TEST(BatchGuiModule, ACaptionUnderATightAddressSpaceLimitEnds)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
#endif
#endif
    const test::TempDir dir;
    const test::TempDir config;
    const std::string picture = dir.Path("orient-1.jpg");
    fs::copy_file(test::TestData("photos/orient-1.jpg"), picture);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.Path()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess process;
    process.setProcessEnvironment(env);
    // About 98 MiB: enough for the program and this picture, too little for
    // a pool of threads' stacks.
    process.start("sh", {"-c", "ulimit -v 100000 && exec \"$0\" -q -j1 -f 'S=160,caption=Jane Doe' \"$1\"",
                         QString::fromStdString(ZORVIK_BATCH_PROGRAM), QString::fromStdString(picture)});
    const bool ended = process.waitForFinished(60000);
    if (!ended)
        process.kill();
    ASSERT_TRUE(ended) << "still running after 60 s";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(test::FilesBelow(dir.Path("Zorvik")).size(), 1u);
}
