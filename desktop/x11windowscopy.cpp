#include "desktop/x11windowscopy.h"

#include <QPainter>

#ifdef TINTWELL_HAVE_X11
#    include "desktop/x11connection.h"

#    include <X11/Xlib.h>

#    include <X11/Xutil.h>

#    include <cstring>
#endif

namespace tintwell::desktop {

#ifdef TINTWELL_HAVE_X11

namespace {

/// One window's own pixels, or a null image where it has none to give (a window gone meanwhile
/// fails its request, which the caller's trap catches).
QImage windowPixels(Display *display, Window window, int width, int height)
{
    XImage *read = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!read)
        return {};
    QImage pixels;
    // The 24- and 32-bit visuals of X servers on little-endian machines lay pixels out as
    // Qt's RGB32 does.
    if ((read->depth == 24 || read->depth == 32) && read->bits_per_pixel == 32
        && read->width == width && read->height == height) {
        pixels = QImage(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            std::memcpy(pixels.scanLine(y),
                        read->data + static_cast<std::ptrdiff_t>(y) * read->bytes_per_line,
                        static_cast<std::size_t>(width) * 4);
    }
    XDestroyImage(read);
    return pixels;
}

void drawWindows(Display *display, Window root, QPainter &painter, QRect nativeArea)
{
    Window rootReturn = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return;
    // Children come bottom to top, so each window drawn covers those below it.
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(display, children[i], &attributes)
            || attributes.map_state != IsViewable || attributes.c_class != InputOutput
            || attributes.width <= 0 || attributes.height <= 0)
            continue;
        const QRect place(attributes.x, attributes.y, attributes.width, attributes.height);
        if (!place.intersects(nativeArea))
            continue;
        const QImage pixels = windowPixels(display, children[i], place.width(), place.height());
        if (!pixels.isNull())
            painter.drawImage(place.topLeft(), pixels);
    }
    if (children)
        XFree(children);
}

} // namespace

QImage copyX11Windows(QRect nativeArea)
{
    Display *display = x11Connection();
    if (!display)
        return {};
    QImage desktop(nativeArea.size(), QImage::Format_RGB32);
    desktop.fill(Qt::black);
    QPainter painter(&desktop);
    painter.translate(-nativeArea.topLeft());
    {
        const X11ErrorTrap trap(display);
        drawWindows(display, DefaultRootWindow(display), painter, nativeArea);
    }
    painter.end();
    return desktop;
}

#else

QImage copyX11Windows(QRect)
{
    return {};
}

#endif

} // namespace tintwell::desktop
