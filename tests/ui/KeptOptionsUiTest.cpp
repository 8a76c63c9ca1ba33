// The options dialog's choices of what the copies keep: two boxes beside
// "Keep:" and the JPEG comment's box, opened on the panel's values and
// applied to it when confirmed.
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

TEST(KeptOptionsUi, TheBoxesShowAndSetTheChoice)
{
    const struct {
        bool rights, date, comment;
        KeepMetadata keep;
    } cases[] = {
        {false, false, true, KeepMetadata::None},
        {true, false, true, KeepMetadata::Rights},
        {false, true, false, KeepMetadata::Date},
        {true, true, false, KeepMetadata::RightsAndDate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(KeepName(c.keep)));
        TZKFormatFrameUi frame("N");
        frame.Model().ClearModified();
        frame.SetOptionsRunner([&](FormatOptionsDialog& dialog) {
            // Opened on the defaults: nothing kept, the comment written.
            EXPECT_FALSE(dialog.KeepRightsBox()->isChecked());
            EXPECT_FALSE(dialog.KeepDateBox()->isChecked());
            EXPECT_TRUE(dialog.CommentBox()->isChecked());
            dialog.KeepRightsBox()->setChecked(c.rights);
            dialog.KeepDateBox()->setChecked(c.date);
            dialog.CommentBox()->setChecked(c.comment);
            dialog.Buttons()->button(QDialogButtonBox::Ok)->click();
            return dialog.result() == QDialog::Accepted;
        });
        frame.OptionsAction()->trigger();
        EXPECT_EQ(frame.Model().KeepOption(), c.keep);
        EXPECT_EQ(frame.Model().CommentOption(), c.comment);
        EXPECT_EQ(frame.Model().Modified(), c.keep != KeepMetadata::None || !c.comment);

        // Opened again, the dialog shows what the panel holds.
        FormatOptionsDialog again(frame.Model());
        EXPECT_EQ(again.KeepRightsBox()->isChecked(), c.rights);
        EXPECT_EQ(again.KeepDateBox()->isChecked(), c.date);
        EXPECT_EQ(again.CommentBox()->isChecked(), c.comment);
        EXPECT_EQ(again.KeepChoice(), c.keep);
    }
}

TEST(KeptOptionsUi, TheBoxesAreInTheDesignsFrench)
{
    const TZKFormatFrameUi frame("B");
    const FormatOptionsDialog dialog(frame.Model());
    EXPECT_EQ(dialog.KeepRightsBox()->text(), QString::fromUtf8("copyright et auteur"));
    EXPECT_EQ(dialog.KeepDateBox()->text(), QString::fromUtf8("date de prise de vue"));
    EXPECT_EQ(dialog.CommentBox()->text(), QString::fromUtf8("Commentaire JPEG au nom du programme"));
}
