/*
 * Copies a screen into a pixmap on the X server, reads single pixels back from it and lets the
 * server paint it behind a window. grab() does the checking: it returns an object only when the
 * platform, the visual and the area suit, so pixel() and showAsBackgroundOf() do not test them
 * again. Built without TINTWELL_HAVE_X11, grab() returns null and the other methods are stubs.
 */
#include "ui/screengrabpixmap.h"

#include <QGuiApplication>
#include <QScreen>

#ifdef TINTWELL_HAVE_X11
#    include <X11/Xlib.h>
#    include <X11/Xutil.h>
#endif

#include <algorithm>
#include <cmath>

namespace tintwell::ui {

ScreenGrabPixmap::ScreenGrabPixmap(std::unique_ptr<Connection> connection, QSize size)
    : m_connection(std::move(connection)), m_size(size)
{
}

#ifdef TINTWELL_HAVE_X11

/// A connection of our own, so the pixmap's life and any error stay apart from Qt's.
struct ScreenGrabPixmap::Connection
{
    Display *display = nullptr;
    Pixmap pixmap = 0;

    // The pixmap goes first, because freeing it needs the open display. When grab() gives up early
    // either member may still be null, hence the tests.
    ~Connection()
    {
        if (pixmap)
            XFreePixmap(display, pixmap);
        if (display)
            XCloseDisplay(display);
    }
};

std::unique_ptr<ScreenGrabPixmap> ScreenGrabPixmap::grab(const QScreen &screen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(DisplayString(x11->display()));
    Display *display = connection->display;
    if (!display)
        return nullptr;

    const int number = DefaultScreen(display);
    const qreal ratio = screen.devicePixelRatio();
    const QRect logical = screen.geometry();
    const int x = static_cast<int>(std::lround(logical.x() * ratio));
    const int y = static_cast<int>(std::lround(logical.y() * ratio));
    // Rounding can pass the root window's edge: 1707 logical pixels at a ratio of 1.5 give 2560.5,
    // rounded to 2561, and a display 2560 wide cuts that to 2560 when x is 0.
    const int width = std::min(static_cast<int>(std::lround(logical.width() * ratio)),
                               DisplayWidth(display, number) - x);
    const int height = std::min(static_cast<int>(std::lround(logical.height() * ratio)),
                                DisplayHeight(display, number) - y);
    Visual *visual = DefaultVisual(display, number);
    // Pixels are read back by the masks of a true-colour visual of 8 bits per channel.
    if (width <= 0 || height <= 0 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00
        || visual->blue_mask != 0xFF)
        return nullptr;

    const Window root = RootWindow(display, number);
    // XCopyArea needs source and target of equal depth, so the pixmap takes the root's.
    connection->pixmap = XCreatePixmap(display, root, static_cast<unsigned>(width),
                                       static_cast<unsigned>(height),
                                       static_cast<unsigned>(DefaultDepth(display, number)));
    XGCValues values {};
    values.subwindow_mode = IncludeInferiors; // the windows on the root, not just the root
    GC gc = XCreateGC(display, connection->pixmap, GCSubwindowMode, &values);
    XCopyArea(display, root, connection->pixmap, gc, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height), 0, 0);
    XFreeGC(display, gc);
    XSync(display, False); // the copy is taken now, before the picker is shown
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<ScreenGrabPixmap>(
            new ScreenGrabPixmap(std::move(connection), QSize(width, height)));
}

ScreenGrabPixmap::~ScreenGrabPixmap() = default;

QRgb ScreenGrabPixmap::pixel(int x, int y) const
{
    // A point outside takes the nearest edge pixel, so x = 1920 on a copy 1920 wide reads column
    // 1919; asking the server beyond the pixmap would be an error.
    x = std::clamp(x, 0, m_size.width() - 1);
    y = std::clamp(y, 0, m_size.height() - 1);
    XImage *image =
            XGetImage(m_connection->display, m_connection->pixmap, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return qRgb(0, 0, 0);
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Relies on the masks grab() checked: 0x336699 gives red 51, green 102 and blue 153.
    return qRgb(static_cast<int>(value >> 16 & 0xFF), static_cast<int>(value >> 8 & 0xFF),
                static_cast<int>(value & 0xFF));
}

void ScreenGrabPixmap::showAsBackgroundOf(WId window) const
{
    XSetWindowBackgroundPixmap(m_connection->display, static_cast<Window>(window),
                               m_connection->pixmap);
    // A new background does not repaint what the window already shows; clearing it does.
    XClearWindow(m_connection->display, static_cast<Window>(window));
    XSync(m_connection->display, False); // in place before Qt maps the window
}

#else // no X11: the snapshot is always read into memory

struct ScreenGrabPixmap::Connection
{
};

std::unique_ptr<ScreenGrabPixmap> ScreenGrabPixmap::grab(const QScreen &)
{
    return nullptr;
}

ScreenGrabPixmap::~ScreenGrabPixmap() = default;

// Not reached through grab(), which makes no object in this build.
QRgb ScreenGrabPixmap::pixel(int, int) const
{
    return qRgb(0, 0, 0);
}

void ScreenGrabPixmap::showAsBackgroundOf(WId) const { }

#endif

} // namespace tintwell::ui
