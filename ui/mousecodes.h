#pragma once

#include <Qt>

namespace tintwell::ui {

/// The Button code the handlers compare with: 1 left, 2 right, 4 middle, 0 for any other button.
int buttonCode(Qt::MouseButton button);

/// The Shift code the handlers compare with: 1 for Shift + 2 for Ctrl + 4 for Alt.
int shiftCode(Qt::KeyboardModifiers modifiers);

} // namespace tintwell::ui
