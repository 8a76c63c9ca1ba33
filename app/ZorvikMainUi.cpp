#include "app/ZorvikMainUi.h"

namespace zorvik {

TZKMainForm::TZKMainForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(" Zorvik");
    setFixedSize(270, 540);
}

}  // namespace zorvik
