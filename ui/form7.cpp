#include "ui/form7.h"

namespace tintwell::ui {

Form7::Form7(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Tintwell 1.04"));
    setFixedSize(333, 195);
}

} // namespace tintwell::ui
