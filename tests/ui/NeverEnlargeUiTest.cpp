// Never enlarge in the window: the options dialog's check box opens on the
// panel's choice, in the panel's language, and sets the panel.
#include "TestSupport.h"
#include "app/FormatOptionsDialogUi.h"
#include "formats/ZorvikFrame.h"
#include "app/ZorvikFrameUi.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>

using namespace zorvik;

namespace {

// Takes one panel's choice both ways: from the model into a newly built dialog, and from a dialog
// confirmed with OK back into the model. A runner set on the panel plays the user, so triggering
// the options action needs nobody at the window.
TEST(NeverEnlargeUi, TheDialogsCheckBoxSetsThePanel)
{
    TZKFormatFrameUi frame("N");
    frame.Model().SetWidthText("640");
    frame.RefreshFromModel();
    {
        FormatOptionsDialog dialog(frame.Model());
        EXPECT_EQ(dialog.EnlargeBox()->text(), "Ne jamais agrandir");
        EXPECT_FALSE(dialog.EnlargeBox()->isChecked());
    }
    // The runner holds this variable by reference, so setting it to false further down makes the
    // second trigger clear the box with no new runner.
    bool checked = true;
    frame.SetOptionsRunner([&](FormatOptionsDialog& dialog) {
        dialog.EnlargeBox()->setChecked(checked);
        dialog.Buttons()->button(QDialogButtonBox::Ok)->click();
        return dialog.result() == QDialog::Accepted;
    });
    frame.OptionsAction()->trigger();
    EXPECT_EQ(frame.Model().EnlargeOption(), Enlarge::No);
    EXPECT_TRUE(frame.Model().Modified());
    {
        // A second dialog is built after the language change, and it has to show both the new
        // words and the choice just accepted.
        SetEnglishTexts(frame.Model());
        FormatOptionsDialog dialog(frame.Model());
        EXPECT_TRUE(dialog.EnlargeBox()->isChecked());
        EXPECT_EQ(dialog.EnlargeBox()->text(), "Never enlarge");
    }
    checked = false;
    frame.OptionsAction()->trigger();
    EXPECT_EQ(frame.Model().EnlargeOption(), Enlarge::Yes);
}

}  // namespace
