// The options dialog's preview: it shows the copy the per-file job writes for
// the options as they stand, follows each change off the interface thread,
// shows only the latest of changes made in a row, and takes a picture chosen
// with its button.
#include "TestSupport.h"
#include "app/Pipeline.h"
#include "app/FormatOptionsDialogUi.h"
#include "app/FormatPreviewUi.h"
#include "formats/ZorvikFrame.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <filesystem>

using namespace zorvik;

namespace {

std::string SavePicture(const test::TempDir& dir, const std::string& name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 255 / (width - 1), y * 255 / (height - 1), (x * y) & 255));
    const std::string path = dir.Path(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
}

// Runs the event loop until the pane has shown `count` previews in all and
// has nothing more under way, or a minute has passed.
void WaitForShown(const FormatPreviewPane& pane, const int& shown, int count)
{
    const QDeadlineTimer deadline(60000);
    while ((shown < count || pane.Busy()) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    ASSERT_GE(shown, count);
}

// The length and size of the file the per-file job writes for `formats`.
struct Written {
    std::uintmax_t bytes;
    QSize size;
};
Written JobsCopy(const std::string& picture, const std::vector<OutputFormat>& formats,
                 const OutputFormat& format)
{
    std::filesystem::remove_all(std::filesystem::path(picture).parent_path() / "Zorvik");
    EXPECT_EQ(ProcessDroppedFile(formats, picture).outputs, static_cast<int>(formats.size()));
    const std::string path = (std::filesystem::path(picture).parent_path() / "Zorvik" /
                              ("pic-" + format.name + std::string(KindExtension(format.kind))))
                                 .string();
    return {std::filesystem::file_size(path), QImage(QString::fromStdString(path)).size()};
}

std::vector<OutputFormat> WindowFormats(TZKFormatFrame& s, TZKFormatFrame& n)
{
    s.SetTitleChecked(true);
    s.SetWidthText("160");
    n.SetTitleChecked(true);
    n.SetWidthText("640");
    n.SetJpegQualityText("80");
    return {s.Format(), n.Format()};
}

TEST(FormatPreviewUi, TheDialogShowsTheJobsCopyAndFollowsTheOptions)
{
    test::TempDir dir;
    const std::string picture = SavePicture(dir, "pic.png", 1200, 700);
    TZKFormatFrame s("S"), n("N");
    const std::vector<OutputFormat> formats = WindowFormats(s, n);
    FormatOptionsDialog dialog(n, nullptr, {picture, formats});
    dialog.show();
    FormatPreviewPane& pane = *dialog.Preview();
    int shown = 0;
    QObject::connect(&pane, &FormatPreviewPane::shown, [&] { ++shown; });
    WaitForShown(pane, shown, 1);
    Written job = JobsCopy(picture, formats, formats[1]);
    EXPECT_EQ(pane.Shown().bytes, job.bytes);
    EXPECT_EQ(QSize(pane.Shown().copy.Width(), pane.Shown().copy.Height()), job.size);
    EXPECT_EQ(pane.CopyLabel()->pixmap().size(), job.size);
    EXPECT_NE(pane.Numbers()->text().indexOf(QStringLiteral("640 × 480")), -1)
        << pane.Numbers()->text().toStdString();
    EXPECT_NE(pane.Numbers()->text().indexOf(QLocale().toString(static_cast<qulonglong>(job.bytes))), -1);
    EXPECT_FALSE(pane.PictureLabel()->pixmap().isNull());

    // Changes in a row: nothing is made on the interface thread, and only
    // the latest is shown.
    const FormatPreview before = pane.Shown();
    dialog.ShapeBox()->setCurrentText("3:2");
    dialog.CutBox()->setCurrentIndex(static_cast<int>(Cut::Centre));
    dialog.KindBox()->setCurrentIndex(1);  // WebP
    dialog.BudgetEdit()->setText("15k");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(pane.Shown().bytes, before.bytes);
    WaitForShown(pane, shown, 2);
    EXPECT_EQ(shown, 2);
    const OutputFormat chosen = dialog.ChosenFormat();
    EXPECT_EQ(chosen.shape, Shape::Ratio3x2);
    EXPECT_EQ(chosen.kind, OutputKind::Webp);
    EXPECT_EQ(chosen.maxBytes, 15 * 1024);
    EXPECT_EQ(pane.ShownRequest().formats[pane.ShownRequest().format], chosen);
    job = JobsCopy(picture, {formats[0], chosen}, chosen);
    EXPECT_EQ(pane.Shown().bytes, job.bytes);
    EXPECT_EQ(QSize(pane.Shown().copy.Width(), pane.Shown().copy.Height()), job.size);
    EXPECT_LE(pane.Shown().bytes, 15U * 1024U);

    // Never enlarge, on a format larger than the picture's window.
    dialog.EnlargeBox()->setChecked(true);
    WaitForShown(pane, shown, 3);
    EXPECT_EQ(pane.Shown().copy.Width(), 640);  // 1200 x 700 holds a 3:2 window of 1050 x 700
}

TEST(FormatPreviewUi, APictureChosenWithTheButton)
{
    test::TempDir dir;
    const std::string small = SavePicture(dir, "pic.png", 300, 500);
    TZKFormatFrame s("S"), n("N");
    const std::vector<OutputFormat> formats = WindowFormats(s, n);
    FormatOptionsDialog dialog(s, nullptr, {"", formats});
    FormatPreviewPane& pane = *dialog.Preview();
    // No picture dropped yet: nothing to make, the pane says what to do.
    EXPECT_FALSE(pane.Busy());
    EXPECT_FALSE(pane.Numbers()->text().isEmpty());
    int shown = 0;
    QObject::connect(&pane, &FormatPreviewPane::shown, [&] { ++shown; });
    pane.SetPictureChooser([&](QWidget*) { return small; });
    pane.ChooseButton()->click();
    WaitForShown(pane, shown, 1);
    EXPECT_EQ(pane.ShownRequest().picture, small);
    const Written job = JobsCopy(small, formats, formats[0]);
    EXPECT_EQ(pane.Shown().bytes, job.bytes);
    EXPECT_EQ(QSize(pane.Shown().copy.Width(), pane.Shown().copy.Height()), QSize(120, 160));

    // A chooser that is cancelled leaves the picture.
    pane.SetPictureChooser([](QWidget*) { return std::string(); });
    pane.ChooseButton()->click();
    EXPECT_FALSE(pane.Busy());
    EXPECT_EQ(pane.ShownRequest().picture, small);
}

}  // namespace
