/*
 * Reads and moves the pointer in the X server's own root window pixels, without Qt's scaling. Both
 * functions borrow Qt's display connection, and report nullopt or false where the platform is not
 * xcb or X11 support is not built in.
 */
#include "ui/devicepointer.h"

#include <QGuiApplication>

#ifdef TINTWELL_HAVE_X11
#    include <X11/Xlib.h>
#endif

namespace tintwell::ui {

#ifdef TINTWELL_HAVE_X11

namespace {

Display *qtDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

} // namespace

std::optional<QPoint> nativePointerPosition()
{
    Display *display = qtDisplay();
    if (!display)
        return std::nullopt;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    // False means the pointer is on another X screen, where the coordinates would not apply.
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX,
                       &windowY, &mask))
        return std::nullopt;
    return QPoint(rootX, rootY);
}

bool moveNativePointer(QPoint native)
{
    Display *display = qtDisplay();
    if (!display)
        return false;
    // With no source window the move is unconditional, and the root as destination makes the
    // coordinates absolute.
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, native.x(), native.y());
    // Xlib buffers requests, so the flush sends the move now.
    XFlush(display);
    return true;
}

#else

std::optional<QPoint> nativePointerPosition()
{
    return std::nullopt;
}

bool moveNativePointer(QPoint)
{
    return false;
}

#endif

} // namespace tintwell::ui
