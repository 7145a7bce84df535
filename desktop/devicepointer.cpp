/*
 * Asks the window system about the pointer over connections of its own, not through Qt. The X11
 * half reads and warps the pointer in root window pixels; the Wayland half binds the seat briefly
 * and waits for its capabilities. Built without a backend, each function returns its fallback at
 * once.
 */
#include "desktop/devicepointer.h"

#ifdef TINTWELL_HAVE_X11
#    include "desktop/x11connection.h"

#    include <X11/Xlib.h>
#endif

#ifdef TINTWELL_HAVE_WAYLAND_CLIENT
#    include "desktop/waylandconnection.h"

#    include <chrono>
#    include <cstdint>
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
    // False means the pointer is on another X screen than this root, so the coordinates would not
    // apply.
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
    // A warp has no reply to wait for; unflushed, it could linger in Xlib's buffer.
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

#ifdef TINTWELL_HAVE_WAYLAND_CLIENT

bool waylandSeatHasPointer()
{
    constexpr std::chrono::milliseconds kTimeout(1000);
    WaylandConnection connection(kTimeout);
    const WaylandClient &client = connection.client();
    if (!connection.display() || !client.seatInterface)
        return true;
    // Version 1 sends only the capabilities; it has no release request.
    wl_proxy *seat = connection.bind(client.seatInterface, 1);
    if (!seat)
        return false;
    // Stays empty until the seat answers, which tells silence from an answer of 0.
    std::optional<std::uint32_t> capabilities;
    static const wl_seat_listener listener {
        [](void *data, wl_seat *, std::uint32_t told) {
            *static_cast<std::optional<std::uint32_t> *>(data) = told;
        },
        [](void *, wl_seat *, const char *) {},
    };
    addListener(client, seat, listener, &capabilities);
    connection.dispatchUntil([&capabilities] { return capabilities.has_value(); }, kTimeout);
    // The listener holds the address of `capabilities`, so the proxy goes before that local does.
    client.proxyDestroy(seat);
    // Silence counts as a pointer; a keyboard alone (2 & 1 = 0) gives false.
    return !capabilities || (*capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
}

#else

bool waylandSeatHasPointer()
{
    return true;
}

#endif

} // namespace tintwell::desktop
