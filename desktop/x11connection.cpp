#include "desktop/x11connection.h"

#include "desktop/currentdesktop.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

#include <memory>

namespace tintwell::desktop {

namespace {

Display *g_trapped = nullptr; ///< the connection whose errors the trap catches
int (*g_outerHandler)(Display *, XErrorEvent *) = nullptr; ///< the handler it stands in for

int trapError(Display *display, XErrorEvent *error)
{
    if (display == g_trapped)
        return 0;
    return g_outerHandler ? g_outerHandler(display, error) : 0;
}

} // namespace

Display *x11Connection()
{
    if (!speaksX11(currentDesktop()))
        return nullptr;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return nullptr;
    static std::unique_ptr<Display, int (*)(Display *)> connection(nullptr, XCloseDisplay);
    if (!connection)
        connection.reset(XOpenDisplay(DisplayString(x11->display())));
    return connection.get();
}

X11ErrorTrap::X11ErrorTrap(Display *display) : m_display(display)
{
    XSync(m_display, False); // errors of earlier requests are not this trap's
    g_trapped = m_display;
    g_outerHandler = XSetErrorHandler(trapError);
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSync(m_display, False); // every error of the trapped requests arrives now
    XSetErrorHandler(g_outerHandler);
    g_trapped = nullptr;
    g_outerHandler = nullptr;
}

} // namespace tintwell::desktop
