#pragma once

#include "desktop/rules/screenlayout.h"

#include <QRect>

class QScreen;

namespace tintwell::desktop {

/// How the screens lie among each other on this desktop: natively on Wayland by their logical
/// rectangles, everywhere else by native pixels (Qt keeps each screen's native origin as its
/// logical one and divides only its size by its ratio).
Placement screenPlacement();

/// `screen` as the picker measures it: Qt's logical rectangle, its ratio and its device size,
/// placed as screenPlacement() says.
ScreenArea screenAreaOf(const QScreen &screen);

/// The native rectangle of `screen` (nativeRectOf): on X11 its rectangle of the root
/// window.
QRect nativeRectOf(const QScreen &screen);

} // namespace tintwell::desktop
