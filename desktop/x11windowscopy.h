#pragma once

#include <QImage>
#include <QRect>

namespace tintwell::desktop {

/// What X11 can show of `nativeArea` (root window pixels) where its root window holds no picture
/// of the windows on it, as on XWayland, whose every window keeps pixels of its own: each mapped
/// top-level window read from its own pixels, drawn bottom to top over black. A null image where
/// the program does not run on X11.
QImage copyX11Windows(QRect nativeArea);

} // namespace tintwell::desktop
