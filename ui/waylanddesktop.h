#pragma once

#include <string>

namespace tintwell::ui {

/// Whether Qt itself speaks Wayland to the compositor (QT_QPA_PLATFORM=wayland), so that the
/// program cannot place its windows or move the pointer.
bool onNativeWayland();

/// Whether the program runs on a Wayland desktop, natively or through XWayland: there only the
/// desktop itself can show the windows of programs that speak Wayland. Through XWayland that is
/// so only when the compositor named by WAYLAND_DISPLAY answers; a name left behind by a nested
/// session or a terminal multiplexer on a plain X11 desktop leads nowhere. Decided once per run.
bool onWaylandDesktop();

/// Whether a Wayland compositor listens at `display` (a WAYLAND_DISPLAY value: a socket name in
/// `runtimeDir`, or an absolute path). The socket is connected to without waiting and closed at
/// once; nothing is said to the compositor.
bool waylandDisplayAnswers(const std::string &display, const std::string &runtimeDir);

} // namespace tintwell::ui
