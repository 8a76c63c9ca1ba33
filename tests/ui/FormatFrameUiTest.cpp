/*
 * Exercises one format panel on its own, without the main window around it. Input goes in as key
 * events, button clicks or direct changes to the model, and the checks then read both the widgets
 * and the model behind them. Typing and clicking reach the model by themselves, while values
 * loaded or set straight into the model are shown by a call to RefreshFromModel before the widgets
 * are read. Each test builds its own frames, so no ticks, texts or Modified flag carry over from
 * one test to the next.
 */
#include "TestSupport.h"
#include "formats/ZorvikFrame.h"
#include "app/ZorvikFrameUi.h"
#include "platform/Colors.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <optional>

using namespace zorvik;

namespace {

// Types text into an edit as key presses, the way the user does.
void Type(QLineEdit* edit, const QString& text)
{
    // The text goes in at the cursor or over the selection, so a caller that wants to replace a
    // field's text selects it first. An empty text sends no key at all and leaves the field as it
    // was.
    edit->setFocus();
    for (const QChar c : text) {
        // The line edit inserts the event's text, so key code 0 is enough, even for letters such
        // as é. One event per character means the model also sees the steps between: "150" passes
        // through "1" and "15".
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        // sendEvent delivers before it returns, so callers can check the model right after typing
        // without running an event loop.
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

// Selects the whole text and erases it with one key press.
void Erase(QLineEdit* edit)
{
    edit->selectAll();
    // Backspace carries no text and is recognised by its key code; with everything selected, one
    // press empties the field.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
}

// The next widget that the Tab key reaches after `widget`.
QWidget* NextTabStop(QWidget* widget)
{
    QWidget* next = widget->nextInFocusChain();
    // The focus chain is a ring, so the walk ends at the latest where it began, and a widget with
    // no other tab stop gets itself back. TabFocus is tested as a bit because StrongFocus and
    // WheelFocus contain it too.
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

// Whether a button's icon and caption fit between its frame's sides.
bool ShowsItsWholeCaption(const QPushButton* button)
{
    QStyleOptionButton option;
    // Takes over the button's rectangle, state and font metrics, from which the style works out
    // the room inside the frame.
    option.initFrom(button);
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return contents.width() >=
           button->iconSize().width() + button->fontMetrics().horizontalAdvance(button->text());
}

TEST(FormatFrameUi, ShowsTheStoredDesign)
{
    TZKFormatFrameUi frame("N");
    // The stored design's sizes, before ApplyMainWindowLayout: edits are 21 pixels high here and
    // 22 after it.
    EXPECT_EQ(frame.size(), QSize(254, 145));
    EXPECT_EQ(frame.Panel()->geometry(), QRect(8, 8, 241, 129));
    EXPECT_EQ(frame.TitleCheckBox()->geometry(), QRect(0, 0, 145, 17));
    EXPECT_EQ(frame.TitleCheckBox()->text(), QString::fromUtf8("créer Normale (-N)"));
    EXPECT_FALSE(frame.TitleCheckBox()->isChecked());
    EXPECT_EQ(frame.CornersCheckBox()->geometry(), QRect(24, 24, 97, 17));
    // Where the design puts it, at least as wide, and wide enough for its
    // swatch and its whole caption.
    EXPECT_EQ(frame.ColorButton()->pos(), QPoint(84, 23));
    // Height is exact, but width is only a lower bound, since the room the caption needs depends
    // on the font at hand.
    EXPECT_EQ(frame.ColorButton()->height(), 19);
    EXPECT_GE(frame.ColorButton()->width(), 45);
    EXPECT_TRUE(ShowsItsWholeCaption(frame.ColorButton()));
    EXPECT_EQ(frame.ColorButton()->text(), "Couleur");
    EXPECT_EQ(frame.ColorButton()->toolTip(), "Choix de la couleur des coins");
    EXPECT_EQ(frame.WidthEdit()->geometry(), QRect(24, 64, 105, 21));
    EXPECT_EQ(frame.WidthLabel()->text(), "Largeur :");
    // Above the edit, 3 pixels away.
    EXPECT_EQ(frame.WidthLabel()->geometry().bottom() + 1 + 3, 64);
    EXPECT_EQ(frame.WidthLabel()->x(), 24);
    EXPECT_EQ(frame.CopyrightEdit()->geometry(), QRect(24, 96, 105, 21));
    EXPECT_EQ(frame.CopyrightLabel()->text(), QString::fromUtf8("©"));
    // QRect::right() is the last column inside the rectangle, hence the + 1, and 3 is the gap. The
    // label must end at column 20 for the edit to start at 24; in the same way the quality label
    // ends at 180 for its edit at 184.
    EXPECT_EQ(frame.CopyrightLabel()->geometry().right() + 1 + 3, 24);
    EXPECT_EQ(frame.JpegQualityEdit()->geometry(), QRect(184, 96, 49, 21));
    EXPECT_EQ(frame.JpegQualityLabel()->text(), "Jpg :");
    EXPECT_EQ(frame.JpegQualityLabel()->geometry().right() + 1 + 3, 184);
    EXPECT_TRUE(
        frame.JpegQualityEdit()->toolTip().startsWith(QString::fromUtf8("Qualité de compression JPG")));
    EXPECT_EQ(frame.CopyrightEdit()->toolTip(), QString::fromUtf8("Mettez un texte à rajouter"));
    EXPECT_EQ(frame.LabelHeightLabel()->geometry(), QRect(144, 48, 70, 13));
    EXPECT_EQ(frame.HeightLabel()->geometry(), QRect(144, 66, 81, 14));
    EXPECT_TRUE(frame.HeightLabel()->font().bold());
    EXPECT_EQ(frame.HeightLabel()->font().pixelSize(), 11);
    EXPECT_EQ(frame.HeightLabel()->text(), "");
    // Tab order: Title, Corners, ColorBtn, Width, Copyright, JpegQuality.
    EXPECT_EQ(NextTabStop(frame.TitleCheckBox()), frame.CornersCheckBox());
    EXPECT_EQ(NextTabStop(frame.CornersCheckBox()), frame.ColorButton());
    EXPECT_EQ(NextTabStop(frame.ColorButton()), frame.WidthEdit());
    EXPECT_EQ(NextTabStop(frame.WidthEdit()), frame.CopyrightEdit());
    EXPECT_EQ(NextTabStop(frame.CopyrightEdit()), frame.JpegQualityEdit());

    TZKFormatFrameUi small("S");
    // S starts with its corners ticked, unlike N in the click test below. Setting up that state
    // must not count as a change by the user.
    EXPECT_TRUE(small.CornersCheckBox()->isChecked());
    EXPECT_FALSE(small.Model().Modified());
}

TEST(FormatFrameUi, MainWindowLayoutPerInstance)
{
    struct Case {
        const char* name;
        QRect geometry;
        // Whether the height label turns to Tahoma at 12 pixels; if not, it keeps the design's 11
        // pixels and another family.
        bool tahomaHeight;
    };
    // The tops are 144 apart, so a frame 145 high reaches one pixel into the next. N is 153 high
    // and ends at 224 + 153 = 377, 9 pixels past the top of B.
    const Case cases[] = {
        {"S", QRect(8, 80, 254, 145), true},
        {"N", QRect(8, 224, 254, 153), true},
        {"B", QRect(8, 368, 254, 145), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZKFormatFrameUi frame(c.name);
        frame.ApplyMainWindowLayout();
        EXPECT_EQ(frame.geometry(), c.geometry);
        EXPECT_EQ(frame.WidthEdit()->geometry(), QRect(24, 64, 105, 22));
        EXPECT_EQ(frame.CopyrightEdit()->geometry(), QRect(24, 96, 105, 22));
        EXPECT_EQ(frame.JpegQualityEdit()->geometry(), QRect(184, 96, 49, 22));
        EXPECT_EQ(frame.WidthLabel()->size(), QSize(49, 14));
        EXPECT_EQ(frame.CopyrightLabel()->size(), QSize(11, 14));
        EXPECT_EQ(frame.JpegQualityLabel()->size(), QSize(27, 14));
        // The label is now 14 high, so its top is the edit's top less that height and the gap: 64
        // - 14 - 3 = 47.
        EXPECT_EQ(frame.WidthLabel()->pos(), QPoint(24, 64 - 14 - 3));
        EXPECT_EQ(frame.LabelHeightLabel()->geometry(), QRect(144, 48, 86, 14));
        const QFont heightFont = frame.HeightLabel()->font();
        EXPECT_TRUE(heightFont.bold());
        EXPECT_EQ(heightFont.pixelSize(), c.tahomaHeight ? 12 : 11);
        // family() gives the name asked for, not the font found, so this holds on systems without
        // Tahoma as well. Comparing two booleans also checks that B does not ask for it.
        EXPECT_EQ(heightFont.family() == "Tahoma", c.tahomaHeight);
    }
}

TEST(FormatFrameUi, TypingUpdatesTheModelAndTheHeight)
{
    TZKFormatFrameUi frame("S");
    Type(frame.WidthEdit(), "640");
    EXPECT_EQ(frame.Model().Width().Text, "640");
    EXPECT_EQ(frame.Model().LongSide(), 640);
    // The short side is three quarters of the width: 640 * 3 / 4 = 480.
    EXPECT_EQ(frame.HeightLabel()->text(), "480");
    EXPECT_TRUE(frame.Model().Modified());

    // Erasing the width leaves the last short side shown.
    Erase(frame.WidthEdit());
    EXPECT_EQ(frame.WidthEdit()->text(), "");
    // -1 stands for a width that gives no number, whether the field is empty or holds letters.
    EXPECT_EQ(frame.Model().LongSide(), -1);
    EXPECT_EQ(frame.HeightLabel()->text(), "480");

    Type(frame.JpegQualityEdit(), "150");
    // The cap at 100 applies to the value the model gives out; the field keeps the typed 150.
    EXPECT_EQ(frame.Model().Quality(), 100);
    EXPECT_EQ(frame.JpegQualityEdit()->text(), "150");
    Type(frame.CopyrightEdit(), QString::fromUtf8("Zoé"));
    EXPECT_EQ(frame.Model().Caption(), "Zoé");
}

TEST(FormatFrameUi, InvalidTypingLeavesModifiedClear)
{
    TZKFormatFrameUi frame("B");
    Type(frame.WidthEdit(), "x");
    // Neither "-" nor "-5" on the way may set Modified. There is a cap above but none below: the
    // model reports -5 as it is.
    Type(frame.JpegQualityEdit(), "-5");
    EXPECT_EQ(frame.Model().LongSide(), -1);
    EXPECT_EQ(frame.Model().Quality(), -5);
    EXPECT_FALSE(frame.Model().Modified());
}

TEST(FormatFrameUi, ClicksReachTheModel)
{
    TZKFormatFrameUi frame("N");
    frame.TitleCheckBox()->click();
    EXPECT_TRUE(frame.Model().Enabled());
    EXPECT_TRUE(frame.Model().Modified());

    // A fresh frame for each click, because Modified must be clear beforehand to show that this
    // click set it.
    TZKFormatFrameUi corners("N");
    corners.CornersCheckBox()->click();
    EXPECT_TRUE(corners.Model().CornersOn());
    EXPECT_TRUE(corners.Model().Modified());

    TZKFormatFrameUi colour("N");
    // Empty until the chooser runs, so the comparison with clWhite below also proves that the
    // click called it, with the current colour.
    std::optional<TColor> offered;
    colour.SetColorChooser([&](TColor current) -> std::optional<TColor> {
        offered = current;
        return clNavy;
    });
    colour.ColorButton()->click();
    EXPECT_EQ(offered, clWhite);
    EXPECT_EQ(colour.Model().CornerColor(), clNavy);
    EXPECT_EQ(colour.ColorButton()->text(), "Navy");
    EXPECT_TRUE(colour.Model().Modified());

    TZKFormatFrameUi cancelled("N");
    // nullopt means the choice was cancelled: colour, caption and Modified stay as they were.
    cancelled.SetColorChooser([](TColor) -> std::optional<TColor> { return std::nullopt; });
    cancelled.ColorButton()->click();
    EXPECT_EQ(cancelled.ColorButton()->text(), "Couleur");
    EXPECT_FALSE(cancelled.Model().Modified());
}

TEST(FormatFrameUi, RefreshAfterALoadShowsValuesWithoutModified)
{
    test::TempDir dir;
    const std::string path = dir.Path("settings.ini");
    test::WriteFile(path,
                    "[S]\nEnabled=1\nCorners=0\nWidth=1001\nJpegQuality=85\nCopyright=Me\nColor=$00C08040\n");
    TZKFormatFrameUi frame("S");
    SetEnglishTexts(frame.Model());
    LoadFormatSettings(frame.Model(), TMemIniFile(path));
    // The load changes only the model, so the widgets are read after this call. It fills them
    // without setting Modified, as the last check shows.
    frame.RefreshFromModel();
    EXPECT_TRUE(frame.TitleCheckBox()->isChecked());
    // S starts with this ticked, so the cleared box shows that Corners=0 was really read.
    EXPECT_FALSE(frame.CornersCheckBox()->isChecked());
    EXPECT_EQ(frame.WidthEdit()->text(), "1001");
    // 1001 * 3 / 4 is 750.75, and the fraction is dropped.
    EXPECT_EQ(frame.HeightLabel()->text(), "750");
    EXPECT_EQ(frame.JpegQualityEdit()->text(), "85");
    EXPECT_EQ(frame.CopyrightEdit()->text(), "Me");
    // A colour shown without a name appears as a 0 and its six hex digits, so $00C08040 reads
    // 0C08040.
    EXPECT_EQ(frame.ColorButton()->text(), "0C08040");
    EXPECT_EQ(frame.CornersCheckBox()->text(), "Corners");
    EXPECT_EQ(frame.WidthLabel()->text(), "Width :");
    EXPECT_EQ(frame.LabelHeightLabel()->text(), "Height (4x3):");
    EXPECT_EQ(frame.ColorButton()->toolTip(), "Select the corners color");
    EXPECT_FALSE(frame.Model().Modified());
}

}  // namespace

namespace {

bool Tinted(const QLineEdit* edit)
{
    // An untinted edit has the same base colour as its parent, so comparing the two needs no fixed
    // colour and works with whatever palette is in use. The edit must have a parent.
    return edit->palette().color(QPalette::Base) != edit->parentWidget()->palette().color(QPalette::Base);
}

}  // namespace

// An enabled format's Width or quality that cannot work is tinted, with the
// range in its tooltip, and back to normal once it can (or the format is
// off); the values are what was typed, as always.
TEST(FormatFrameUi, FieldsThatCannotWorkAreTintedWithTheirRange)
{
    struct Case {
        const char* width;
        const char* quality;
        bool widthTinted;
        bool qualityTinted;
    };
    // An empty quality is accepted, but an empty width is not. 99999 lies above the limit of
    // 16384, and 150 is flagged although the model caps it at 100.
    const Case cases[] = {
        {"640", "", false, false},  {"", "85", true, false},     {"0", "85", true, false},
        {"99999", "", true, false}, {"640", "150", false, true}, {"abc", "-3", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("width '") + c.width + "', quality '" + c.quality + "'");
        TZKFormatFrameUi frame("S");
        // The format starts off, and fields are flagged only while it is on, so it is ticked
        // before anything is typed.
        frame.TitleCheckBox()->click();
        frame.WidthEdit()->selectAll();
        Type(frame.WidthEdit(), QString::fromUtf8(c.width));
        Type(frame.JpegQualityEdit(), QString::fromUtf8(c.quality));
        EXPECT_EQ(Tinted(frame.WidthEdit()), c.widthTinted);
        EXPECT_EQ(Tinted(frame.JpegQualityEdit()), c.qualityTinted);
        EXPECT_EQ(frame.WidthEdit()->toolTip().contains("16384"), c.widthTinted);
        // The quality field has a hint of its own, which the warning replaces and which must come
        // back. The width field has none, so its tooltip ends up empty.
        if (c.qualityTinted)
            EXPECT_NE(frame.JpegQualityEdit()->toolTip(),
                      QString::fromStdString(frame.Model().JpegQuality().Hint));
        else
            EXPECT_EQ(frame.JpegQualityEdit()->toolTip(),
                      QString::fromStdString(frame.Model().JpegQuality().Hint));
        EXPECT_EQ(frame.Model().Width().Text, c.width);
        EXPECT_EQ(frame.Model().JpegQuality().Text, c.quality);

        // Off, the format flags nothing; on again, the same.
        frame.TitleCheckBox()->click();
        EXPECT_FALSE(Tinted(frame.WidthEdit()));
        EXPECT_FALSE(Tinted(frame.JpegQualityEdit()));
        // Nothing is typed between the two clicks, so the tint has to come back from the text
        // already there.
        frame.TitleCheckBox()->click();
        EXPECT_EQ(Tinted(frame.WidthEdit()), c.widthTinted);

        // Typed right, the tint goes.
        frame.WidthEdit()->selectAll();
        Type(frame.WidthEdit(), "800");
        frame.JpegQualityEdit()->selectAll();
        Type(frame.JpegQualityEdit(), "90");
        EXPECT_FALSE(Tinted(frame.WidthEdit()));
        EXPECT_FALSE(Tinted(frame.JpegQualityEdit()));
        EXPECT_EQ(frame.WidthEdit()->toolTip(), "");
    }
}

// What the panel will do, said where the user looks: a quality above 100 is
// written at 100; the Height of a width that is not a number is the last
// valid one, and says so; an empty width suggests one; the ticks say what
// they do.
TEST(FormatFrameUi, TheTooltipsSayWhatThePanelWillDo)
{
    TZKFormatFrameUi frame("N");
    EXPECT_EQ(frame.WidthEdit()->placeholderText(), "e.g. 640");
    // The suggestion differs by format. The temporary frame lives until the end of the whole
    // statement, long enough for its edit to be read.
    EXPECT_EQ(TZKFormatFrameUi("S").WidthEdit()->placeholderText(), "e.g. 160");
    EXPECT_EQ(frame.WidthEdit()->text(), "");  // the design's first state
    EXPECT_FALSE(frame.TitleCheckBox()->toolTip().isEmpty());
    EXPECT_FALSE(frame.CornersCheckBox()->toolTip().isEmpty());
    EXPECT_EQ(frame.HeightLabel()->toolTip(), "");

    frame.TitleCheckBox()->click();
    Type(frame.JpegQualityEdit(), "200");
    EXPECT_TRUE(frame.JpegQualityEdit()->toolTip().contains("100 will be used"))
        << frame.JpegQualityEdit()->toolTip().toStdString();
    frame.JpegQualityEdit()->selectAll();
    Type(frame.JpegQualityEdit(), "-3");
    // A negative quality is out of range too but is not raised to 100, so it must not get the same
    // words.
    EXPECT_FALSE(frame.JpegQualityEdit()->toolTip().contains("100 will be used"));

    Type(frame.WidthEdit(), "160");
    EXPECT_EQ(frame.HeightLabel()->text(), "120");
    EXPECT_EQ(frame.HeightLabel()->toolTip(), "");
    frame.WidthEdit()->selectAll();
    Type(frame.WidthEdit(), "abc");
    EXPECT_EQ(frame.HeightLabel()->text(), "120");  // as the design keeps it
    // The 120 left from the width 160 no longer matches the field, and the tooltip is what tells
    // the user so. The next valid width clears it.
    EXPECT_TRUE(frame.HeightLabel()->toolTip().contains("not a number"))
        << frame.HeightLabel()->toolTip().toStdString();
    frame.WidthEdit()->selectAll();
    Type(frame.WidthEdit(), "640");
    EXPECT_EQ(frame.HeightLabel()->toolTip(), "");
}

// A cut and sharpening longer than their place are cut at the end, whole in
// the tooltip, and never run into the panel's border.
TEST(FormatFrameUi, TheFramingWordsStayInsideThePanel)
{
    TZKFormatFrameUi frame("N");
    frame.ApplyMainWindowLayout();
    frame.Model().SetCut(Cut::Attention);
    frame.Model().SetSharpening(Sharpening::Light);
    frame.RefreshFromModel();
    const QLabel* framing = frame.FramingLabel();
    // How much text fits depends on the font, so the test measures the shown words instead of
    // expecting a fixed cut text.
    EXPECT_LE(framing->fontMetrics().horizontalAdvance(framing->text()), framing->width());
    // As far from the border as the budget above the quality.
    EXPECT_EQ(framing->geometry().right(), frame.BudgetLabel()->geometry().right());
    const QString full = QString::fromStdString(frame.Model().FramingCaption());
    // Holds for either outcome: the tooltip carries the full words only when the label had to
    // shorten them.
    EXPECT_EQ(framing->toolTip(), framing->text() == full ? QString() : full);

    // A shorter caption on the same label: the cut text and its tooltip from before must both go.
    frame.Model().SetSharpening(Sharpening::Off);
    frame.Model().SetCut(Cut::Centre);
    frame.RefreshFromModel();
    EXPECT_EQ(framing->text(), QString::fromStdString(frame.Model().FramingCaption()));
    EXPECT_EQ(framing->toolTip(), "");
}

// The colour button shows a swatch of the corner colour beside its caption,
// sharp at twice the size, and is wide enough for both.
TEST(FormatFrameUi, TheColourButtonShowsASwatchOfItsColour)
{
    // One frame serves all the cases, so every new colour must replace the swatch and caption of
    // the one before.
    TZKFormatFrameUi frame("N");
    struct Case {
        TColor chosen;
        QColor seen;
        const char* caption;
    };
    // A TColor holds blue in its high byte and red in its low one: 0x7F55AA is blue 7F, green 55,
    // red AA, which QColor takes in the order red, green, blue.
    const Case cases[] = {
        {clWhite, QColor(255, 255, 255), "White"},
        {clNavy, QColor(0, 0, 128), "Navy"},
        {static_cast<TColor>(0x7F55AA), QColor(0xAA, 0x55, 0x7F), "07F55AA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        frame.SetColorChooser([&](TColor) -> std::optional<TColor> { return c.chosen; });
        frame.ColorButton()->click();
        EXPECT_EQ(frame.ColorButton()->text(), c.caption);
        const QIcon icon = frame.ColorButton()->icon();
        ASSERT_FALSE(icon.isNull());
        for (const qreal scale : {1.0, 2.0}) {
            const QImage swatch = icon.pixmap(frame.ColorButton()->iconSize(), scale).toImage();
            // QIcon does not enlarge a pixmap that is too small, so a swatch drawn at single size
            // only would fail at scale 2.
            EXPECT_EQ(swatch.size(), frame.ColorButton()->iconSize() * scale) << scale;
            EXPECT_EQ(swatch.pixelColor(swatch.rect().center()), c.seen) << scale;
        }
        // The left edge stays at 84 whatever the caption, so a longer one widens the button to the
        // right, and the last check keeps it within the panel's width.
        EXPECT_EQ(frame.ColorButton()->pos(), QPoint(84, 23));
        EXPECT_TRUE(ShowsItsWholeCaption(frame.ColorButton()));
        EXPECT_LE(frame.ColorButton()->geometry().right(), frame.Panel()->width());
    }
}
