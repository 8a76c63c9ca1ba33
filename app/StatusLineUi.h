// The line at the bottom of the window: the credit line, in whose place a
// drop shows how far it is (a folder walk's count, then files done of the
// total), and after a drop, for ten seconds, what it did. Clicking the credit
// line asks for the home page, clicking what a drop did for its copies'
// folder.
#pragma once

#include "app/Outcome.h"

#include <QObject>
#include <QString>
#include <chrono>

class QFontMetrics;
class QLabel;
class QProgressBar;
class QTimer;

namespace zorvik {

// `text` cut to `width` for one line: a path in it keeps its file's name
// and what follows, the folders before it lose their middle; a text without
// a path loses its middle.
QString ElideKeepingFileName(const QString& text, const QFontMetrics& metrics, int width);

class StatusLineUi : public QObject {
    Q_OBJECT
public:
    enum class State { Credit, Walking, Progress, Result };

    // How long what a drop did stays before the credit line returns.
    static constexpr std::chrono::milliseconds ResultTime{10000};

    // Over `creditLine`, the window's own, in its window: adds the progress
    // bar and the status text (in that order, after the window's other
    // children) where the credit line is.
    explicit StatusLineUi(QLabel* creditLine);

    QLabel* CreditLine() const { return creditLine_; }
    QProgressBar* Progress() const { return progress_; }
    QLabel* Status() const { return status_; }
    State Current() const { return state_; }

    // Tests shorten the ten seconds.
    void SetResultTime(std::chrono::milliseconds time);

    void ShowCredit();
    void ShowWalking(const QString& text);
    // Only a drop of more than one file has a bar; the walk's count goes.
    void ShowProgress(int done, int total);
    // `details` is the text's tooltip, and should say what the text says
    // when it is there (the text is cut to the line's width); `folder`, when
    // known, is where the copies are.
    void ShowResult(const QString& text, const QString& details, const QString& folder);

    // What follows a drop's count when the look chose copies' qualities:
    // "average quality 74"; empty without such copies.
    static QString AverageQualityText(const LookQualities& looks);

signals:
    void creditClicked();
    void resultClicked(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(State state);

    QLabel* creditLine_;
    QProgressBar* progress_;
    QLabel* status_;
    QTimer* resultTimer_;
    State state_ = State::Credit;
    QString folder_;  // of the result shown
};

}  // namespace zorvik
