// The window gives the options dialog's preview the last picture dropped and
// its formats as they stand: the preview's copy is the file the drop wrote.
#include "MainWindowFixture.h"
#include "app/FormatOptionsDialogUi.h"
#include "app/FormatPreviewUi.h"

#include <QAction>
#include <filesystem>

namespace zorvik::test {
namespace {

TEST_F(MainWindowTest, TheOptionsPreviewShowsTheLastPictureDroppedAsTheDropWroteIt)
{
    WriteSettings(FormatSettingsText({{"S", true, "160"}, {"N", false, "1024"}, {"B", true, "640"}}));
    const std::string first = MakeJpeg("photos/first.jpg", 900, 600);
    const std::string source = MakeJpeg("photos/big.jpg", 2000, 1500);
    auto window = OpenWindow();
    ASSERT_TRUE(Drop(*window, {first}));
    ASSERT_TRUE(Drop(*window, {WorkPath("photos"), source}));
    // A folder alone leaves the picture as it was.
    std::filesystem::create_directories(WorkPath("empty"));
    ASSERT_TRUE(Drop(*window, {WorkPath("empty")}));
    EXPECT_TRUE(errors.empty());

    TZKFormatFrameUi* frame = Frame(*window, "B");
    PreviewRequest request;
    FormatPreview preview;
    frame->SetOptionsRunner([&](FormatOptionsDialog& dialog) {
        FormatPreviewPane& pane = *dialog.Preview();
        bool shown = false;
        QObject::connect(&pane, &FormatPreviewPane::shown, [&] { shown = true; });
        EXPECT_TRUE(WaitFor([&] { return shown && !pane.Busy(); }, 60));
        request = pane.ShownRequest();
        preview = pane.Shown();
        return false;
    });
    frame->OptionsAction()->trigger();
    EXPECT_EQ(request.picture, source);
    ASSERT_EQ(request.formats.size(), 3U);
    EXPECT_EQ(request.formats[request.format].name, "B");
    EXPECT_EQ(preview.bytes, std::filesystem::file_size(WorkPath("photos/Zorvik/big-B.jpg")));
    EXPECT_EQ(std::make_pair(preview.copy.Width(), preview.copy.Height()), std::make_pair(640, 480));
}

}  // namespace
}  // namespace zorvik::test
