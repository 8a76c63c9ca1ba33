// The line at the bottom of the window on its own: one of its three parts
// shows at a time, what a drop did goes back to the credit line after its
// time, and clicks ask for the home page or for the copies' folder.
#include "TestSupport.h"
#include "app/StatusLineUi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

using namespace zorvik;

namespace {

using State = StatusLineUi::State;

class StatusLineTest : public ::testing::Test {
protected:
    StatusLineTest() : credit_(new QLabel(QStringLiteral("Zorvik - example.org"), &window_)), line_(credit_)
    {
        QObject::connect(&line_, &StatusLineUi::creditClicked, [this] { ++creditClicks; });
        QObject::connect(&line_, &StatusLineUi::resultClicked,
                         [this](const QString& folder) { folders.push_back(folder); });
        window_.show();
    }

    // The one part that shows, or none when it is not exactly one.
    const QWidget* Showing() const
    {
        std::vector<const QWidget*> shown;
        for (const QWidget* part :
             {static_cast<const QWidget*>(line_.CreditLine()), static_cast<const QWidget*>(line_.Progress()),
              static_cast<const QWidget*>(line_.Status())})
            if (part->isVisible())
                shown.push_back(part);
        return shown.size() == 1 ? shown.front() : nullptr;
    }

    static void Click(QWidget* widget, Qt::MouseButton button)
    {
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }

    static bool WaitFor(const std::function<bool()>& condition, int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < milliseconds)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return condition();
    }

    QWidget window_;
    QLabel* credit_;
    StatusLineUi line_;
    int creditClicks = 0;
    std::vector<QString> folders;
};

}  // namespace

// A drop's course: the walk's count, the bar of files (only for more than
// one), what it did with its details; a new drop clears it.
TEST_F(StatusLineTest, OnePartShowsAtATime)
{
    EXPECT_EQ(line_.Current(), State::Credit);
    EXPECT_EQ(Showing(), line_.CreditLine());
    EXPECT_EQ(line_.Progress()->parentWidget(), &window_);
    EXPECT_EQ(line_.Status()->geometry(), line_.Progress()->geometry());

    line_.ShowWalking(QStringLiteral("12 found"));
    EXPECT_EQ(line_.Current(), State::Walking);
    EXPECT_EQ(Showing(), line_.Status());
    EXPECT_EQ(line_.Status()->text(), QStringLiteral("12 found"));

    line_.ShowProgress(0, 1);  // the walk is over; one file has no bar
    EXPECT_EQ(line_.Current(), State::Credit);
    EXPECT_EQ(Showing(), line_.CreditLine());
    EXPECT_TRUE(line_.Status()->text().isEmpty());

    line_.ShowWalking(QStringLiteral("40 found"));
    line_.ShowProgress(0, 40);
    EXPECT_EQ(line_.Current(), State::Progress);
    EXPECT_EQ(Showing(), line_.Progress());
    line_.ShowProgress(7, 40);
    EXPECT_EQ(line_.Progress()->maximum(), 40);
    EXPECT_EQ(line_.Progress()->value(), 7);

    line_.ShowResult(QStringLiteral("40 copies written"), QStringLiteral("/photos/Zorvik/"),
                     QStringLiteral("/photos/Zorvik/"));
    EXPECT_EQ(line_.Current(), State::Result);
    EXPECT_EQ(Showing(), line_.Status());
    EXPECT_EQ(line_.Status()->text(), QStringLiteral("40 copies written"));
    EXPECT_EQ(line_.Status()->toolTip(), QStringLiteral("/photos/Zorvik/"));

    line_.ShowCredit();
    EXPECT_EQ(Showing(), line_.CreditLine());
    EXPECT_TRUE(line_.Status()->toolTip().isEmpty());
}

// What a drop did stays for its time, ten seconds unless shortened; anything
// shown meanwhile stops the clock.
TEST_F(StatusLineTest, TheResultGivesWayToTheCreditLineAfterItsTime)
{
    EXPECT_EQ(StatusLineUi::ResultTime, std::chrono::seconds(10));
    line_.SetResultTime(std::chrono::milliseconds(60));
    line_.ShowResult(QStringLiteral("done"), QString(), QString());
    EXPECT_EQ(line_.Current(), State::Result);
    EXPECT_TRUE(WaitFor([&] { return line_.Current() == State::Credit; }, 5000));
    EXPECT_EQ(Showing(), line_.CreditLine());

    line_.ShowResult(QStringLiteral("done"), QString(), QString());
    line_.ShowWalking(QStringLiteral("3 found"));
    EXPECT_FALSE(WaitFor([&] { return line_.Current() != State::Walking; }, 300));
    EXPECT_EQ(Showing(), line_.Status());
}

// The credit line asks for the home page; what a drop did asks for its
// copies' folder while it shows, when it wrote any; a walk's count is no
// link; only the left button clicks.
TEST_F(StatusLineTest, ClicksAskForTheHomePageOrTheCopiesFolder)
{
    Click(line_.CreditLine(), Qt::RightButton);
    EXPECT_EQ(creditClicks, 0);
    Click(line_.CreditLine(), Qt::LeftButton);
    EXPECT_EQ(creditClicks, 1);

    line_.ShowWalking(QStringLiteral("3 found"));
    Click(line_.Status(), Qt::LeftButton);
    line_.ShowResult(QStringLiteral("No format is ticked"), QString(), QString());
    Click(line_.Status(), Qt::LeftButton);
    EXPECT_TRUE(folders.empty());

    line_.ShowResult(QStringLiteral("2 copies written"), QString(), QStringLiteral("/photos/Zorvik/"));
    Click(line_.Status(), Qt::RightButton);
    Click(line_.Status(), Qt::LeftButton);
    EXPECT_EQ(folders, std::vector<QString>{QStringLiteral("/photos/Zorvik/")});

    line_.ShowCredit();
    Click(line_.Status(), Qt::LeftButton);
    EXPECT_EQ(folders.size(), 1u);
    EXPECT_EQ(creditClicks, 1);
}

namespace {

// A warning too long for the line keeps its file's name and loses the middle
// of its folders first; a text without a path loses its middle.
TEST(StatusLineElide, AWarningKeepsItsFilesName)
{
    QFont font;
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    const QString warning = QStringLiteral(
        "/home/someone/Pictures/holidays/2024/summer/by the sea/IMG_2041.jpg: the picture's data end early");
    struct Case {
        QString text;
        int width;
        QStringList kept;
    };
    const Case cases[] = {
        {warning, 2000, {warning}},
        {warning,
         380,
         {QStringLiteral("/home/"), QStringLiteral("/IMG_2041.jpg: the picture's data end early")}},
        {QStringLiteral("2 warnings: ") + warning,
         380,
         {QStringLiteral("2 warnings: /"), QStringLiteral("/IMG_2041.jpg: the picture's data end early")}},
        {warning, 150, {QStringLiteral("IMG_2041.jpg: ")}},
        {QStringLiteral("No path here, only words that go on and on for a long while"),
         150,
         {QStringLiteral("No path"), QStringLiteral("long while")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " in " + std::to_string(c.width));
        const QString shown = ElideKeepingFileName(c.text, metrics, c.width);
        EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << shown.toStdString();
        for (const QString& part : c.kept)
            EXPECT_TRUE(shown.contains(part)) << shown.toStdString();
    }
}

// After a drop whose copies' qualities their look chose, their mean,
// rounded; copies whose quality a byte budget alone chose have no score and
// do not count.
TEST(AverageQualityText, SaysTheMeanOfTheLooksQualities)
{
    struct Case {
        std::vector<CopyQuality> copies;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"a-S.jpg", 40, 0}}, ""},  // a budget's choice only
        {{{"a-S.jpg", 74, 78.2}}, "average quality 74"},
        {{{"a-S.jpg", 70, 78.2}, {"a-N.jpg", 75, 78.9}}, "average quality 73"},  // 72.5 rounds up
        {{{"a-S.jpg", 70, 78.2}, {"a-N.jpg", 71, 78.9}, {"a-B.jpg", 71, 78.1}}, "average quality 71"},
        {{{"a-S.jpg", 90, 85.1}, {"a-N.jpg", 20, 0}}, "average quality 90"},
    };
    for (const Case& c : cases) {
        LookQualities looks;
        for (const CopyQuality& copy : c.copies)
            looks.Add(copy);
        EXPECT_EQ(StatusLineUi::AverageQualityText(looks), QString::fromUtf8(c.text)) << c.text;
    }
}

}  // namespace
