/*
 * Builds the main window with its title and one size the user cannot change.
 */
#include "ui/form7.h"

#include <utility>

namespace tintwell::ui {

Form7::Form7(Form7Context context, QWidget *parent) : QWidget(parent), m_context(std::move(context))
{
    setWindowTitle(QStringLiteral("Tintwell 1.04"));
    setFixedSize(333, 195);
}

} // namespace tintwell::ui
