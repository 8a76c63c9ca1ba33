// The framing and finish in the window: set in the output options' dialog,
// shown on the panel (the Height label and value, a word for the cut and the
// sharpening), and kept in the settings file.
#include "TestSupport.h"
#include "app/FormatOptionsDialogUi.h"
#include "formats/ZorvikFrame.h"
#include "app/ZorvikFrameUi.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace zorvik;

namespace {

// Stands in for the user at the dialog: picks one entry in each box by its visible text, then
// presses OK. The texts must be those of the dialog's language; in a box that isn't editable, a
// text matching no entry leaves the choice as it was.
TZKFormatFrameUi::OptionsRunner Choose(const QString& shape, const QString& cut, const QString& sharpening)
{
    // Captures by value, because the runner is called only when the options action is triggered,
    // after the strings passed in may be gone.
    return [=](FormatOptionsDialog& dialog) {
        dialog.ShapeBox()->setCurrentText(shape);
        dialog.CutBox()->setCurrentText(cut);
        dialog.SharpeningBox()->setCurrentText(sharpening);
        // click() runs the connected slots before it returns, so the result can be read on the
        // next line without an event loop.
        dialog.Buttons()->button(QDialogButtonBox::Ok)->click();
        return dialog.result() == QDialog::Accepted;
    };
}

TEST(FramingUi, ThePanelWithoutThemLooksAsItAlwaysDid)
{
    TZKFormatFrameUi frame("N");
    // The frame is never shown, so isVisible() would be false whatever the label's state;
    // isVisibleTo() tells whether it would appear along with the frame.
    EXPECT_FALSE(frame.FramingLabel()->isVisibleTo(&frame));
    EXPECT_EQ(frame.LabelHeightLabel()->text(), "Hauteur (4x3) :");
    FormatOptionsDialog dialog(frame.Model());
    EXPECT_EQ(dialog.ShapeBox()->currentText(), "4:3");
    EXPECT_EQ(dialog.CutBox()->currentText(), QString::fromUtf8("en haut à gauche"));
    EXPECT_EQ(dialog.SharpeningBox()->currentText(), "aucune");
    EXPECT_EQ(dialog.ShapeBox()->count(), 5);
}

TEST(FramingUi, TheDialogSetsThemAndThePanelShowsThem)
{
    TZKFormatFrameUi frame("N");
    frame.Model().SetWidthText("640");
    // The width was set on the model, so the widgets are brought up to date from it before the
    // dialog runs.
    frame.RefreshFromModel();
    frame.SetOptionsRunner(Choose("1:1", "attention", QString::fromUtf8("légère")));
    frame.OptionsAction()->trigger();
    EXPECT_EQ(frame.Model().ShapeOption(), Shape::Square);
    EXPECT_EQ(frame.Model().CutOption(), Cut::Attention);
    EXPECT_EQ(frame.Model().SharpeningOption(), Sharpening::Light);
    EXPECT_TRUE(frame.Model().Modified());
    EXPECT_EQ(frame.LabelHeightLabel()->text(), "Hauteur (1x1) :");
    // A square is as high as it is wide: 640 gives 640, where 4:3 would give 480.
    EXPECT_EQ(frame.HeightLabel()->text(), "640");
    EXPECT_TRUE(frame.FramingLabel()->isVisibleTo(&frame));
    EXPECT_EQ(frame.FramingLabel()->text(), QString::fromUtf8("attention, légère"));

    // Shape stays off its 4:3 default while cut and sharpening return to theirs: the label depends
    // on those two alone.
    frame.SetOptionsRunner(Choose("comme l'image", "en haut à gauche", "aucune"));
    frame.OptionsAction()->trigger();
    EXPECT_EQ(frame.LabelHeightLabel()->text(), "Hauteur :");
    EXPECT_EQ(frame.HeightLabel()->text(), "auto");
    EXPECT_FALSE(frame.FramingLabel()->isVisibleTo(&frame));

    test::TempDir dir;
    TMemIniFile settings(dir.Path("z.ini"));
    SaveFormatSettings(frame.Model(), settings);
    EXPECT_EQ(settings.ReadString("N", "Shape", ""), "picture");
    // A cut or sharpening at its default leaves no key in the section, while the changed shape is
    // written.
    EXPECT_FALSE(settings.ValueExists("N", "Cut"));
    EXPECT_FALSE(settings.ValueExists("N", "Sharpen"));
}

TEST(FramingUi, TheDialogOpensOnTheCurrentChoicesInThePanelsLanguage)
{
    TZKFormatFrameUi frame("B");
    SetEnglishTexts(frame.Model());
    frame.Model().SetShape(Shape::Ratio16x9);
    frame.Model().SetCut(Cut::Centre);
    frame.Model().SetSharpening(Sharpening::Strong);
    frame.RefreshFromModel();
    EXPECT_EQ(frame.LabelHeightLabel()->text(), "Height (16x9):");
    EXPECT_EQ(frame.FramingLabel()->text(), "centre, strong");
    FormatOptionsDialog dialog(frame.Model());
    EXPECT_EQ(dialog.ShapeBox()->currentText(), "16:9");
    EXPECT_EQ(dialog.CutBox()->currentText(), "centre");
    EXPECT_EQ(dialog.SharpeningBox()->currentText(), "strong");
    // The choices are also read as enum values, which ties each translated entry to its meaning
    // and not just to its text.
    EXPECT_EQ(dialog.ShapeChoice(), Shape::Ratio16x9);
    EXPECT_EQ(dialog.CutChoice(), Cut::Centre);
    EXPECT_EQ(dialog.SharpeningChoice(), Sharpening::Strong);
}

}  // namespace
