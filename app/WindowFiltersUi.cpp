/*
 * Both filters end an event by returning true and let it go on to its receiver by returning false.
 * The drop filter judges enter, move and drop by the same helpers, and calls back only on the
 * drop. The Esc filter sees the whole application's events and leaves the verdict to its callback.
 */
#include "app/WindowFiltersUi.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <utility>

namespace zorvik {

namespace {

Qt::DropAction HarmlessAction(Qt::DropActions offered)
{
    if (offered.testFlag(Qt::CopyAction))
        return Qt::CopyAction;
    if (offered.testFlag(Qt::LinkAction))
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// The local files of a drag, in the order given; none when it cannot be
// taken harmlessly.
std::vector<std::string> DroppedFiles(const QDropEvent& event)
{
    std::vector<std::string> fileNames;
    const QMimeData* mime = event.mimeData();
    if (mime == nullptr || HarmlessAction(event.possibleActions()) == Qt::IgnoreAction)
        return fileNames;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            fileNames.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return fileNames;
}

}  // namespace

FileDropFilter::FileDropFilter(std::function<void(std::vector<std::string>)> dropped, QObject* parent)
    : QObject(parent), dropped_(std::move(dropped))
{
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drag = static_cast<QDropEvent*>(event);  // QDragEnterEvent and QDragMoveEvent are QDropEvents
    std::vector<std::string> fileNames = DroppedFiles(*drag);
    // Also empty when the source offers nothing but a move, so such a drag is left to the widget.
    if (fileNames.empty())
        return false;
    // Set before accepting, as the proposed action may be a move: with copy and move offered, the
    // source is told copy.
    drag->setDropAction(HarmlessAction(drag->possibleActions()));
    drag->accept();
    if (type == QEvent::Drop)
        dropped_(std::move(fileNames));
    return true;
}

EscapeFilter::EscapeFilter(QWidget* window, std::function<bool(bool)> pressed)
    : QObject(window), window_(window), pressed_(std::move(pressed))
{
    QCoreApplication::instance()->installEventFilter(this);
}

EscapeFilter::~EscapeFilter()
{
    // The application object may be gone before the window is; instance() is null then.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool EscapeFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
        return QObject::eventFilter(watched, event);
    // Receivers need not be widgets; those count as outside the window. So does a box, even a
    // child of the window, as window() gives the box itself.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return pressed_(widget != nullptr && widget->window() == window_);
}

}  // namespace zorvik
