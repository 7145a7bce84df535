#include "desktop/desktopcapabilities.h"

#include <QGuiApplication>

namespace tintwell::desktop {

DesktopCapabilities capabilitiesOf(Desktop desktop, std::string_view platform)
{
    DesktopCapabilities can;
    can.placesWindows = desktop != Desktop::NativeWayland;
    can.bypassesWindowManager = desktop == Desktop::XWayland;
    can.needsKeyboardWindow = desktop == Desktop::XWayland;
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
            capabilitiesOf(currentDesktop(), QGuiApplication::platformName().toStdString());
    return capabilities;
}

} // namespace tintwell::desktop
