// Drops as a file manager makes them: taken anywhere on the window, processed
// after the drag on the drop's own threads, folders walked, progress shown,
// stopped by Esc or by closing the window, on one core or several with the
// same outputs.
#include "MainWindowFixture.h"

#include "app/Pipeline.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

#include <filesystem>
#include <map>

using namespace zorvik;
using namespace zorvik::test;
namespace fs = std::filesystem;

namespace {

const std::initializer_list<FormatSetting> SmallFormats = {
    {"S", true, "40"}, {"N", true, "64"}, {"B", true, "80"}};

// Every file below `folder`, by path relative to it, with its bytes.
std::map<std::string, std::string> Tree(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path().string());
    return files;
}

QPoint InWindow(const TZKMainForm& window, const QWidget* widget, QPoint local)
{
    return widget->mapTo(&window, local);
}

QPoint CentreInWindow(const TZKMainForm& window, const QWidget* widget)
{
    return InWindow(window, widget, widget->rect().center());
}

void PressEscape(QWidget* widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

}  // namespace

// A file manager offers the paths as text beside the URLs: an edit under the
// pointer must not take them as text (a path as the width, or as the
// caption). Files dropped on any part of the window are processed, and the
// values of the formats stay as they were, in the window and in the settings
// file written when it closes.
TEST_F(MainWindowTest, FilesDroppedAnywhereOnTheWindowAreProcessed)
{
    const std::string settings = FormatSettingsText(SmallFormats);
    WriteSettings(settings);
    auto window = OpenWindow();
    const TZKFormatFrameUi* s = Frame(*window, "S");
    const TZKFormatFrameUi* n = Frame(*window, "N");
    const TZKFormatFrameUi* b = Frame(*window, "B");

    struct Case {
        const char* where;
        QPoint at;  // in the window
    };
    const Case cases[] = {
        {"the Width edit of S", CentreInWindow(*window, s->WidthEdit())},
        {"the caption edit of N", CentreInWindow(*window, n->CopyrightEdit())},
        {"the quality edit of B", CentreInWindow(*window, b->JpegQualityEdit())},
        {"the colour button of S", CentreInWindow(*window, s->ColorButton())},
        {"the instructions", CentreInWindow(*window, window->Label1())},
        {"the credit line", CentreInWindow(*window, window->Label2())},
        {"the height label of N", CentreInWindow(*window, n->HeightLabel())},
        {"the frame of B, outside its panel", InWindow(*window, b, QPoint(3, b->height() - 3))},
        {"the window between the frames", QPoint(3, 300)},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::string folder = "drop" + std::to_string(++round);
        const std::string source = MakeJpeg(folder + "/photo.jpg", 120, 90);
        ASSERT_TRUE(Drop(*window, {source}, c.at));
        EXPECT_EQ(FolderEntries(WorkPath(folder + "/Zorvik")),
                  QStringList({"photo-B.jpg", "photo-N.jpg", "photo-S.jpg"}));
    }
    EXPECT_TRUE(errors.empty());

    for (const TZKFormatFrameUi* frame : {s, n, b}) {
        SCOPED_TRACE(frame->Model().Name());
        EXPECT_FALSE(frame->Model().Modified());
        EXPECT_EQ(frame->CopyrightEdit()->text(), QString());
        EXPECT_EQ(frame->JpegQualityEdit()->text(), QString("90"));
    }
    EXPECT_EQ(s->WidthEdit()->text(), QString("40"));
    EXPECT_EQ(n->WidthEdit()->text(), QString("64"));
    EXPECT_EQ(b->WidthEdit()->text(), QString("80"));
    window->close();
    EXPECT_EQ(ReadFile(SettingsPath()), settings);
}

// Text without files still goes to the edit it is dropped on.
TEST_F(MainWindowTest, TextDroppedOnAnEditStillGoesToIt)
{
    WriteSettings(FormatSettingsText(SmallFormats));
    auto window = OpenWindow();
    QLineEdit* caption = Frame(*window, "N")->CopyrightEdit();
    QMimeData mime;
    mime.setText(QStringLiteral("Jane Doe"));
    const QPoint at = caption->rect().center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(caption, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(caption, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(caption->text(), QString("Jane Doe"));
    EXPECT_FALSE(window->Busy());
}

// The drop event returns at once: the file manager's side of the drag ends
// before the first file is even opened. A second drop made while the first
// runs waits for it: of two sources writing the same names, the second
// drop's stays.
TEST_F(MainWindowTest, TheDropReturnsBeforeItsFilesAreProcessedAndDropsRunInTurn)
{
    WriteSettings(FormatSettingsText({{"S", true, "40"}, {"N", true, "640"}}));
    const std::string first = MakeJpeg("beach.jpg", 1600, 1200, qRgb(0, 0, 255));
    const std::string second = MakeBmp("beach.bmp", 64, 48, qRgb(255, 0, 0));
    auto window = OpenWindow();

    ASSERT_TRUE(SendDrop(*window, {first}));
    EXPECT_TRUE(window->Busy());
    EXPECT_FALSE(FolderExists(WorkPath("Zorvik")));
    ASSERT_TRUE(SendDrop(*window, {second}));
    EXPECT_FALSE(FolderExists(WorkPath("Zorvik")));
    ASSERT_TRUE(WaitUntilIdle(*window));

    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(FolderEntries(WorkPath("Zorvik")), QStringList({"beach-N.jpg", "beach-S.jpg"}));
    for (const char* output : {"Zorvik/beach-S.jpg", "Zorvik/beach-N.jpg"}) {
        SCOPED_TRACE(output);
        const QColor centre = JpegCentre(WorkPath(output));
        EXPECT_GT(centre.red(), 240);
        EXPECT_LT(centre.blue(), 16);
    }
}

// A dropped folder is walked as `zorvik-batch -r` walks it: pictures in every
// sub-folder, each written beside itself; "Zorvik" folders and links to
// folders are left alone. Files and folders of one drop go in their order.
TEST_F(MainWindowTest, ADroppedFolderIsWalkedAsTheBatchWalksIt)
{
    WriteSettings(FormatSettingsText({{"S", true, "40"}}));
    MakeJpeg("trip/a.jpg", 120, 90);
    WriteFile(WorkPath("trip/notes.txt"), "not a picture");
    MakeJpeg("trip/day1/b.JPG", 90, 120);
    MakeBmp("trip/day1/deep/c.bmp", 64, 48, qRgb(10, 200, 30));
    MakeJpeg("trip/Zorvik/old.jpg", 64, 48);  // an output folder: never walked
    MakeJpeg("elsewhere/d.jpg", 64, 48);      // reached only through a link
    fs::create_directory_symlink(WorkPath("elsewhere"), WorkPath("trip/linked"));
    const std::string single = MakeBmp("single.bmp", 64, 48, qRgb(1, 2, 3));
    auto window = OpenWindow();
    ASSERT_TRUE(Drop(*window, {single, WorkPath("trip")}));

    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(FolderEntries(WorkPath("Zorvik")), QStringList({"single-S.jpg"}));
    EXPECT_EQ(FolderEntries(WorkPath("trip/Zorvik")), QStringList({"a-S.jpg", "old.jpg"}));
    EXPECT_EQ(FolderEntries(WorkPath("trip/day1/Zorvik")), QStringList({"b-S.jpg"}));
    EXPECT_EQ(FolderEntries(WorkPath("trip/day1/deep/Zorvik")), QStringList({"c-S.jpg"}));
    EXPECT_FALSE(FolderExists(WorkPath("elsewhere/Zorvik")));
    EXPECT_FALSE(FolderExists(WorkPath("trip/Zorvik/Zorvik")));

    // A "Zorvik" folder dropped by itself is left alone too.
    ASSERT_TRUE(Drop(*window, {WorkPath("trip/Zorvik")}));
    EXPECT_FALSE(FolderExists(WorkPath("trip/Zorvik/Zorvik")));
}

// Esc (wherever the focus is) or closing the window stops a drop after the
// files in flight: every output there is is whole (the bytes of an
// uninterrupted run), every file started has all its outputs, and no file is
// started after. Meanwhile the progress shows files done of the total.
TEST_F(MainWindowTest, StoppingADropLeavesOnlyWholeOutputs)
{
    WriteSettings(FormatSettingsText({{"S", true, "160"}, {"N", true, "640"}, {"B", true, "1024"}}));
    const std::string reference = MakeJpeg("reference/photo.jpg", 1600, 1200);
    constexpr int Files = 60;

    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "closing the window");
        const std::string folder = WorkPath(escape ? "escape" : "close");
        fs::create_directories(folder);
        for (int i = 0; i < Files; ++i)
            fs::copy_file(reference, folder + "/p" + std::to_string(100 + i) + ".jpg");
        auto window = OpenWindow();
        window->SetDropThreads(2);
        if (escape) {  // the reference outputs, by the window's formats through the per-file job
            std::vector<OutputFormat> formats;
            for (const TZKFormatFrameUi* frame : window->Frames())
                formats.push_back(frame->Model().Format());
            ASSERT_EQ(ProcessDroppedFile(formats, reference).outputs, 3);
        }

        ASSERT_TRUE(SendDrop(*window, {folder}));
        const QProgressBar* progress = window->DropProgress();
        ASSERT_TRUE(WaitFor([&] { return progress->isVisible() && progress->value() >= 1; }));
        EXPECT_EQ(progress->maximum(), Files);
        EXPECT_FALSE(window->Label2()->isVisible());
        if (escape)
            PressEscape(Frame(*window, "N")->WidthEdit());
        else
            window->close();
        ASSERT_TRUE(WaitUntilIdle(*window));
        EXPECT_TRUE(progress->isHidden());

        EXPECT_TRUE(errors.empty());
        std::map<std::string, int> outputsOf;
        const QRegularExpression name(QStringLiteral("^(p1\\d\\d)-([SNB])\\.jpg$"));
        for (const QString& entry : FolderEntries(folder + "/Zorvik")) {
            SCOPED_TRACE(entry.toStdString());
            const QRegularExpressionMatch match = name.match(entry);
            ASSERT_TRUE(match.hasMatch()) << "a stray file";
            ++outputsOf[match.captured(1).toStdString()];
            EXPECT_TRUE(
                ReadFile(folder + "/Zorvik/" + entry.toStdString()) ==
                ReadFile(WorkPath("reference/Zorvik/photo-" + match.captured(2).toStdString() + ".jpg")));
        }
        for (const auto& [file, outputs] : outputsOf)
            EXPECT_EQ(outputs, 3) << file;
        EXPECT_GE(outputsOf.size(), 1u);
        EXPECT_LT(outputsOf.size(), static_cast<std::size_t>(Files)) << "the drop was not stopped";

        // The window goes on after Esc: a new drop is processed whole.
        if (escape) {
            ASSERT_TRUE(Drop(*window, {folder}));
            EXPECT_EQ(FolderEntries(folder + "/Zorvik").size(), 3 * Files);
        }
    }
}

// One pipeline on every core: the outputs of a drop on several threads are
// those of a drop on one, byte for byte, with corners, captions, bitmaps and
// two sources writing the same names.
TEST_F(MainWindowTest, ADropOnSeveralThreadsWritesWhatOneThreadWrites)
{
    WriteSettings(
        "[S]\r\nEnabled=1\r\nCorners=1\r\nWidth=160\r\nJpegQuality=\r\nCopyright=\r\nColor=clNavy\r\n"
        "[N]\r\nEnabled=1\r\nCorners=0\r\nWidth=640\r\nJpegQuality=80\r\nCopyright=Jane "
        "Doe\r\nColor=clWhite\r\n"
        "[B]\r\nEnabled=1\r\nCorners=1\r\nWidth=1024\r\nJpegQuality=95\r\nCopyright=© "
        "2024\r\nColor=$00C08040\r\n");
    for (const char* folder : {"one", "several"}) {
        const std::string at = std::string(folder) + "/";
        MakeJpeg(at + "wide.jpg", 1600, 900);
        MakeJpeg(at + "tall.JPG", 700, 1300);
        MakeJpeg(at + "big.jpg", 2400, 1800);
        MakeJpeg(at + "odd.jpg", 333, 251);
        MakeJpeg(at + "beach.jpg", 900, 600);
        MakeBmp(at + "beach.bmp", 300, 200, qRgb(200, 40, 90));
        MakeBmp(at + "paint.bmp", 640, 480, qRgb(20, 140, 90));
        MakeJpeg(at + "sub/small.jpeg", 120, 90);
    }
    auto window = OpenWindow();
    window->SetDropThreads(1);
    ASSERT_TRUE(Drop(*window, {WorkPath("one")}));
    window->SetDropThreads(4);
    ASSERT_TRUE(Drop(*window, {WorkPath("several")}));
    EXPECT_TRUE(errors.empty());

    const auto one = Tree(WorkPath("one/Zorvik"));
    EXPECT_EQ(one.size(), 3u * 6u);  // seven sources, two of them writing the same names
    EXPECT_TRUE(one == Tree(WorkPath("several/Zorvik")));
    EXPECT_TRUE(Tree(WorkPath("one/sub/Zorvik")) == Tree(WorkPath("several/sub/Zorvik")));
}

// On several threads an error still stops the drop: one box, naming the
// failed file that comes first in the drop; files beside it finish whole and
// no further file is started.
TEST_F(MainWindowTest, OnSeveralThreadsAnErrorStopsTheDropOnce)
{
    WriteSettings(FormatSettingsText(SmallFormats));
    std::vector<std::string> drop = {MakeJpeg("a00.jpg", 400, 300)};
    for (const char* broken : {"broken1.jpg", "broken2.jpg"}) {
        drop.push_back(WorkPath(broken));
        WriteFile(drop.back(), "this is text, not a JPEG");
    }
    constexpr int Good = 40;
    for (int i = 1; i <= Good; ++i)
        drop.push_back(MakeJpeg("a" + std::to_string(100 + i) + ".jpg", 400, 300));
    auto window = OpenWindow();
    window->SetDropThreads(4);
    ASSERT_TRUE(Drop(*window, drop));

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken1.jpg"), std::string::npos) << errors[0];
    std::map<std::string, int> outputsOf;
    for (const QString& entry : FolderEntries(WorkPath("Zorvik")))
        ++outputsOf[entry.section('-', 0, 0).toStdString()];
    for (const auto& [file, outputs] : outputsOf)
        EXPECT_EQ(outputs, 3) << file;
    EXPECT_LT(outputsOf.size(), static_cast<std::size_t>(Good)) << "files were started after the error";
}

// A folder whose "Zorvik" sub-folder cannot be made shows its box once, not
// once for each of its pictures; another such folder has a box of its own.
// Esc pressed while a box shows stops the drop, and so does closing the
// window, which also closes the box.
TEST_F(MainWindowTest, AFolderThatCannotTakeCopiesShowsOneBoxThatCannotHoldTheDrop)
{
    WriteSettings(FormatSettingsText({{"S", true, "160"}, {"N", true, "640"}, {"B", true, "1024"}}));
    constexpr int Files = 30;
    std::vector<std::string> blockedOne;
    std::vector<std::string> blockedTwo;
    for (int i = 0; i < 4; ++i) {
        blockedOne.push_back(MakeJpeg("one/p" + std::to_string(i) + ".jpg", 320, 240));
        blockedTwo.push_back(MakeJpeg("two/p" + std::to_string(i) + ".jpg", 320, 240));
    }
    WriteFile(WorkPath("one/Zorvik"), "a file where the folder would go");
    WriteFile(WorkPath("two/Zorvik"), "a file where the folder would go");
    std::vector<std::string> many;
    for (int i = 0; i < Files; ++i)
        many.push_back(MakeJpeg("many/p" + std::to_string(100 + i) + ".jpg", 1600, 1200));

    {
        auto window = OpenWindow();
        window->SetDropThreads(2);
        std::vector<std::string> drop = blockedOne;
        drop.insert(drop.end(), blockedTwo.begin(), blockedTwo.end());
        ASSERT_TRUE(Drop(*window, drop));
        EXPECT_EQ(messages, std::vector<std::string>(2, "Impossible de créer le sous-répertoire Zorvik!"));
        EXPECT_TRUE(errors.empty());
    }

    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "closing the window");
        fs::remove_all(WorkPath("many/Zorvik"));
        messages.clear();
        // The box shows while the drop goes on; the user answers it with Esc,
        // or closes the window behind it.
        TZKMainForm* form = nullptr;
        TZKMainFormHooks hooks = RecordingHooks();
        std::size_t copiesAtAnswer = 0;
        const auto copies = [&] {
            std::size_t count = 0;
            if (fs::exists(WorkPath("many/Zorvik")))
                for (const auto& entry : fs::directory_iterator(WorkPath("many/Zorvik")))
                    count += entry.path().filename().string().starts_with('.') ? 0 : 1;
            return count;
        };
        hooks.messageBox = [&](const std::string& text, const std::function<void()>& answered) {
            messages.push_back(text);
            copiesAtAnswer = copies();
            if (escape)
                PressEscape(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : form);
            else
                form->close();
            answered();
        };
        auto window = std::make_unique<TZKMainForm>(hooks);
        window->show();
        form = window.get();
        window->SetDropThreads(1);
        std::vector<std::string> drop = {blockedOne.front()};
        drop.insert(drop.end(), many.begin(), many.end());
        ASSERT_TRUE(Drop(*window, drop));
        EXPECT_EQ(messages.size(), 1u);
        // One thread: the file in flight when the box was answered finishes,
        // no other starts.
        EXPECT_LE(copies(), copiesAtAnswer + 3) << "the drop went on";
    }
}

// A drop of one large photo shows the wait cursor over the window while it
// runs, set by the window itself, and no longer once it is done.
TEST_F(MainWindowTest, TheWaitCursorShowsWhileADropRuns)
{
    WriteSettings(FormatSettingsText({{"S", true, "160"}, {"N", true, "640"}, {"B", true, "1024"}}));
    const std::string photo = MakeJpeg("large.jpg", 6000, 4500);

    // Seen from a box that shows while a drop runs.
    const std::string blocked = MakeJpeg("blocked/p.jpg", 320, 240);
    WriteFile(WorkPath("blocked/Zorvik"), "a file where the folder would go");
    TZKMainForm* form = nullptr;
    std::vector<Qt::CursorShape> seen;
    TZKMainFormHooks hooks = RecordingHooks();
    hooks.messageBox = [&](const std::string&, const std::function<void()>& answered) {
        seen.push_back(form->cursor().shape());
        answered();
    };
    {
        TZKMainForm boxed(hooks);
        boxed.show();
        form = &boxed;
        ASSERT_TRUE(Drop(boxed, {blocked, photo}));
        EXPECT_EQ(seen, std::vector<Qt::CursorShape>{Qt::WaitCursor});
        EXPECT_NE(boxed.cursor().shape(), Qt::WaitCursor);
    }
    fs::remove_all(WorkPath("Zorvik"));

    auto window = OpenWindow();
    EXPECT_NE(window->cursor().shape(), Qt::WaitCursor);
    ASSERT_TRUE(SendDrop(*window, {photo}));
    ASSERT_TRUE(WaitFor([&] { return window->Busy(); }));
    bool waitShown = false;
    ASSERT_TRUE(WaitFor([&] {
        waitShown = waitShown || window->cursor().shape() == Qt::WaitCursor;
        return !window->Busy();
    }));
    EXPECT_TRUE(waitShown);
    EXPECT_NE(window->cursor().shape(), Qt::WaitCursor);
    EXPECT_TRUE(FileExists(WorkPath("Zorvik/large-B.jpg")));
}

// "Add pictures…" and "Add a folder…" (their shortcuts, the file dialog
// replaced) process what is chosen as a drop of it: the same copies. After a
// drop the line at the bottom says what was written, and a click on it opens
// the folder of the copies, until the credit line comes back.
TEST_F(MainWindowTest, AddingPicturesIsADropAndTheEndSaysWhereTheCopiesAre)
{
    WriteSettings(FormatSettingsText(SmallFormats));
    for (const char* folder : {"dropped", "chosen", "folder"}) {
        MakeJpeg(std::string(folder) + "/a.jpg", 400, 300);
        MakeBmp(std::string(folder) + "/b.bmp", 200, 150, qRgb(20, 140, 90));
    }
    std::vector<bool> asked;
    TZKMainFormHooks hooks = RecordingHooks();
    hooks.choosePictures = [&](bool folder) {
        asked.push_back(folder);
        return folder ? std::vector<std::string>{WorkPath("folder")}
                      : std::vector<std::string>{WorkPath("chosen/a.jpg"), WorkPath("chosen/b.bmp")};
    };
    TZKMainForm window(hooks);
    window.show();
    ASSERT_TRUE(Drop(window, {WorkPath("dropped/a.jpg"), WorkPath("dropped/b.bmp")}));

    // The two commands that add pictures, then the copies' choice.
    const QList<QAction*> actions = window.actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(actions[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    for (QAction* action : actions.mid(0, 2)) {
        action->trigger();
        ASSERT_TRUE(WaitUntilIdle(window));
    }
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    const auto dropped = Tree(WorkPath("dropped/Zorvik"));
    EXPECT_EQ(dropped.size(), 6u);
    EXPECT_TRUE(Tree(WorkPath("chosen/Zorvik")) == dropped);
    EXPECT_TRUE(Tree(WorkPath("folder/Zorvik")) == dropped);

    // The context menu offers the same two commands, and the copies' choice.
    QStringList texts;
    for (const QAction* action : window.actions())
        texts << action->text();
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("&Ajouter des images…"), QStringLiteral("Ajouter un &dossier…"),
                           QStringLiteral("&Copies : dossier et noms…")}));

    const QLabel* status = window.DropStatus();
    ASSERT_TRUE(status->isVisible());
    EXPECT_FALSE(window.Label2()->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("6 copies écrites"));
    const QPointF inside = QPointF(status->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, inside, status->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, status->mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(const_cast<QLabel*>(status), &press);
    QApplication::sendEvent(const_cast<QLabel*>(status), &release);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(WorkPath("folder/Zorvik/"))));

    // With no format ticked, nothing is written, and the line says how to begin.
    for (TZKFormatFrameUi* frame : window.Frames())
        frame->Model().SetTitleChecked(false);
    ASSERT_TRUE(Drop(window, {WorkPath("dropped/a.jpg")}));
    EXPECT_EQ(status->text(), QStringLiteral("Cochez un format et donnez-lui une largeur"));
    EXPECT_EQ(status->toolTip(), QStringLiteral("Aucun format coché : rien d'écrit"));
}

// A photo whose data end early still gives its copies, and the line at the
// bottom says so after the drop, naming it; no box stops the drop.
TEST_F(MainWindowTest, ADamagedPhotoIsWrittenAndTheEndOfTheDropSaysSo)
{
    WriteSettings(FormatSettingsText(SmallFormats));
    const std::string whole = MakeJpeg("whole.jpg", 800, 600);
    const std::string bytes = ReadFile(whole);
    const std::string cut = WorkPath("cut.jpg");
    WriteFile(cut, bytes.substr(0, bytes.size() / 2));
    auto window = OpenWindow();
    ASSERT_TRUE(Drop(*window, {cut, whole}));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(FileExists(WorkPath("Zorvik/cut-B.jpg")));
    const QLabel* status = window->DropStatus();
    ASSERT_TRUE(status->isVisible());
    // Cut to the line, the file's name kept; whole in the tooltip.
    EXPECT_TRUE(status->text().contains(QStringLiteral("/cut.jpg: "))) << status->text().toStdString();
    EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->contentsRect().width());
    EXPECT_TRUE(status->toolTip().contains(QString::fromStdString(cut) +
                                           QStringLiteral(": the picture's data end early")))
        << status->toolTip().toStdString();
}

// A "Zorvik" sub-folder that cannot be made: the design's box, and after the
// drop the line names the folder and the system's reason.
TEST_F(MainWindowTest, TheLineAfterADropNamesTheFolderThatCouldNotBeMade)
{
    WriteSettings(FormatSettingsText(SmallFormats));
    const std::string picture = MakeJpeg("blocked/p.jpg", 320, 240);
    WriteFile(WorkPath("blocked/Zorvik"), "a file where the folder would go");
    auto window = OpenWindow();
    ASSERT_TRUE(Drop(*window, {picture}));
    EXPECT_EQ(messages, std::vector<std::string>{"Impossible de créer le sous-répertoire Zorvik!"});
    const QLabel* status = window->DropStatus();
    ASSERT_TRUE(status->isVisible());
    const QString expected = QStringLiteral("Impossible de créer %1 : File exists")
                                 .arg(QString::fromStdString(WorkPath("blocked/Zorvik/")));
    EXPECT_TRUE(status->text().endsWith(QStringLiteral("Zorvik/ : File exists")))
        << status->text().toStdString();
    EXPECT_TRUE(status->toolTip().contains(expected)) << status->toolTip().toStdString();
}

// A ticked format that writes nothing is said after the count, with why.
TEST_F(MainWindowTest, TheLineAfterADropSaysWhichTickedFormatsWroteNothing)
{
    struct Case {
        const char* smallWidth;
        const char* bigWidth;
        const char* text;
    };
    const Case cases[] = {
        {"abc", "1024", "1 copie écrite; S : la largeur n'est pas un nombre"},
        {"", "1024", "1 copie écrite; S : pas de largeur"},
        {"0", "99999", "S : la largeur est 0; B : largeur au-dessus de 16384"},
        {"160", "1024", "2 copies écrites"},
    };
    const std::string picture = MakeJpeg("p.jpg", 320, 240);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteSettings(FormatSettingsText({{"S", true, c.smallWidth}, {"B", true, c.bigWidth}}));
        auto window = OpenWindow();
        ASSERT_TRUE(Drop(*window, {picture}));
        EXPECT_EQ(window->DropStatus()->text(), QString::fromUtf8(c.text));
    }
}

// Copies whose quality their look chose: the count says their mean quality,
// in the window's language.
TEST_F(MainWindowTest, TheLineAfterADropSaysTheAverageQualityTheLookChose)
{
    std::string settings = FormatSettingsText({{"S", true, "160"}, {"B", true, "320"}});
    // S by its look, B at its fixed 90, which the mean leaves out.
    settings.replace(settings.find("JpegQuality=90"), 14, "JpegQuality=auto");
    WriteSettings(settings);
    const std::string picture = MakeJpeg("p.jpg", 320, 240);
    auto window = OpenWindow();
    ASSERT_TRUE(Drop(*window, {picture}));
    const QString text = window->DropStatus()->text();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^2 copies écrites, qualité moyenne (\\d+)$")).match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    const int average = match.captured(1).toInt();
    EXPECT_GE(average, 1);
    EXPECT_LE(average, 100);
}
