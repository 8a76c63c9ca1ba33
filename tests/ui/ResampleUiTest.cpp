// The resampler in the window: chosen in the output options' dialog
// ("Resampling: as designed / fine"), in the panel's language, shown on the
// panel in a word, kept in the settings file.
#include "TestSupport.h"
#include "app/FormatOptionsDialogUi.h"
#include "formats/ZorvikFrame.h"
#include "app/ZorvikFrameUi.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

using namespace zorvik;

namespace {

// Stands in for the user in the options dialog: the runner built here picks a resampler by its
// displayed text, presses OK and reports whether the dialog was accepted. The tests look at the
// dialog's wording and starting choice in both languages, then send a choice through the panel
// into its model, its label and the ini object.
TZKFormatFrameUi::OptionsRunner ChooseResample(const QString& resample)
{
    // Captures by value because the runner is kept by the panel and called later, when the QString
    // made from the caller's literal is already gone.
    return [=](FormatOptionsDialog& dialog) {
        dialog.ResampleBox()->setCurrentText(resample);
        dialog.Buttons()->button(QDialogButtonBox::Ok)->click();
        return dialog.result() == QDialog::Accepted;
    };
}

// The label of the dialog's row that holds `field`.
QString RowLabel(const FormatOptionsDialog& dialog, QWidget* field)
{
    auto* form = dialog.findChild<QFormLayout*>();
    // With no form layout, or no QLabel for the field, the result is an empty string, so a
    // comparison fails instead of a null pointer being followed.
    auto* label = form ? qobject_cast<QLabel*>(form->labelForField(field)) : nullptr;
    return label ? label->text() : QString();
}

TEST(ResampleUi, TheDialogOffersBothAndOpensOnTheDesigns)
{
    TZKFormatFrameUi frame("N");
    FormatOptionsDialog dialog(frame.Model());
    ASSERT_EQ(dialog.ResampleBox()->count(), 2);
    EXPECT_EQ(dialog.ResampleBox()->currentText(), "d'origine");
    EXPECT_EQ(dialog.ResampleBox()->itemText(1), "fin");
    EXPECT_EQ(RowLabel(dialog, dialog.ResampleBox()), QString::fromUtf8("Rééchantillonnage :"));
    EXPECT_EQ(dialog.ResampleChoice(), Resampling::AsDesigned);

    SetEnglishTexts(frame.Model());
    frame.Model().SetResample(Resampling::Fine);
    // Built after both changes to the model, so it has to open on the second item, "fine", and in
    // English.
    FormatOptionsDialog english(frame.Model());
    EXPECT_EQ(english.ResampleBox()->currentText(), "fine");
    EXPECT_EQ(english.ResampleBox()->itemText(0), "as designed");
    EXPECT_EQ(RowLabel(english, english.ResampleBox()), "Resampling:");
    EXPECT_EQ(english.ResampleChoice(), Resampling::Fine);
}

TEST(ResampleUi, TheDialogSetsItAndTheSettingsKeepIt)
{
    TZKFormatFrameUi frame("B");
    frame.Model().SetWidthText("1024");
    frame.RefreshFromModel();
    // The word must be the one the dialog displays, here the French "fin"; the settings below hold
    // "fine".
    frame.SetOptionsRunner(ChooseResample("fin"));
    frame.OptionsAction()->trigger();
    EXPECT_EQ(frame.Model().ResampleOption(), Resampling::Fine);
    // The choice must also reach the format the model hands out, not just the option it reports.
    EXPECT_EQ(frame.Model().Format().resample, Resampling::Fine);
    EXPECT_TRUE(frame.Model().Modified());
    // The panel says it in a word.
    EXPECT_TRUE(frame.FramingLabel()->isVisibleTo(&frame));
    EXPECT_EQ(frame.FramingLabel()->text(), "fin");

    test::TempDir dir;
    TMemIniFile settings(dir.Path("z.ini"));
    SaveFormatSettings(frame.Model(), settings);
    EXPECT_EQ(settings.ReadString("B", "Resample", ""), "fine");

    // The earlier runner keeps its own copy of "fin", so going back to the design's resampler
    // takes a new one. The label then has to disappear, as it showed nothing but that word.
    frame.SetOptionsRunner(ChooseResample("d'origine"));
    frame.OptionsAction()->trigger();
    EXPECT_EQ(frame.Model().ResampleOption(), Resampling::AsDesigned);
    EXPECT_FALSE(frame.FramingLabel()->isVisibleTo(&frame));
}

}  // namespace
