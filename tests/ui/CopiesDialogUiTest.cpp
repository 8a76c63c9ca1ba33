// The copies' choice in the window: a small dialog from the context menu that
// refuses what cannot work and says why, the [Copies] settings section, and
// drops that follow the choice.
#include "MainWindowFixture.h"
#include "app/CopiesDialogUi.h"
#include "app/CopySettings.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

using namespace zorvik;
using namespace zorvik::test;

namespace {

// Two formats made here have the same size and differ at most in name and kind, which is what lets
// the cases below provoke or avoid equal file names.
OutputFormat On(const char* name, OutputKind kind = OutputKind::Jpeg)
{
    OutputFormat format;
    format.name = name;
    format.enabled = true;
    format.longSide = 640;
    format.shortSide = 480;
    format.kind = kind;
    return format;
}

}  // namespace

// Drives the dialog through its own widgets, without showing it: fill in the fields, click OK,
// then look at the result and the problem label.
TEST(CopiesDialog, RefusesWhatCannotWorkAndSaysWhy)
{
    struct Case {
        bool oneFolder;
        QString folder;
        QString name;
        std::vector<OutputFormat> formats;
        const char* says;  // empty: taken
    };
    // Two JPEG formats of one size with the pattern "{name}" would write the same file, so that is
    // refused. It is accepted when one of them is WebP, or when the pattern adds {format}. An
    // empty pattern is accepted too.
    const Case cases[] = {
        {false, {}, {}, {On("S"), On("N")}, ""},
        {true,
         QStringLiteral("/home/a/web"),
         QStringLiteral("{name}-{width}-{format}"),
         {On("S"), On("N")},
         ""},
        {true, {}, {}, {}, "Choose the folder of the copies."},
        {true, QStringLiteral("web"), {}, {}, "The folder of the copies must be a full path."},
        {false, {}, QStringLiteral("../{name}"), {}, "contains '/'"},
        {false, {}, QStringLiteral(".{name}"), {}, "begins with '.'"},
        {false, {}, QStringLiteral("{name}-{size}"), {}, "unknown field {size}"},
        {false,
         {},
         QStringLiteral("{name}"),
         {On("S"), On("N")},
         "gives formats S and N the same file names"},
        {false, {}, QStringLiteral("{name}"), {On("S"), On("N", OutputKind::Webp)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + c.folder.toStdString());
        // A fresh dialog for each case keeps the result and the message of the previous one from
        // leaking in.
        CopiesDialog dialog({}, c.formats);
        (c.oneFolder ? dialog.OneFolderButton() : dialog.BesideButton())->setChecked(true);
        dialog.FolderEdit()->setText(c.folder);
        dialog.NameEdit()->setText(c.name);
        dialog.Buttons()->button(QDialogButtonBox::Ok)->click();
        const std::string shown = dialog.ProblemLabel()->text().toStdString();
        if (*c.says == '\0') {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << shown;
            EXPECT_EQ(dialog.Choice().folder, c.oneFolder ? c.folder.toStdString() : "");
            EXPECT_EQ(dialog.Choice().pattern, c.name.toStdString());
        } else {
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            // Part of the message is enough, but it must name the cause, such as the unknown field
            // or the two formats that clash.
            EXPECT_NE(shown.find(c.says), std::string::npos) << shown;
        }
    }
}

TEST_F(MainWindowTest, TheCopiesChoiceIsKeptInItsOwnSectionAndDropsFollowIt)
{
    const std::string out = WorkPath("web");
    // N alone is switched on, so one copy is expected for the one picture.
    WriteSettings(FormatSettingsText({{"S", false, "160"}, {"N", true, "200"}, {"B", false, "1024"}}) +
                  "[Copies]\nFolder=" + out + "\nName={name}_{width}x{height}\n");
    MakeJpeg("Pics/2024/a.jpg", 320, 240);
    {
        auto window = OpenWindow();
        ASSERT_TRUE(Drop(*window, {WorkPath("Pics")}));
        EXPECT_TRUE(errors.empty());
        // The width 200 for a 320x240 picture gives the height 240 * 200 / 320 = 150. The path
        // below the dropped folder, "2024", is repeated under the chosen folder, but "Pics" itself
        // is not.
        EXPECT_TRUE(FileExists(out + "/2024/a_200x150.jpg"));
        // With a folder chosen, nothing may be written beside the original.
        EXPECT_FALSE(FolderExists(WorkPath("Pics/2024/Zorvik")));
    }
    // Closed without a change: the section is not written again.
    EXPECT_EQ(ReadCopyChoice(TMemIniFile(SettingsPath())).folder, out);
}

// Follows one option from reading settings without a [Copies] section, through a save that must
// change nothing, to a choice that is handed on and saved.
TEST(CopiesOption, WritesTheSectionOnlyOnceTheUserChoseAndHandsEachChoiceOn)
{
    TempDir dir;
    QWidget window;
    // Filled through the callback, which holds a reference to it, so it is declared before the
    // option and outlives it.
    std::vector<CopyChoice> applied;
    CopiesOption option(
        &window, [&](const CopyChoice& choice) { applied.push_back(choice); },
        [] { return std::vector<OutputFormat>{}; });
    TMemIniFile settings = SettingsWith(dir, "[N]\nWidth=640\n");
    option.Read(settings);
    // Reading hands a choice on even when the section is missing. The size is asserted because
    // back() on an empty vector is undefined.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_TRUE(applied.back().folder.empty());
    // Save() reports whether it wrote the section. Without a choice by the user it returns false
    // and adds nothing.
    EXPECT_FALSE(option.Save(settings));
    EXPECT_FALSE(settings.SectionExists(CopiesSection));
    // Stands for the user's choice: it must reach the callback at once, before any save, and it
    // makes the next Save() write both keys.
    option.Take({"/home/a/web", "{name}"});
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied.back().folder, "/home/a/web");
    EXPECT_TRUE(option.Save(settings));
    EXPECT_EQ(settings.ReadString(CopiesSection, "Folder", ""), "/home/a/web");
    EXPECT_EQ(settings.ReadString(CopiesSection, "Name", ""), "{name}");
}
