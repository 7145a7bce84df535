#pragma once

namespace tintwell::ui {

/// Puts the picker's view into Qt's accessibility: its value is the colour under the hot spot.
/// Any number of calls install once.
void installAccessiblePicker();

} // namespace tintwell::ui
