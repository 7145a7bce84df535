#pragma once

#include <string>
#include <string_view>

namespace tintwell::desktop {

/// The desktop the program runs on, as far as reaching the screen is concerned.
enum class Desktop {
    /// Qt speaks X11 to a plain X server: its root window holds the pixels of every window.
    X11,
    /// Qt speaks X11 to the XWayland of a Wayland compositor: only the desktop itself (its
    /// portal) can show the windows of programs that speak Wayland.
    XWayland,
    /// Qt speaks Wayland itself: the program cannot place its windows or move the pointer, and
    /// only the portal shows the screen.
    NativeWayland,
    /// Any other platform (Windows, Qt's offscreen platform): the screens are Qt's own grab.
    Other,
};

/// Whether the program talks to an X server on `desktop`.
constexpr bool speaksX11(Desktop desktop)
{
    return desktop == Desktop::X11 || desktop == Desktop::XWayland;
}

/// The desktop of this run, decided at the first call. TINTWELL_DESKTOP (`x11`, `xwayland` or
/// `wayland`) names it instead, for a session the decision gets wrong and for tests; any other
/// value of it is ignored.
Desktop currentDesktop();

/// How currentDesktop() decides: `named` (TINTWELL_DESKTOP's value) when it names a desktop;
/// otherwise by Qt's platform plugin, `platform`: "wayland..." is native Wayland, and on "xcb"
/// the X server is an XWayland when `compositorAnswers` says that the compositor named by
/// WAYLAND_DISPLAY listens (a name left behind by a nested session or a terminal multiplexer on
/// a plain X11 desktop leads nowhere). `compositorAnswers` is asked only then.
template<typename CompositorAnswers>
Desktop decideDesktop(std::string_view named, std::string_view platform,
                      CompositorAnswers &&compositorAnswers)
{
    if (named == "x11")
        return Desktop::X11;
    if (named == "xwayland")
        return Desktop::XWayland;
    if (named == "wayland")
        return Desktop::NativeWayland;
    if (platform.starts_with("wayland"))
        return Desktop::NativeWayland;
    if (platform == "xcb")
        return compositorAnswers() ? Desktop::XWayland : Desktop::X11;
    return Desktop::Other;
}

/// Whether the picker copies a Wayland compositor's outputs itself (its screen copy) before it
/// asks the desktop portal, as it does unless TINTWELL_SCREENCOPY is `0`.
bool screencopyAllowed();

/// How screencopyAllowed() decides from TINTWELL_SCREENCOPY's value, `named`: only `0` refuses.
constexpr bool screencopyAllowedBy(std::string_view named)
{
    return named != "0";
}

/// The socket a Wayland client connects to for `display` (a WAYLAND_DISPLAY value), found as
/// libwayland-client finds it: an absolute name as it stands, any other one in `runtimeDir`,
/// which must then be set. Empty when there is none or it is too long for a socket address.
std::string waylandSocketPath(const std::string &display, const std::string &runtimeDir);

/// Whether a Wayland compositor listens at `display` (a WAYLAND_DISPLAY value: a socket name in
/// `runtimeDir`, or an absolute path). The socket is connected to without waiting and closed at
/// once; nothing is said to the compositor.
bool waylandDisplayAnswers(const std::string &display, const std::string &runtimeDir);

} // namespace tintwell::desktop
