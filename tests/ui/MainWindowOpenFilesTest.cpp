// Files given to the window's program (its command line, or a later start's)
// go the way of a drop of them: the same copies, the same words at the end.
#include "MainWindowFixture.h"

#include <QLabel>

#include <filesystem>
#include <map>

using namespace zorvik;
using namespace zorvik::test;
namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> CopiesIn(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path().string());
    return files;
}

}  // namespace

TEST_F(MainWindowTest, OpenedFilesAreADropOfThem)
{
    WriteSettings(FormatSettingsText({{"S", true, "40"}, {"N", true, "64"}, {"B", false, "80"}}));
    for (const char* folder : {"dropped", "opened"}) {
        MakeJpeg(std::string(folder) + "/a.jpg", 400, 300);
        MakeBmp(std::string(folder) + "/b.bmp", 200, 150, qRgb(20, 140, 90));
        MakeJpeg(std::string(folder) + "/sub/c.jpg", 300, 400);
    }
    TZKMainForm window(RecordingHooks());
    window.show();
    ASSERT_TRUE(
        Drop(window, {WorkPath("dropped/b.bmp"), WorkPath("dropped/a.jpg"), WorkPath("dropped/sub")}));
    const QString droppedEnd = window.DropStatus()->text();

    window.OpenFiles({WorkPath("opened/b.bmp"), WorkPath("opened/a.jpg"), WorkPath("opened/sub")});
    ASSERT_TRUE(WaitUntilIdle(window));
    const auto dropped = CopiesIn(WorkPath("dropped"));
    EXPECT_EQ(dropped.size(), 9U);  // three sources and two copies of each
    EXPECT_TRUE(CopiesIn(WorkPath("opened")) == dropped);
    EXPECT_EQ(window.DropStatus()->text(), droppedEnd);
    EXPECT_TRUE(errors.empty());

    // None given: the window only comes forward.
    window.OpenFiles({});
    EXPECT_FALSE(window.Busy());
    EXPECT_EQ(window.DropStatus()->text(), droppedEnd);
}
