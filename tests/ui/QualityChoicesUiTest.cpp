// The quality choices in the window: "auto" typed in the quality field and
// shown beside it, JPEG's coding and the budget's floor in the options'
// dialog, kept in the settings file.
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

// Covers the quality settings from both ends: the options dialog, driven directly or through a
// runner that plays the user, and the panel's own quality field. Accepted choices are followed
// from the dialog into the panel's model, then into the ini object and into a second dialog.
// Values the dialog must refuse are checked on its OK button, and the field's on its tint and the
// label beside it.
TEST(QualityChoicesUi, TheDialogOpensOnBaselineWithoutAFloor)
{
    TZKFormatFrameUi frame("N");
    FormatOptionsDialog dialog(frame.Model());
    EXPECT_EQ(dialog.JpegCodingBox()->currentText(), "de base");
    EXPECT_EQ(dialog.JpegCodingBox()->count(), 2);
    EXPECT_EQ(dialog.MinQualityEdit()->text(), "");
    EXPECT_TRUE(dialog.Acceptable());
}

TEST(QualityChoicesUi, TheDialogSetsTheCodingAndTheFloorAndTheFileKeepsThem)
{
    TZKFormatFrameUi frame("N");
    frame.Model().SetWidthText("640");
    frame.RefreshFromModel();
    frame.SetOptionsRunner([](FormatOptionsDialog& dialog) {
        dialog.JpegCodingBox()->setCurrentText("progressif");
        // The blanks are deliberate: the floor has to arrive as the number 35, and be saved and
        // shown again as "35" without them.
        dialog.MinQualityEdit()->setText(" 35 ");
        dialog.Buttons()->button(QDialogButtonBox::Ok)->click();
        return dialog.result() == QDialog::Accepted;
    });
    frame.OptionsAction()->trigger();
    EXPECT_EQ(frame.Model().JpegCodingOption(), JpegCoding::Progressive);
    EXPECT_EQ(frame.Model().MinQuality(), 35);
    EXPECT_TRUE(frame.Model().Modified());

    test::TempDir dir;
    TMemIniFile settings(dir.Path("z.ini"));
    SaveFormatSettings(frame.Model(), settings);
    // Read from the same object that was just written, so this checks the section, keys and words,
    // not a reload from disk. The coding is saved as "progressive" although the French dialog
    // calls it "progressif".
    EXPECT_EQ(settings.ReadString("N", "Jpeg", ""), "progressive");
    EXPECT_EQ(settings.ReadString("N", "MinQuality", ""), "35");

    FormatOptionsDialog again(frame.Model());
    EXPECT_EQ(again.JpegCodingChoice(), JpegCoding::Progressive);
    EXPECT_EQ(again.MinQualityText(), "35");
}

TEST(QualityChoicesUi, AFloorThatIsNoQualityCannotBeConfirmed)
{
    TZKFormatFrameUi frame("S");
    FormatOptionsDialog dialog(frame.Model());
    QPushButton* ok = dialog.Buttons()->button(QDialogButtonBox::Ok);
    // 0 and 101 lie just outside the accepted range, whose upper end 100 is tried below. "auto" is
    // a word the panel's quality field takes, but it is no floor.
    for (const char* bad : {"0", "101", "auto", "-3"}) {
        dialog.MinQualityEdit()->setText(bad);
        EXPECT_FALSE(dialog.Acceptable()) << bad;
        EXPECT_FALSE(ok->isEnabled()) << bad;
    }
    dialog.MinQualityEdit()->setText("100");
    EXPECT_TRUE(ok->isEnabled());
}

TEST(QualityChoicesUi, AutoTypedInTheQualityFieldIsTakenAndShown)
{
    TZKFormatFrameUi frame("B");
    frame.Model().SetTitleChecked(true);
    frame.Model().SetWidthText("1024");
    frame.RefreshFromModel();
    frame.JpegQualityEdit()->setText("auto:high");
    // QLineEdit sends textEdited only for a user's typing, not for setText, so the test emits it
    // by hand to have the panel take the new text.
    emit frame.JpegQualityEdit()->textEdited("auto:high");
    EXPECT_EQ(frame.Model().QualityAim(), LookAim::High);
    // The panel is never shown here, so isVisible would be false whatever the label's state;
    // isVisibleTo asks whether it would show along with the panel.
    EXPECT_TRUE(frame.BudgetLabel()->isVisibleTo(&frame));
    EXPECT_EQ(frame.BudgetLabel()->text(), QString::fromUtf8("≥ 85"));
    // Not tinted as a quality out of range, as a word it does not know is.
    const QColor tint(255, 214, 214);
    EXPECT_NE(frame.JpegQualityEdit()->palette().color(QPalette::Base), tint);
    frame.JpegQualityEdit()->setText("auto:max");
    emit frame.JpegQualityEdit()->textEdited("auto:max");
    EXPECT_EQ(frame.JpegQualityEdit()->palette().color(QPalette::Base), tint);
    // A plain number after the automatic choice has to turn the aim off and take the label away
    // again.
    frame.JpegQualityEdit()->setText("80");
    emit frame.JpegQualityEdit()->textEdited("80");
    EXPECT_EQ(frame.Model().QualityAim(), LookAim::Off);
    EXPECT_FALSE(frame.BudgetLabel()->isVisibleTo(&frame));
}

}  // namespace
