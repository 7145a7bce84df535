/*
 * Turns the desktop, Qt's platform name and the window manager's name into flags for what the
 * program can do there. The mapping depends on those three values alone. A wrapper feeds it the
 * running session's values once and keeps the result, so a window manager replaced later goes
 * unnoticed.
 */
#include "desktop/desktopcapabilities.h"

#include "desktop/x11windowmanager.h"

#include <QGuiApplication>

namespace tintwell::desktop {

bool shellCoversUnmanagedWindows(std::string_view windowManager)
{
    // GNOME Shell names itself so; its compositor alone, or another shell on it, is Mutter.
    return windowManager == "GNOME Shell" || windowManager == "Mutter";
}

DesktopCapabilities capabilitiesOf(Desktop desktop, std::string_view platform,
                                   std::string_view windowManager)
{
    DesktopCapabilities can;
    can.placesWindows = desktop != Desktop::NativeWayland;
    can.fillsScreenOverShell =
            desktop == Desktop::XWayland && shellCoversUnmanagedWindows(windowManager);
    // Needs the flag above set first: on XWayland exactly one of the two is true, on other
    // desktops neither.
    can.bypassesWindowManager = desktop == Desktop::XWayland && !can.fillsScreenOverShell;
    can.needsKeyboardWindow = desktop == Desktop::XWayland;
    // Tests the platform, since TINTWELL_DESKTOP can name x11 while Qt runs offscreen.
    can.grabsKeyboard = platform == "xcb";
    can.keepsWindows = desktop != Desktop::NativeWayland;
    can.screensMeetNatively = speaksX11(desktop);
    can.keeperServesClipboard = desktop != Desktop::NativeWayland;
    can.findsPointerAtOnce = desktop != Desktop::NativeWayland;
    return can;
}

const DesktopCapabilities &desktopCapabilities()
{
    static const DesktopCapabilities capabilities =
            capabilitiesOf(currentDesktop(), QGuiApplication::platformName().toStdString(),
                           x11WindowManagerName());
    return capabilities;
}

} // namespace tintwell::desktop
