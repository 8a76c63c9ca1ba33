// Files dropped on the main window, end to end: real drag-and-drop events,
// real pictures, the outputs read back from disk.
#include "MainWindowFixture.h"

#include "app/ZorvikMain.h"
#include "formats/FormatRendering.h"
#include "platform/Cursor.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>

using namespace zorvik;
using namespace zorvik::test;

namespace {

// All three formats on, small.
const std::initializer_list<FormatSetting> SmallFormats = {
    {"S", true, "40"}, {"N", true, "64"}, {"B", true, "80"}};

}  // namespace

// 300 on, 1024 off, 640 on: the source is decoded for 640. A 2000 x 1500 JPEG
// is then read at one half (at 300 it would be one quarter, at 1024 full size),
// which the output pixels show.
TEST_F(MainWindowTest, TheLargestEnabledFormatDecidesTheDecodingScale)
{
    WriteSettings(FormatSettingsText({{"S", true, "300"}, {"N", false, "1024"}, {"B", true, "640"}}));
    const std::string source = MakeJpeg("photos/big.jpg", 2000, 1500);
    auto window = OpenWindow();
    ASSERT_TRUE(Drop(*window, {source}));
    EXPECT_TRUE(errors.empty());

    const std::string out = WorkPath("photos/Zorvik/");
    EXPECT_EQ(JpegSize(out + "big-S.jpg"), std::make_pair(300, 225));
    EXPECT_EQ(JpegSize(out + "big-B.jpg"), std::make_pair(640, 480));
    EXPECT_FALSE(FileExists(out + "big-N.jpg"));

    const OutputFormat big = Frame(*window, "B")->Model().Format();
    for (const int32_t requested : {300, 640, 1024}) {
        SCOPED_TRACE(requested);
        const std::unique_ptr<Bitmap> bitmap = LoadSourceBitmap(source, requested);
        const std::string reference = WorkPath("reference-" + std::to_string(requested) + ".jpg");
        SaveFormatPicture(big, *bitmap, reference);
        EXPECT_EQ(ReadFile(reference) == ReadFile(out + "big-B.jpg"), requested == 640);
    }
}

TEST_F(MainWindowTest, AnUnsupportedFileIsSkippedInSilence)
{
    WriteSettings(FormatSettingsText(SmallFormats));
    const std::string first = MakeJpeg("a.jpg", 120, 90);
    const std::string middle = WorkPath("notes.txt");
    WriteFile(middle, "not a picture");
    const std::string third = MakeBmp("c.bmp", 120, 90, qRgb(200, 30, 30));
    auto window = OpenWindow();
    ASSERT_TRUE(Drop(*window, {first, middle, third}));

    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(FolderEntries(WorkPath("Zorvik")),
              QStringList({"a-B.jpg", "a-N.jpg", "a-S.jpg", "c-B.jpg", "c-N.jpg", "c-S.jpg"}));
}

// An error ends the drop: the first file's outputs stay, the third file is
// not reached (on one thread: with several, a file started beside the broken
// one would finish), the box names the broken file, and no wait cursor is
// left.
TEST_F(MainWindowTest, ACorruptFileStopsTheRestOfTheDrop)
{
    InstallCursorHandler(ShowScreenCursor);
    WriteSettings(FormatSettingsText(SmallFormats));
    const std::string first = MakeJpeg("a.jpg", 120, 90);
    const std::string broken = WorkPath("broken.jpg");
    WriteFile(broken, "this is text, not a JPEG");
    const std::string third = MakeJpeg("c.jpg", 120, 90);
    auto window = OpenWindow();
    window->SetDropThreads(1);
    ASSERT_TRUE(Drop(*window, {first, broken, third}));
    InstallCursorHandler(nullptr);

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken.jpg"), std::string::npos) << errors[0];
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(FolderEntries(WorkPath("Zorvik")), QStringList({"a-B.jpg", "a-N.jpg", "a-S.jpg"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The window goes on: the next drop is processed.
    ASSERT_TRUE(Drop(*window, {third}));
    EXPECT_TRUE(FileExists(WorkPath("Zorvik/c-S.jpg")));
}

// An older output the user made read-only is an error like any other: the
// box names it, the file keeps its bytes, the outputs before it stay and the
// rest of the drop (on one thread: its later formats too) is not processed.
TEST_F(MainWindowTest, AReadOnlyOutputStopsTheDropAndIsKept)
{
    WriteSettings(FormatSettingsText(SmallFormats));
    const std::string first = MakeJpeg("a.jpg", 120, 90);
    const std::string second = MakeJpeg("c.jpg", 120, 90);
    QDir().mkpath(QString::fromStdString(WorkPath("Zorvik")));
    const std::string locked = WorkPath("Zorvik/a-N.jpg");
    WriteFile(locked, "kept");
    QFile::setPermissions(QString::fromStdString(locked),
                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    auto window = OpenWindow();
    window->SetDropThreads(1);
    ASSERT_TRUE(Drop(*window, {first, second}));

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(locked), std::string::npos) << errors[0];
    EXPECT_EQ(ReadFile(locked), "kept");
    EXPECT_EQ(FolderEntries(WorkPath("Zorvik")), QStringList({"a-N.jpg", "a-S.jpg"}));
}

TEST_F(MainWindowTest, WithNoFormatEnabledTheSubFolderIsStillMade)
{
    const std::string source = MakeBmp("plain.bmp", 64, 48, qRgb(0, 0, 255));
    auto window = OpenWindow();  // no settings file: every format off
    ASSERT_TRUE(Drop(*window, {source}));
    EXPECT_TRUE(FolderExists(WorkPath("Zorvik")));
    EXPECT_TRUE(FolderEntries(WorkPath("Zorvik")).isEmpty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, OutputNamesFollowTheSource)
{
    struct Case {
        const char* source;
        const char* output;  // of format S
    };
    const Case cases[] = {
        {"upper/PHOTO.JPG", "upper/Zorvik/PHOTO-S.jpg"},
        {"dots/a.b.jpeg", "dots/Zorvik/a.b-S.jpg"},
        {"Zorvik/inside.jpg", "Zorvik/Zorvik/inside-S.jpg"},
        {"été/carré.jpg", "été/Zorvik/carré-S.jpg"},
    };
    WriteSettings(FormatSettingsText({{"S", true, "40"}}));
    auto window = OpenWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ASSERT_TRUE(Drop(*window, {MakeJpeg(c.source, 64, 48)}));
        EXPECT_TRUE(FileExists(WorkPath(c.output)));
    }
    EXPECT_TRUE(errors.empty());
}

// A file named Zorvik where the sub-folder should go: the message in the
// interface's language, nothing written for that file, and the next file of
// the drop processed.
TEST_F(MainWindowTest, ASubFolderInTheWayGivesTheMessageAndTheDropGoesOn)
{
    struct Case {
        QLocale locale;
        const char* message;
    };
    const Case cases[] = {
        {QLocale(QLocale::French, QLocale::Canada), "Impossible de créer le sous-répertoire Zorvik!"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "Error creating Zorvik sub-directory!"},
        {QLocale(QLocale::German, QLocale::Germany),
         "Der Unterordner „Zorvik“ konnte nicht angelegt werden!"},
    };
    WriteSettings(FormatSettingsText(SmallFormats));
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string folder = "round" + std::to_string(++round);
        const std::string blocked = MakeJpeg(folder + "/blocked/a.jpg", 64, 48);
        WriteFile(WorkPath(folder + "/blocked/Zorvik"), "a file, not a folder");
        const std::string next = MakeJpeg(folder + "/free/b.jpg", 64, 48);
        locale = c.locale;
        messages.clear();
        auto window = OpenWindow();
        ASSERT_TRUE(Drop(*window, {blocked, next}));

        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(FolderEntries(WorkPath(folder + "/blocked")), QStringList({"Zorvik", "a.jpg"}));
        EXPECT_EQ(FolderEntries(WorkPath(folder + "/free/Zorvik")),
                  QStringList({"b-B.jpg", "b-N.jpg", "b-S.jpg"}));
    }
}

// beach.jpg and beach.bmp write the same output names: the later one wins.
TEST_F(MainWindowTest, TheLaterOfTwoSourcesWithOneNameReplacesTheOutputs)
{
    WriteSettings(FormatSettingsText({{"S", true, "40"}}));
    const std::string jpeg = MakeJpeg("beach.jpg", 64, 48, qRgb(0, 0, 255));
    const std::string bmp = MakeBmp("beach.bmp", 64, 48, qRgb(255, 0, 0));
    auto window = OpenWindow();

    struct Case {
        std::vector<std::string> drop;
        QColor expected;
    };
    const Case cases[] = {
        {{jpeg, bmp}, QColor(255, 0, 0)},
        {{bmp, jpeg}, QColor(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.name().toStdString());
        ASSERT_TRUE(Drop(*window, c.drop));
        const QColor centre = JpegCentre(WorkPath("Zorvik/beach-S.jpg"));
        EXPECT_NEAR(centre.red(), c.expected.red(), 8);
        EXPECT_NEAR(centre.green(), c.expected.green(), 8);
        EXPECT_NEAR(centre.blue(), c.expected.blue(), 8);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, OnlyLocalFilesAreTakenAndNeverAsAMove)
{
    auto window = OpenWindow();
    const std::string source = MakeBmp("x.bmp", 64, 48, qRgb(1, 2, 3));

    const QUrl local = QUrl::fromLocalFile(QString::fromStdString(source));
    const Qt::DropActions copyOrMove = Qt::CopyAction | Qt::MoveAction;
    struct Case {
        const char* what;
        QList<QUrl> urls;
        QString text;
        Qt::DropActions offered;
        bool accepted;
        Qt::DropAction answer = Qt::CopyAction;
    };
    const Case cases[] = {
        {"a local file", {local}, {}, copyOrMove, true},
        {"a web address and a local file", {QUrl("https://example.org/x.jpg"), local}, {}, copyOrMove, true},
        {"a web address", {QUrl("https://example.org/x.jpg")}, {}, copyOrMove, false},
        {"plain text", {}, QStringLiteral("x.jpg"), copyOrMove, false},
        {"a local file that may only be moved", {local}, {}, Qt::MoveAction, false},
        {"a local file that may be linked or moved",
         {local},
         {},
         Qt::LinkAction | Qt::MoveAction,
         true,
         Qt::LinkAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QString::fromStdString(WorkPath("Zorvik"))).removeRecursively();
        QMimeData mime;
        if (!c.urls.isEmpty())
            mime.setUrls(c.urls);
        if (!c.text.isEmpty())
            mime.setText(c.text);
        // The file manager proposes a move: the window must answer with a
        // copy, or a link when no copy is offered.
        QDragEnterEvent enter(QPoint(100, 100), c.offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
        enter.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(window.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(enter.dropAction(), c.answer);
        }

        QDropEvent drop(QPoint(100, 100), c.offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
        drop.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(window.get(), &drop);
        EXPECT_EQ(drop.isAccepted(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(drop.dropAction(), c.answer);
        }
        ASSERT_TRUE(WaitUntilIdle(*window));
        EXPECT_EQ(FolderExists(WorkPath("Zorvik")),
                  c.accepted);  // the file was processed, or nothing happened
    }
}
