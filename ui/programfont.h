#pragma once

#include <QFont>

namespace tintwell::ui {

/// The face the program's windows are measured for: the desktop's own family at 11 pixels, an
/// 8-point face at 96 dots per inch. A larger desktop font would not fit the 18-pixel fields.
QFont programFont();

/// Makes programFont() the application's font. Called before the first window is built, so that
/// no control lays out its text in the desktop's face first and then again in this one.
void useProgramFont();

} // namespace tintwell::ui
