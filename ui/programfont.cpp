/*
 * Derives an 11-pixel variant of the application's current font and installs it application-wide.
 */
#include "ui/programfont.h"

#include <QApplication>

namespace tintwell::ui {

QFont programFont()
{
    QFont face = QApplication::font();
    face.setPixelSize(11);
    return face;
}

void useProgramFont()
{
    QApplication::setFont(programFont());
}

} // namespace tintwell::ui
