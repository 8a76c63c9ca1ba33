/*
 * Swaps a credit label, a progress bar and a status label in one spot at the bottom of a window,
 * so that one of them is visible at a time. The public Show methods fill the widgets and then go
 * through the private Show, which keeps the state, the visibility and the result timer in step. A
 * result falls back to the credit line when that timer runs out. Clicks on the two labels are
 * caught by an event filter and leave as signals, according to the current state.
 */
#include "app/StatusLineUi.h"

#include "formats/FontFaces.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>

namespace zorvik {

namespace {

// Where the bar and the text go, over the credit line and a little around it.
constexpr QRect DropLineGeometry(8, 516, 254, 18);

QFont DropLineFont()
{
    QFont font(TahomaFamily());
    font.setPixelSize(11);
    return font;
}

// A click counts on release, and only if the pointer is still over the widget: pressing and then
// dragging off cancels it. The type is tested first because the cast holds only for mouse events.
bool IsLeftClick(const QWidget* widget, const QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    return mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint());
}

}  // namespace

QString ElideKeepingFileName(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // The path is the text from its first slash to the ": " after it.
    const qsizetype pathStart = text.indexOf(QLatin1Char('/'));
    const qsizetype pathEnd = pathStart < 0 ? -1 : text.indexOf(QStringLiteral(": "), pathStart);
    // In "Copied /a/b/c.jpg: bad" the path starts at 7 and ends at 17, and the last slash before
    // that is at 11, so the name starts at 12: head "Copied ", folders "/a/b/", rest "c.jpg: bad".
    // Without a slash, or without ": " after it, this is -1 and the whole text is elided instead.
    const qsizetype nameStart = pathEnd < 0 ? -1 : text.lastIndexOf(QLatin1Char('/'), pathEnd) + 1;
    if (nameStart <= 0)
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    const QString head = text.left(pathStart);
    const QString folders = text.mid(pathStart, nameStart - pathStart);
    const QString rest = text.mid(nameStart);
    // Negative when the head and the rest alone are too wide; the test below then fails as well.
    const int room = width - metrics.horizontalAdvance(head) - metrics.horizontalAdvance(rest);
    const QString ellipsis(QChar(0x2026));
    if (room >= metrics.horizontalAdvance(ellipsis + QLatin1Char('/')))
        return head + metrics.elidedText(folders, Qt::ElideMiddle, room) + rest;
    // Not even the name and what follows fit: the folders go, then the end.
    const QString lead = head + ellipsis + QLatin1Char('/');
    return lead + metrics.elidedText(rest, Qt::ElideRight, width - metrics.horizontalAdvance(lead));
}

StatusLineUi::StatusLineUi(QLabel* creditLine)
    : QObject(creditLine->parentWidget()),
      creditLine_(creditLine),
      progress_(new QProgressBar(creditLine->parentWidget())),
      status_(new QLabel(creditLine->parentWidget())),
      resultTimer_(new QTimer(this))
{
    progress_->setObjectName(QStringLiteral("DropProgress"));
    progress_->setGeometry(DropLineGeometry);
    progress_->setFormat(QStringLiteral("%v / %m"));
    progress_->setFont(DropLineFont());
    progress_->hide();

    status_->setObjectName(QStringLiteral("DropStatus"));
    status_->setGeometry(DropLineGeometry);
    status_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    status_->setFont(DropLineFont());
    status_->setCursor(Qt::PointingHandCursor);
    status_->hide();

    resultTimer_->setSingleShot(true);
    resultTimer_->setInterval(ResultTime);
    connect(resultTimer_, &QTimer::timeout, this, &StatusLineUi::ShowCredit);

    creditLine_->installEventFilter(this);
    status_->installEventFilter(this);
}

void StatusLineUi::SetResultTime(std::chrono::milliseconds time) { resultTimer_->setInterval(time); }

void StatusLineUi::Show(State state)
{
    state_ = state;
    // A timeout left from an earlier result would otherwise bring the credit line back over a
    // later walk, bar or result.
    resultTimer_->stop();
    if (state != State::Result)
        folder_.clear();
    // Walking and Result keep the label's text because their callers set it before coming here.
    if (state != State::Walking && state != State::Result) {
        status_->hide();
        status_->clear();
        status_->setToolTip(QString());
    }
    // Shown after the others are hidden: the line is never empty between.
    progress_->setVisible(state == State::Progress);
    creditLine_->setVisible(state == State::Credit);
    status_->setVisible(state == State::Walking || state == State::Result);
}

void StatusLineUi::ShowCredit() { Show(State::Credit); }

void StatusLineUi::ShowWalking(const QString& text)
{
    status_->setText(text);
    status_->setToolTip(QString());
    Show(State::Walking);
}

void StatusLineUi::ShowProgress(int done, int total)
{
    if (state_ == State::Walking)
        ShowCredit();  // the walk is over
    // A single file leaves the line as it is, so an earlier result stays until its time is up.
    if (total <= 1)
        return;
    // The range goes first, as QProgressBar ignores a value outside it.
    progress_->setRange(0, total);
    progress_->setValue(done);
    if (state_ != State::Progress)
        Show(State::Progress);
}

QString StatusLineUi::AverageQualityText(const LookQualities& looks)
{
    return looks.copies == 0 ? QString() : tr("average quality %1").arg(looks.Average());
}

void StatusLineUi::ShowResult(const QString& text, const QString& details, const QString& folder)
{
    const QString shown = ElideKeepingFileName(text, status_->fontMetrics(), status_->contentsRect().width());
    status_->setText(shown);
    // A text cut off is whole in the tooltip, unless the details say it all.
    status_->setToolTip(details.isEmpty() && shown != text ? text : details);
    Show(State::Result);
    folder_ = folder;
    // Started after Show, which stops the timer.
    resultTimer_->start();
}

bool StatusLineUi::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == creditLine_ && IsLeftClick(creditLine_, event)) {
        emit creditClicked();
        return true;
    }
    if (watched == status_ && IsLeftClick(status_, event)) {
        // Only what a drop has written is opened; a walk's count is no link.
        if (state_ == State::Result && !folder_.isEmpty())
            emit resultClicked(folder_);
        // The release is consumed even when there is no folder to open.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zorvik
