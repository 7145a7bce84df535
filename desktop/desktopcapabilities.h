#pragma once

#include "desktop/currentdesktop.h"

#include <string_view>

namespace tintwell::desktop {

/// What the windows of the picker can do on the desktop of this run, and what they must work
/// round there: the one place the windows learn it.
struct DesktopCapabilities
{
    /// The program places its windows itself. Natively on Wayland it cannot: each of the
    /// picker's windows asks to fill its own screen instead.
    bool placesWindows = true;
    /// A Wayland compositor would place the X11 windows it manages itself (sway centres them on
    /// one output), so the picker's windows, which must lie exactly over their screens, go
    /// unmanaged, as menus do.
    bool bypassesWindowManager = false;
    /// The compositor lays its shell's chrome (GNOME's top bar) over every X11 window but a
    /// managed full-screen one, which it also places exactly over its monitor: there the
    /// picker's first window, on the primary monitor under that chrome, is managed and asks to be
    /// full screen, in place of bypassing the window manager. The other monitors have no chrome.
    bool fillsScreenOverShell = false;
    /// The compositor gives the keyboard to XWayland only while one of the program's managed
    /// windows has it, so a picker that no window of the program opened needs one to receive
    /// the keys (ui/picker/keyboardgrab.h).
    bool needsKeyboardWindow = false;
    /// One window can take the whole keyboard: Qt speaks X11 (xcb) itself.
    bool grabsKeyboard = false;
    /// The picker's windows can be kept, hidden, from one opening to the next. Natively on
    /// Wayland each opening makes them anew.
    bool keepsWindows = true;
    /// The screens meet where their native rectangles touch (an X server's root window), which
    /// Qt's logical rectangles of screens at different scales do not show.
    bool screensMeetNatively = false;
    /// The clipboard keeper can serve a copied text after the program ends (it speaks X11);
    /// natively on Wayland only the desktop's clipboard manager can keep it.
    bool keeperServesClipboard = true;
    /// A picker's window can ask where the pointer stands as it appears (an X server answers);
    /// natively on Wayland it is told nothing until the pointer's next event.
    bool findsPointerAtOnce = true;
};

/// What `desktop` can do where Qt's platform plug-in is `platform` ("xcb", "wayland", ...): the
/// two differ where TINTWELL_DESKTOP names the desktop. `windowManager` is the name the X
/// server's window manager gives itself (x11WindowManagerName()), which tells whose compositor
/// runs an XWayland.
DesktopCapabilities capabilitiesOf(Desktop desktop, std::string_view platform,
                                   std::string_view windowManager = {});

/// Whether `windowManager` (an X window manager's own name) is GNOME's compositor, whose shell
/// lies over the unmanaged windows of its XWayland.
bool shellCoversUnmanagedWindows(std::string_view windowManager);

/// The capabilities of this run, from currentDesktop() and Qt's platform, decided at the first
/// call.
const DesktopCapabilities &desktopCapabilities();

} // namespace tintwell::desktop
