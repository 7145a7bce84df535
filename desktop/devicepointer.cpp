/*
 * Reads and warps the pointer through Xlib on the connection x11Connection() gives; built without
 * X11, both functions only report that they cannot.
 */
#include "desktop/devicepointer.h"

#ifdef TINTWELL_HAVE_X11
#    include "desktop/x11connection.h"

#    include <X11/Xlib.h>
#endif

namespace tintwell::desktop {

#ifdef TINTWELL_HAVE_X11

std::optional<QPoint> nativePointerPosition()
{
    Display *display = x11Connection();
    if (!display)
        return std::nullopt;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    // False when the pointer is on another X screen than this root.
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX,
                       &windowY, &mask))
        return std::nullopt;
    return QPoint(rootX, rootY);
}

bool moveNativePointer(QPoint native)
{
    Display *display = x11Connection();
    if (!display)
        return false;
    // With None as source the move is unconditional, and the root as destination makes the
    // coordinates absolute.
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, native.x(), native.y());
    // Xlib buffers requests, so unflushed the move could wait.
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

} // namespace tintwell::desktop
