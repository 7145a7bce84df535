#pragma once

#include <QPoint>

#include <optional>

namespace tintwell::desktop {

// The mouse pointer in the window system's own pixels. Qt moves the pointer only to whole
// logical pixels, which on a screen scaled 2 reaches every second device pixel; the picker's
// arrow keys move it by one. On X11 these are the root window's pixels, where Qt places each
// screen's logical origin at its native origin, so a screen's device pixel (x, y) is the native
// point screen origin + (x, y).

/// Where the pointer is, or none where the platform does not say (then QCursor::pos() does).
std::optional<QPoint> nativePointerPosition();

/// Moves the pointer to a native point; false where the platform cannot, and the caller moves
/// it with QCursor::setPos to the nearest logical pixel instead.
bool moveNativePointer(QPoint native);

/// Whether the Wayland compositor's seat has a pointer. A program on Wayland learns where the
/// pointer is only from its first event over one of its windows; a seat without one (a keyboard
/// alone) sends none. True where the compositor cannot be asked.
bool waylandSeatHasPointer();

} // namespace tintwell::desktop
