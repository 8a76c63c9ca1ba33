// Writing when the disk says no: a read-only folder, a full disk (a small
// tmpfs mounted here, when the system lets us mount), a file-size limit. The
// outputs and the settings file are replaced only by complete new ones: an
// older file at the same path stays as it was, no temporary file stays
// behind, and the error names the file.
#include "TestFormats.h"
#include "TestSupport.h"
#include "app/Pipeline.h"
#include "app/ZorvikMain.h"
#include "codecs/MyJpeg.h"
#include "formats/FormatRendering.h"
#include "formats/ZorvikFrame.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace zorvik;

namespace {

const std::string OldOutput = "an older output that must survive";
const std::string OldSettings = "[S]\r\nWidth=320\r\n\r\n";

std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A tmpfs of `size` mounted on a fresh folder for the test's lifetime.
class SmallDisk {
public:
    explicit SmallDisk(const char* size)
    {
        const std::string options = std::string("size=") + size + ",mode=0777";
        mounted_ = ::mount("tmpfs", dir_.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(dir_.Path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    std::string Path(const std::string& name = {}) const { return dir_.Path(name); }
    bool MakeReadOnly() const
    {
        return ::mount(nullptr, dir_.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Writes a filler file until the disk refuses more.
    void Fill() const
    {
        const int fd = ::open(Path("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(512, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        const char byte = 'f';
        while (::write(fd, &byte, 1) > 0) {
        }
        ::close(fd);
    }

private:
    test::TempDir dir_;
    bool mounted_ = false;
};

using test::PanelFormat;

// A source picture in `folder` and an older output of format "B" beside it,
// in the "Zorvik" sub-folder.
struct Scene {
    std::string source;
    std::string oldOutput;
};

Scene MakeScene(const std::string& folder)
{
    Scene scene;
    scene.source = folder + "/photo.jpg";
    TJpegImage jpeg;
    jpeg.Assign(test::Gradient(160, 120));
    jpeg.SaveToFile(scene.source);
    EXPECT_TRUE(EnsureFolder(OutputFolder(scene.source)));
    scene.oldOutput = OutputFileName(OutputBase(scene.source), "B");
    test::WriteFile(scene.oldOutput, OldOutput);
    return scene;
}

// Runs the pipeline with one format, "B", which must fail to write; checks
// the error, the older output and the folder's files.
void ExpectFailedWriteLeavesOldOutput(const Scene& scene)
{
    const std::vector<OutputFormat> formats = {PanelFormat("B", "640")};
    const std::vector<std::string> before = FileNames(OutputFolder(scene.source));
    // EWriteError, or the encoder's EJPEG for a write that fell short.
    const FileError error = ProcessDroppedFile(formats, scene.source).error;
    ASSERT_EQ(error.kind, FileError::Kind::Raised) << "writing succeeded";
    EXPECT_NE(error.message.find(scene.oldOutput), std::string::npos) << error.message;
    EXPECT_EQ(test::ReadFile(scene.oldOutput), OldOutput);
    EXPECT_EQ(FileNames(OutputFolder(scene.source)), before);
}

// Changes the settings file (holding OldSettings) and writes it, which must
// fail; checks the error, the older file and the folder's files.
void ExpectFailedUpdateLeavesOldSettings(const std::string& path, const std::string& newCaption)
{
    const std::string folder = path.substr(0, path.rfind('/'));
    const std::vector<std::string> before = FileNames(folder);
    TMemIniFile settings(path);
    settings.WriteString("S", "Copyright", newCaption);
    try {
        settings.UpdateFile();
        ADD_FAILURE() << "writing succeeded";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_EQ(test::ReadFile(path), OldSettings);
    EXPECT_EQ(FileNames(folder), before);
}

}  // namespace

TEST(DiskFaults, FileSizeLimitKeepsOldOutputAndSettings)
{
    test::TempDir dir;
    const Scene scene = MakeScene(dir.Path());
    const std::string settings = dir.Path("Zorvik.ini");
    test::WriteFile(settings, OldSettings);
    {
        test::FileSizeLimit limit(4096);  // a 640 x 480 output takes far more
        ASSERT_TRUE(limit.Active());
        ExpectFailedWriteLeavesOldOutput(scene);
        ExpectFailedUpdateLeavesOldSettings(settings, std::string(8192, 'c'));
    }
    // The same writes succeed once the limit is gone.
    EXPECT_EQ(ProcessDroppedFile({PanelFormat("B", "640")}, scene.source).outputs, 1);
    Bitmap written;
    TJpegImage jpeg;
    jpeg.LoadFromFile(scene.oldOutput);
    jpeg.AssignTo(written);
    EXPECT_EQ(written.Width(), 640);
    EXPECT_EQ(written.Height(), 480);
}

TEST(DiskFaults, FullDiskKeepsOldOutputAndSettings)
{
    SmallDisk disk("64k");
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const Scene scene = MakeScene(disk.Path());
    test::WriteFile(disk.Path("Zorvik.ini"), OldSettings);
    disk.Fill();
    ExpectFailedWriteLeavesOldOutput(scene);
    ExpectFailedUpdateLeavesOldSettings(disk.Path("Zorvik.ini"), std::string(100000, 'c'));
}

TEST(DiskFaults, ReadOnlyFolderKeepsOldOutputAndSettings)
{
    SmallDisk disk("1m");
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const Scene scene = MakeScene(disk.Path());
    test::WriteFile(disk.Path("Zorvik.ini"), OldSettings);
    ASSERT_TRUE(disk.MakeReadOnly());
    ExpectFailedWriteLeavesOldOutput(scene);
    ExpectFailedUpdateLeavesOldSettings(disk.Path("Zorvik.ini"), "new");
}

TEST(DiskFaults, ReadOnlyFolderWithoutSubfolderFailsTheFileAlone)
{
    SmallDisk disk("1m");
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const std::string source = disk.Path("photo.jpg");
    TJpegImage jpeg;
    jpeg.Assign(test::Gradient(160, 120));
    jpeg.SaveToFile(source);
    ASSERT_TRUE(disk.MakeReadOnly());

    const OutputFormat format = PanelFormat("B", "640");
    const DroppedFileResult result = ProcessDroppedFile({format}, source);
    EXPECT_TRUE(result.supported);
    EXPECT_TRUE(result.folderFailed);
    EXPECT_EQ(result.outputs, 0);
    EXPECT_FALSE(result.error.Failed());
    EXPECT_EQ(FileNames(disk.Path()), std::vector<std::string>{"photo.jpg"});
}

// An output or a settings file that the user made read-only in a writable
// folder is not replaced: the error names it and it keeps its bytes and mode.
TEST(DiskFaults, ReadOnlyFilesInAWritableFolderAreKept)
{
    test::TempDir dir;
    const Scene scene = MakeScene(dir.Path());
    const std::string settings = dir.Path("Zorvik.ini");
    test::WriteFile(settings, OldSettings);
    ASSERT_EQ(::chmod(scene.oldOutput.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(settings.c_str(), 0444), 0);
    ExpectFailedWriteLeavesOldOutput(scene);
    ExpectFailedUpdateLeavesOldSettings(settings, "new");
    struct stat info;
    ASSERT_EQ(::stat(scene.oldOutput.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
}
