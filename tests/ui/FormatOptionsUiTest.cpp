// The output options in the window: reached from the panel's context menu,
// set in a small dialog, shown on the panel in a word.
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

// A runner that sets the dialog's fields as the user would and presses OK.
TZKFormatFrameUi::OptionsRunner Choose(const QString& kind, const QString& budget, bool* okEnabled = nullptr)
{
    // The lambda copies `kind` and `budget`, so they outlive this call. `okEnabled` is copied as a
    // pointer only: the bool it points to must still exist when the options action is triggered.
    return [=](FormatOptionsDialog& dialog) {
        dialog.KindBox()->setCurrentText(kind);
        dialog.BudgetEdit()->setText(budget);
        // Read once both fields are set, so the state answers to the new text, and before a click
        // can finish the dialog.
        const bool enabled = dialog.Buttons()->button(QDialogButtonBox::Ok)->isEnabled();
        if (okEnabled)
            *okEnabled = enabled;
        if (enabled)
            dialog.Buttons()->button(QDialogButtonBox::Ok)->click();
        // A dialog nobody finished reports Rejected, so a disabled OK makes the runner return
        // false, just as Cancel would.
        return dialog.result() == QDialog::Accepted;
    };
}

TEST(FormatOptionsUi, APanelWithoutOptionsLooksAsItAlwaysDid)
{
    TZKFormatFrameUi frame("N");
    // The frame is never shown here, so isVisible() would be false whatever the label's state;
    // isVisibleTo() asks whether it would show along with the frame.
    EXPECT_FALSE(frame.BudgetLabel()->isVisibleTo(&frame));
    EXPECT_EQ(frame.JpegQualityLabel()->text(), "Jpg :");
    EXPECT_EQ(frame.JpegQualityLabel()->geometry().width(), 27);
    // QRect::right() is left + width - 1, so + 1 gives the first pixel past the label and + 3 the
    // gap. With a width of 27 the label starts at 154: 154 + 27 + 3 = 184.
    EXPECT_EQ(frame.JpegQualityLabel()->geometry().right() + 1 + 3, 184);
    // Only a context-menu entry: nothing new is visible on the panel.
    EXPECT_EQ(frame.Panel()->contextMenuPolicy(), Qt::ActionsContextMenu);
    // Under ActionsContextMenu, Qt builds the menu from the widget's own actions, so the entry has
    // to be in the panel's list.
    EXPECT_TRUE(frame.Panel()->actions().contains(frame.OptionsAction()));
    EXPECT_EQ(frame.OptionsAction()->text(), QString::fromUtf8("Options de sortie…"));
}

TEST(FormatOptionsUi, TheDialogSetsTheOptionsAndThePanelShowsThem)
{
    TZKFormatFrameUi frame("N");
    frame.SetOptionsRunner(Choose("WebP", "60k"));
    frame.OptionsAction()->trigger();
    EXPECT_EQ(frame.Model().Kind(), OutputKind::Webp);
    // k counts 1024 bytes: 60 * 1024 = 61440.
    EXPECT_EQ(frame.Model().MaxBytes(), 61440);
    EXPECT_TRUE(frame.Model().Modified());
    EXPECT_EQ(frame.JpegQualityLabel()->text(), "WebP :");
    // Still 3 pixels left of the edit, wide enough for its text.
    EXPECT_EQ(frame.JpegQualityLabel()->geometry().right() + 1 + 3, 184);
    // Measured with the label's own font, so the check holds whatever font the machine has. The
    // right edge is fixed above, so a wider text has to grow to the left.
    EXPECT_GE(frame.JpegQualityLabel()->width(),
              frame.JpegQualityLabel()->fontMetrics().horizontalAdvance("WebP :"));
    EXPECT_TRUE(frame.BudgetLabel()->isVisibleTo(&frame));
    EXPECT_EQ(frame.BudgetLabel()->text(), QString::fromUtf8("≤ 60 KB"));

    // Same frame as before: an empty budget is accepted and takes away the 60k set by the first
    // run.
    frame.SetOptionsRunner(Choose("AVIF", ""));
    frame.OptionsAction()->trigger();
    EXPECT_EQ(frame.JpegQualityLabel()->text(), "AVIF :");
    EXPECT_FALSE(frame.BudgetLabel()->isVisibleTo(&frame));

    // The keys reach the settings file.
    test::TempDir dir;
    TMemIniFile settings(dir.Path("z.ini"));
    SaveFormatSettings(frame.Model(), settings);
    EXPECT_EQ(settings.ReadString("N", "Type", ""), "avif");
    // Without a budget the key is left out altogether; an empty value would fail here.
    EXPECT_FALSE(settings.ValueExists("N", "MaxSize"));
}

// The size as the panel itself writes it ("≤ 60 KB"), in any case, with or
// without the blank and the B.
TEST(FormatOptionsUi, TheBudgetFieldTakesTheSizeAsThePanelWritesIt)
{
    for (const char* typed : {"60 KB", "60KB", "60 kb", "60kb", "60k"}) {
        TZKFormatFrameUi frame("B");
        bool okEnabled = false;
        frame.SetOptionsRunner(Choose("WebP", typed, &okEnabled));
        frame.OptionsAction()->trigger();
        EXPECT_TRUE(okEnabled) << typed;
        EXPECT_EQ(frame.Model().MaxBytes(), 61440) << typed;
    }
}

TEST(FormatOptionsUi, TheBudgetFieldRefusesWhatIsNoSize)
{
    for (const char* bad : {"0", "-5k", "60 k b", "abc", "2g"}) {
        TZKFormatFrameUi frame("B");
        bool okEnabled = true;
        frame.SetOptionsRunner(Choose("WebP", bad, &okEnabled));
        frame.OptionsAction()->trigger();
        EXPECT_FALSE(okEnabled) << bad;
        // Nothing was applied, not even the kind.
        EXPECT_EQ(frame.Model().Kind(), OutputKind::Jpeg) << bad;
        EXPECT_EQ(frame.Model().MaxSizeText(), "") << bad;
        EXPECT_FALSE(frame.Model().Modified()) << bad;
    }
}

TEST(FormatOptionsUi, CancelChangesNothing)
{
    TZKFormatFrameUi frame("S");
    frame.SetOptionsRunner([](FormatOptionsDialog& dialog) {
        dialog.KindBox()->setCurrentText("AVIF");
        dialog.Buttons()->button(QDialogButtonBox::Cancel)->click();
        // False after Cancel, which is what keeps the AVIF picked above out of the model.
        return dialog.result() == QDialog::Accepted;
    });
    frame.OptionsAction()->trigger();
    EXPECT_EQ(frame.Model().Kind(), OutputKind::Jpeg);
    EXPECT_FALSE(frame.Model().Modified());
}

TEST(FormatOptionsUi, TheDialogOpensOnTheCurrentOptionsInThePanelsLanguage)
{
    TZKFormatFrameUi frame("N");
    SetEnglishTexts(frame.Model());
    frame.Model().SetOutputKind(OutputKind::Avif);
    frame.Model().SetMaxSizeText("2m");
    frame.RefreshFromModel();
    EXPECT_EQ(frame.OptionsAction()->text(), "Output options…");
    EXPECT_EQ(frame.BudgetLabel()->text(), QString::fromUtf8("≤ 2 MB"));
    FormatOptionsDialog dialog(frame.Model());
    EXPECT_EQ(dialog.windowTitle(), "Options of format N");
    // Wide enough that the desktop need not cut its title.
    EXPECT_GE(dialog.minimumWidth(),
              dialog.fontMetrics().horizontalAdvance(dialog.windowTitle() + " — Zorvik"));
    EXPECT_EQ(dialog.KindBox()->currentText(), "AVIF");
    EXPECT_EQ(dialog.BudgetEdit()->text(), "2m");
    EXPECT_EQ(dialog.Kind(), OutputKind::Avif);
    EXPECT_TRUE(dialog.Acceptable());
}

}  // namespace
