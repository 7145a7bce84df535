#pragma once

// Only for the desktop code that speaks X11 itself (built with TINTWELL_HAVE_X11). Xlib's own
// header, which defines names such as Bool and Status, comes after Qt's in the files that use it.

struct _XDisplay; // NOLINT(bugprone-reserved-identifier): Xlib's own name for its connection
using Display = _XDisplay;

namespace tintwell::desktop {

/// The picker's one connection to the X server Qt shows its windows on, for everything it asks
/// of X11 itself: the snapshots kept on the server, the copy of X11 windows, the pointer. It is
/// apart from Qt's, so that its pixmaps, and any error on them, stay apart from Qt's. Opened at
/// the first call and kept for the run (a connection costs several round trips to open, which
/// every opening of the picker would pay); one the server refused is tried again at the next
/// call. Null where the program does not speak X11 (see currentDesktop()) or the server refuses.
Display *x11Connection();

/// Catches the X errors of the requests made on `display` while it lives, which the process's
/// error handler would otherwise be given (Xlib's own ends the program): a window that went away
/// meanwhile is an answer to check, not a fault.
class X11ErrorTrap
{
public:
    explicit X11ErrorTrap(Display *display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap &) = delete;
    X11ErrorTrap &operator=(const X11ErrorTrap &) = delete;

private:
    Display *m_display;
};

} // namespace tintwell::desktop
