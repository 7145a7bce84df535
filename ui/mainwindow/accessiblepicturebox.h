#pragma once

namespace tintwell::ui {

/// Puts the view of a picture box into Qt's accessibility: it publishes the role, toggle state
/// and action its window gave the box. Any number of calls install once.
void installAccessiblePictureBox();

} // namespace tintwell::ui
