/*
 * Turns Qt's mouse buttons and modifiers into the small integers that PictureBox emits with
 * mouseDown.
 */
#include "ui/mousecodes.h"

namespace tintwell::ui {

int buttonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int shiftCode(Qt::KeyboardModifiers modifiers)
{
    // Distinct bits keep sums unambiguous: Shift with Alt gives 1 + 0 + 4 = 5.
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0)
            + (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0)
            + (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

} // namespace tintwell::ui
