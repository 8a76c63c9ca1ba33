// The main window: its layout, its language, and its settings file.
#include "MainWindowFixture.h"
#include "app/SettingsPlace.h"

#include "platform/Cursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>

using namespace zorvik;
using namespace zorvik::test;

namespace {

const std::string Label1French =
    "Choisissez les paramètres ci-dessous, et glissez-déplacez quelques fichiers. Les images retaillées "
    "seront créées dans un sous-répertoire nommé 'Zorvik'.";
const std::string Label1English =
    "Choose your parameters below, then drag and drop some picture files. Resized .jpg are written in a "
    "sub-directory under the original files, named \"Zorvik\".";

// Whether the panel shows a button (check box or push button) with this text.
bool ShowsButton(const QWidget* frame, const std::string& text)
{
    for (const QAbstractButton* button : frame->findChildren<QAbstractButton*>())
        if (button->text().toStdString() == text)
            return true;
    return false;
}

void Click(QWidget* widget, Qt::MouseButton button)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

}  // namespace

TEST_F(MainWindowTest, LayoutFollowsTheDesign)
{
    auto window = OpenWindow();
    EXPECT_EQ(window->windowTitle(), QString(" Zorvik"));
    EXPECT_EQ(window->size(), QSize(270, 540));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->acceptDrops());
    EXPECT_EQ(window->font().pixelSize(), 12);

    // The owned components in creation order, where the design puts them.
    struct Expected {
        const char* name;
        QRect geometry;
    };
    const Expected expected[] = {
        {"Label1", QRect(24, 16, 233, 65)},
        {"Label2", QRect(0, 520, 265, 11)},
        {"S", QRect(8, 80, 254, 145)},
        {"N", QRect(8, 224, 254, 153)},
        {"B", QRect(8, 368, 254, 145)},
        // Over the credit line, shown only while a drop of several files runs.
        {"DropProgress", QRect(8, 516, 254, 18)},
        // There too: a walk's count, and after a drop its warnings for a while.
        {"DropStatus", QRect(8, 516, 254, 18)},
    };
    const QList<QWidget*> children = window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(children.size(), static_cast<qsizetype>(std::size(expected)));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        QWidget* child = children[static_cast<qsizetype>(i)];
        if (auto* frame = qobject_cast<TZKFormatFrameUi*>(child))
            EXPECT_EQ(frame->Model().Name(), expected[i].name);
        else
            EXPECT_EQ(child->objectName().toStdString(), expected[i].name);
        EXPECT_EQ(child->geometry(), expected[i].geometry);
    }

    EXPECT_TRUE(window->DropProgress()->isHidden());
    EXPECT_TRUE(window->DropStatus()->isHidden());
    EXPECT_TRUE(window->Label2()->isVisible());
    EXPECT_TRUE(window->Label1()->wordWrap());
    const QFont credit = window->Label2()->font();
    EXPECT_TRUE(credit.italic());
    EXPECT_EQ(credit.pixelSize(), 9);
    EXPECT_EQ(window->Label2()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(window->Label2()->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_TRUE(window->Label2()->text().startsWith("Zorvik"));
    EXPECT_TRUE(window->Label2()->text().contains(QUrl(ZORVIK_HOMEPAGE).host()));

    // The panels' own design, as the window changes it per instance.
    EXPECT_TRUE(Frame(*window, "S")->Model().CornersOn());
    EXPECT_FALSE(Frame(*window, "N")->Model().CornersOn());
    EXPECT_FALSE(Frame(*window, "B")->Model().CornersOn());
}

// The texts of the window in one language.
struct WindowTexts {
    std::string label1;
    const char* titles[3];  // S, N, B
    const char* corners;
};

const WindowTexts French{
    Label1French, {"créer Miniature (-S)", "créer Normale (-N)", "créer Grande (-B)"}, "Coins"};
const WindowTexts English{
    Label1English, {"create Small (-S)", "create Normal (-N)", "create Big (-B)"}, "Corners"};
const WindowTexts German{
    "Wählen Sie unten die Einstellungen und ziehen Sie dann Bilder hierher. Die verkleinerten "
    "Kopien kommen in den Unterordner „Zorvik“ neben den Originalen.",
    {"Klein erstellen (-S)", "Normal erstellen (-N)", "Groß erstellen (-B)"},
    "Ecken"};

// French in every French-speaking country, the language of the locale where
// there is a translation, English everywhere else; the window's caption and
// the credit line stay.
TEST_F(MainWindowTest, TheLocaleChoosesTheLanguage)
{
    struct Case {
        QLocale locale;
        bool english;  // not French
        const WindowTexts& texts;
    };
    const Case cases[] = {
        {QLocale(QLocale::French, QLocale::France), false, French},
        {QLocale(QLocale::French, QLocale::Canada), false, French},
        {QLocale(QLocale::French, QLocale::Switzerland), false, French},
        {QLocale(QLocale::French, QLocale::Belgium), false, French},
        {QLocale(QLocale::German, QLocale::Germany), true, German},
        {QLocale(QLocale::German, QLocale::Austria), true, German},
        {QLocale(QLocale::English, QLocale::UnitedStates), true, English},
        {QLocale(QLocale::Japanese, QLocale::Japan), true, English},
        {QLocale::c(), true, English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        locale = c.locale;
        auto window = OpenWindow();
        EXPECT_EQ(window->UseEnglish(), c.english);
        EXPECT_EQ(window->Label1()->text().toStdString(), c.texts.label1);
        EXPECT_EQ(window->windowTitle(), QString(" Zorvik"));
        EXPECT_EQ(window->Label2()->text(), CreditText());

        const char* names[] = {"S", "N", "B"};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(names[i]);
            TZKFormatFrameUi* frame = Frame(*window, names[i]);
            const std::string title = c.texts.titles[i];
            EXPECT_EQ(frame->Model().Title().Caption, title);
            EXPECT_EQ(frame->Model().Corners().Caption, c.texts.corners);
            // What the user sees follows the panel's values.
            EXPECT_TRUE(ShowsButton(frame, title));
            EXPECT_TRUE(ShowsButton(frame, c.texts.corners));
        }
    }
}

TEST_F(MainWindowTest, TheSettingsFileIsNamedAfterTheProgram)
{
    struct Case {
        const char* program;
        const char* settings;
    };
    const Case cases[] = {
        {"/usr/bin/zorvik", "zorvik.ini"},       {"/opt/tools/Resize", "Resize.ini"},
        {"/opt/tools/Resize.exe", "Resize.ini"}, {"/home/me/v1.2/zorvik", "zorvik.ini"},
        {"/x/zorvik.tar.gz", "zorvik.tar.ini"},  {"zorvik", "zorvik.ini"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsFileTitle(c.program), c.settings) << c.program;

    // Started through a link under another name, or by its name alone from
    // the search path: the name started under counts.
    EXPECT_EQ(StartedProgramPath("/opt/zorvik/bin/zorvik", "/home/me/bin/Resize"), "/opt/zorvik/bin/Resize");
    EXPECT_EQ(StartedProgramPath("/opt/zorvik/bin/zorvik", "Resize"), "/opt/zorvik/bin/Resize");
    EXPECT_EQ(StartedProgramPath("/opt/zorvik/bin/zorvik", "./zorvik"), "/opt/zorvik/bin/zorvik");
    EXPECT_EQ(StartedProgramPath("/opt/zorvik/bin/zorvik", ""), "/opt/zorvik/bin/zorvik");
    EXPECT_EQ(StartedProgramPath("/opt/zorvik/bin/zorvik", "/home/me/bin/"), "/opt/zorvik/bin/zorvik");

    auto window = OpenWindow();
    EXPECT_EQ(window->SettingsFileName(), SettingsPath());
    EXPECT_EQ(
        window->SettingsFileName(),
        SettingsFolder() + "/" +
            SettingsFileTitle(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString()));
}

// First start: the settings folder is made, the panels keep their design,
// and closing without a change writes nothing.
TEST_F(MainWindowTest, AFirstStartWritesNoSettings)
{
    ASSERT_FALSE(FolderExists(SettingsFolder()));
    auto window = OpenWindow();
    EXPECT_TRUE(FolderExists(SettingsFolder()));
    for (TZKFormatFrameUi* frame : window->Frames()) {
        SCOPED_TRACE(frame->Model().Name());
        EXPECT_FALSE(frame->Model().Enabled());
        EXPECT_EQ(frame->Model().Width().Text, "");
        EXPECT_FALSE(frame->Model().Modified());
    }
    window->close();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(FolderEntries(SettingsFolder()).isEmpty());
}

// Only the changed panel's section is written, over the file as it stands at
// close: a hand edit made meanwhile to another section survives.
TEST_F(MainWindowTest, ClosingWritesOnlyTheChangedPanels)
{
    WriteSettings(
        "[S]\r\nEnabled=1\r\nCorners=1\r\nWidth=160\r\nJpegQuality=80\r\nCopyright=me\r\nColor=clNavy\r\n\r\n"
        "[B]\r\nEnabled=0\r\nWidth=1200\r\n\r\n");
    auto window = OpenWindow();
    const TZKFormatFrame& small = Frame(*window, "S")->Model();
    EXPECT_TRUE(small.Enabled());
    EXPECT_EQ(small.LongSide(), 160);
    EXPECT_EQ(small.CornerColor(), clNavy);
    EXPECT_EQ(Frame(*window, "B")->Model().LongSide(), 1200);
    for (TZKFormatFrameUi* frame : window->Frames())
        EXPECT_FALSE(frame->Model().Modified()) << frame->Model().Name();

    // Meanwhile, by hand: S gets another width and a new section appears.
    WriteSettings(
        "[S]\r\nEnabled=1\r\nCorners=1\r\nWidth=200\r\nJpegQuality=80\r\nCopyright=me\r\nColor=clNavy\r\n\r\n"
        "[B]\r\nEnabled=0\r\nWidth=1200\r\n\r\n[Mine]\r\nNote=kept\r\n\r\n");
    TZKFormatFrame& normal = Frame(*window, "N")->Model();
    normal.SetTitleChecked(true);
    normal.SetWidthText("800");
    window->close();

    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(
        ReadFile(SettingsPath()),
        "[S]\r\nEnabled=1\r\nCorners=1\r\nWidth=200\r\nJpegQuality=80\r\nCopyright=me\r\nColor=clNavy\r\n\r\n"
        "[B]\r\nEnabled=0\r\nWidth=1200\r\n\r\n[Mine]\r\nNote=kept\r\n\r\n"
        "[N]\r\nEnabled=1\r\nCorners=0\r\nWidth=800\r\nJpegQuality=\r\nCopyright=\r\nColor=clWhite\r\n\r\n");
}

// A settings place that cannot be used: the error box at start, the window
// all the same, and at close the error box again when a panel was changed;
// the window closes anyway.
TEST_F(MainWindowTest, AnUnusableSettingsPlaceShowsErrorsAndTheWindowGoesOn)
{
    struct Case {
        const char* what;
        bool blockFolder;  // else the settings file's name is taken by a folder
        bool change;
        std::size_t errorsAtStart;
        std::size_t errorsAtClose;
    };
    const Case cases[] = {
        {"folder blocked, no change", true, false, 1, 1},
        {"folder blocked, a change", true, true, 1, 2},
        {"file blocked, a change", false, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QString::fromStdString(SettingsFolder())).removeRecursively();
        QFile::remove(QString::fromStdString(SettingsFolder()));
        errors.clear();
        if (c.blockFolder)
            WriteFile(SettingsFolder(), "a file where the settings folder belongs");
        else
            QDir().mkpath(QString::fromStdString(SettingsPath()));

        auto window = OpenWindow();
        ASSERT_EQ(errors.size(), c.errorsAtStart);
        if (c.blockFolder) {
            EXPECT_NE(errors[0].find(SettingsFolder()), std::string::npos) << errors[0];
            EXPECT_EQ(window->SettingsFileName(), SettingsFolder() + "/");
        }
        EXPECT_TRUE(window->isVisible());
        for (TZKFormatFrameUi* frame : window->Frames())
            EXPECT_FALSE(frame->Model().Enabled());

        if (c.change)
            Frame(*window, "B")->Model().SetTitleChecked(true);
        EXPECT_TRUE(window->close());
        EXPECT_FALSE(window->isVisible());
        ASSERT_EQ(errors.size(), c.errorsAtClose);
        if (c.errorsAtClose > c.errorsAtStart) {
            EXPECT_NE(errors.back().find(window->SettingsFileName()), std::string::npos) << errors.back();
        }
    }
}

// A value that cannot be read is said with the file, section and key, in the
// conversion error's own words; the other panels are read all the same, the
// whole window is in its language, and closing without a change writes
// nothing back.
TEST_F(MainWindowTest, AReadErrorAtShowNamesTheKeyAndTheOtherPanelsAreRead)
{
    locale = QLocale(QLocale::English, QLocale::UnitedStates);
    const std::string text =
        "[S]\r\nEnabled=1\r\nWidth=160\r\n\r\n[N]\r\nEnabled=1\r\nWidth=640\r\nColor=clPurpleRain\r\n\r\n"
        "[B]\r\nEnabled=1\r\nWidth=900\r\nColor=clNavy\r\n\r\n";
    WriteSettings(text);
    auto window = OpenWindow();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              SettingsPath() + ", section [N], key Color: 'clPurpleRain' is not a valid integer value");
    EXPECT_TRUE(window->isVisible());

    const TZKFormatFrame& small = Frame(*window, "S")->Model();
    const TZKFormatFrame& normal = Frame(*window, "N")->Model();
    const TZKFormatFrame& big = Frame(*window, "B")->Model();
    EXPECT_EQ(small.LongSide(), 160);
    EXPECT_EQ(normal.LongSide(), 640);
    EXPECT_EQ(big.LongSide(), 900);
    EXPECT_TRUE(big.Enabled());
    EXPECT_EQ(big.CornerColor(), clNavy);
    for (const TZKFormatFrame* frame : {&small, &normal, &big}) {
        SCOPED_TRACE(frame->Name());
        EXPECT_FALSE(frame->Modified());
        EXPECT_EQ(frame->Corners().Caption, "Corners");
        EXPECT_EQ(frame->Width().LabelCaption, "Width :");
    }
    EXPECT_EQ(big.Title().Caption, "create Big (-B)");
    EXPECT_EQ(window->Label1()->text().toStdString(), Label1English);

    window->close();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(ReadFile(SettingsPath()), text);
}

// A settings file that cannot be read at all: its error, and every panel in
// the window's language with its design values.
TEST_F(MainWindowTest, AnUnreadableSettingsFileLeavesTheWholeWindowInItsLanguage)
{
    locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QDir().mkpath(QString::fromStdString(SettingsFolder()));
    ASSERT_TRUE(QFile::link(QString::fromStdString(SettingsPath()), QString::fromStdString(SettingsPath())));
    auto window = OpenWindow();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(SettingsPath()), std::string::npos) << errors[0];
    for (TZKFormatFrameUi* frame : window->Frames()) {
        SCOPED_TRACE(frame->Model().Name());
        EXPECT_EQ(frame->Model().Corners().Caption, "Corners");
        EXPECT_EQ(frame->CornersCheckBox()->text(), QStringLiteral("Corners"));
        EXPECT_FALSE(frame->Model().Enabled());
    }
}

// The values Zorvik added to the design that read as something else are said
// once, in the status line, naming the file, key and value.
TEST_F(MainWindowTest, SettingsThatReadAsSomethingElseAreSaidInTheStatusLine)
{
    locale = QLocale(QLocale::English, QLocale::UnitedStates);
    WriteSettings("[S]\r\nEnabled=1\r\nWidth=160\r\nType=gif\r\n\r\n[N]\r\nJpegQuality=500\r\n\r\n");
    auto window = OpenWindow();
    EXPECT_TRUE(errors.empty());
    const QLabel* status = window->DropStatus();
    ASSERT_TRUE(status->isVisible());
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("2 warnings: "))) << status->text().toStdString();
    const QString file = QString::fromStdString(SettingsPath());
    EXPECT_EQ(status->toolTip(),
              file + QStringLiteral(": [S] Type=gif is not a known value: jpeg is used\n") + file +
                  QStringLiteral(": [N] JpegQuality=500 is above 100: 100 is used"));
    EXPECT_EQ(Frame(*window, "S")->Model().Kind(), OutputKind::Jpeg);
    EXPECT_EQ(Frame(*window, "N")->Model().Quality(), 100);
}

// The copies' place written by hand and passed over is said the same way.
TEST_F(MainWindowTest, ACopiesPlaceThatCannotBeUsedIsSaidInTheStatusLine)
{
    locale = QLocale(QLocale::English, QLocale::UnitedStates);
    WriteSettings("[Copies]\r\nFolder=web\r\n\r\n");
    auto window = OpenWindow();
    const QLabel* status = window->DropStatus();
    ASSERT_TRUE(status->isVisible());
    EXPECT_EQ(status->toolTip(),
              QString::fromStdString(SettingsPath()) +
                  QStringLiteral(": [Copies] Folder=web is not a full path: the copies are "
                                 "written beside their pictures"));
}

TEST_F(MainWindowTest, TheCreditLineOpensTheHomePage)
{
    auto window = OpenWindow();
    Click(window->Label2(), Qt::RightButton);
    EXPECT_TRUE(opened.empty());
    Click(window->Label2(), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(ZORVIK_HOMEPAGE)});
    Click(window->Label1(), Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1u);
}

TEST(MainWindowCursor, TheWaitCursorShowsUntilTheDefaultIsAskedFor)
{
    ShowScreenCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ShowScreenCursor(crHourGlass);
    ShowScreenCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Whatever was set before, the default cursor clears it all.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    ShowScreenCursor(crHourGlass);
    ShowScreenCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
