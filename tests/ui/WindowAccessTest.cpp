// The window for keyboards and screen readers: every control named and
// described, the Tab key going from top to bottom, a mnemonic for each format
// box, and the colour button pressed with Space or Enter.
#include "MainWindowFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

using namespace zorvik;
using namespace zorvik::test;

namespace {

bool Interactive(QAccessibleInterface* control)
{
    switch (control->role()) {
    case QAccessible::CheckBox:
    case QAccessible::PushButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::RadioButton:
    case QAccessible::SpinBox:
    case QAccessible::Slider: return true;
    default: return control->state().focusable;
    }
}

// Every interactive control under `root`, as screen readers walk the tree.
void Walk(QAccessibleInterface* root, const std::function<void(QAccessibleInterface*)>& visit)
{
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (child == nullptr)
            continue;
        if (Interactive(child))
            visit(child);
        Walk(child, visit);
    }
}

// The controls of a panel in the order the Tab key should reach them.
std::vector<QWidget*> TabStops(TZKFormatFrameUi* frame)
{
    return {frame->TitleCheckBox(), frame->CornersCheckBox(), frame->ColorButton(),
            frame->WidthEdit(),     frame->CopyrightEdit(),   frame->JpegQualityEdit()};
}

QWidget* NextTabStop(QWidget* widget)
{
    QWidget* next = widget->nextInFocusChain();
    while (next != widget &&
           !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
    return next;
}

// The height of a control's middle in the window.
int Middle(const QWidget& window, const QWidget* control)
{
    return control->mapTo(&window, control->rect().center()).y();
}

void SendKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

}  // namespace

TEST_F(MainWindowTest, EveryControlHasANameAndADescriptionForScreenReaders)
{
    for (const QLocale& language :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::French, QLocale::France),
          QLocale(QLocale::Dutch, QLocale::Netherlands)}) {
        SCOPED_TRACE(language.name().toStdString());
        locale = language;
        auto window = OpenWindow();
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window.get());
        ASSERT_NE(root, nullptr);
        int controls = 0;
        Walk(root, [&](QAccessibleInterface* control) {
            ++controls;
            const QString name = control->text(QAccessible::Name);
            SCOPED_TRACE(name.toStdString());
            EXPECT_FALSE(name.isEmpty()) << control->object()->objectName().toStdString();
            EXPECT_FALSE(control->text(QAccessible::Description).isEmpty());
        });
        EXPECT_EQ(controls, 3 * 6);

        // Each control says which format it belongs to, by its letter.
        for (TZKFormatFrameUi* frame : window->Frames()) {
            const QString letter = QStringLiteral("(%1)").arg(QString::fromStdString(frame->Model().Name()));
            for (QWidget* control : TabStops(frame)) {
                SCOPED_TRACE(control->objectName().toStdString());
                EXPECT_TRUE(control->accessibleName().contains(letter))
                    << control->accessibleName().toStdString();
            }
        }
    }
}

TEST_F(MainWindowTest, TheTabKeyGoesFromTopToBottom)
{
    auto window = OpenWindow();
    std::vector<QWidget*> expected;
    for (TZKFormatFrameUi* frame : window->Frames())
        for (QWidget* control : TabStops(frame))
            expected.push_back(control);
    ASSERT_EQ(expected.size(), 18u);
    QWidget* at = expected.front();
    for (std::size_t i = 1; i <= expected.size(); ++i) {
        at = NextTabStop(at);
        const QWidget* wanted = expected[i % expected.size()];  // and round again
        EXPECT_EQ(at, wanted) << "step " << i << ": " << at->objectName().toStdString() << " instead of "
                              << wanted->objectName().toStdString();
        // Never upwards within the window, but at the round.
        if (i < expected.size()) {
            EXPECT_GE(Middle(*window, at), Middle(*window, expected[i - 1]));
        }
    }
}

// Alt and the format's letter tick or untick its box, as a mnemonic does,
// in every language; screen readers are told the keys.
TEST_F(MainWindowTest, EachFormatBoxHasItsLettersMnemonic)
{
    locale = QLocale(QLocale::German, QLocale::Germany);
    auto window = OpenWindow();
    for (TZKFormatFrameUi* frame : window->Frames()) {
        const QString letter = QString::fromStdString(frame->Model().Name());
        SCOPED_TRACE(letter.toStdString());
        const QKeySequence mnemonic(QStringLiteral("Alt+") + letter);
        EXPECT_EQ(frame->TitleCheckBox()->shortcut(), mnemonic);
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(frame->TitleCheckBox());
        ASSERT_NE(box, nullptr);
        QAccessibleActionInterface* actions = box->actionInterface();
        ASSERT_NE(actions, nullptr);
        EXPECT_TRUE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction())
                        .contains(mnemonic.toString()));
        EXPECT_TRUE(frame->TitleCheckBox()->accessibleDescription().contains(mnemonic.toString()));
    }
    // The letters are the formats': no two boxes share one.
    const std::vector<TZKFormatFrameUi*> frames = window->Frames();
    EXPECT_NE(frames[0]->TitleCheckBox()->shortcut(), frames[1]->TitleCheckBox()->shortcut());
    EXPECT_NE(frames[1]->TitleCheckBox()->shortcut(), frames[2]->TitleCheckBox()->shortcut());
}

TEST(FormatFrameAccess, TheColourButtonOpensWithSpaceAndEnter)
{
    struct Case {
        int key;
        bool opens;
    };
    const Case cases[] = {
        {Qt::Key_Space, true}, {Qt::Key_Return, true}, {Qt::Key_Enter, true},
        {Qt::Key_A, false},    {Qt::Key_Tab, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        TZKFormatFrameUi frame("N");
        int opened = 0;
        frame.SetColorChooser([&](TColor) -> std::optional<TColor> {
            ++opened;
            return clNavy;
        });
        SendKey(frame.ColorButton(), c.key);
        EXPECT_EQ(opened, c.opens ? 1 : 0);
        EXPECT_EQ(frame.ColorButton()->text(), c.opens ? "Navy" : "Couleur");
        EXPECT_EQ(frame.Model().Modified(), c.opens);
    }
}
