#pragma once

#include <string>

namespace tintwell::desktop {

/// The name the X server's window manager gives itself (EWMH's _NET_WM_NAME on the window that
/// _NET_SUPPORTING_WM_CHECK names, which must name itself too, or it is one left behind by a
/// window manager that has gone). Empty where the program does not speak X11, no window manager
/// says, or the build has no X11.
std::string x11WindowManagerName();

} // namespace tintwell::desktop
