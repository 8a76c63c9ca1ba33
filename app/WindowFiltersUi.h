// The window's event filters, one for each thing it watches on widgets that
// are not its own: files dragged onto any of its parts, and Esc pressed
// anywhere, in a box of its too.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace zorvik {

// Installed on a widget, it answers a drag of local files harmlessly (a copy
// when the source offers one, else a link, never a move, which would have a
// file manager delete the originals) and hands the dropped files, in their
// order, to `dropped`. A drag without files goes on to the widget: text
// dropped on an edit still goes into it.
class FileDropFilter : public QObject {
public:
    FileDropFilter(std::function<void(std::vector<std::string> files)> dropped, QObject* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(std::vector<std::string>)> dropped_;
};

// Installs itself on the application for as long as `window` lives: every
// Esc pressed calls `pressed` with whether it was pressed in `window`, which
// says whether the key is used up; a key not used up goes where it was going
// (Esc in a box still closes it).
class EscapeFilter : public QObject {
public:
    EscapeFilter(QWidget* window, std::function<bool(bool inWindow)> pressed);
    ~EscapeFilter() override;
    EscapeFilter(const EscapeFilter&) = delete;
    EscapeFilter& operator=(const EscapeFilter&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<bool(bool)> pressed_;
};

}  // namespace zorvik
