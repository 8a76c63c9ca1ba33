// The main window.
#pragma once

#include <QWidget>

namespace zorvik {

class TZKMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TZKMainForm(QWidget* parent = nullptr);
};

}  // namespace zorvik
