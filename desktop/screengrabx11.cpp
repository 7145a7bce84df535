#include "desktop/screengrabx11.h"

#include <QPainter>
#include <QScreen>
#include <QWindow>

#ifdef TINTWELL_HAVE_X11
#    include "desktop/screenarea.h"
#    include "desktop/x11connection.h"

#    include <X11/Xlib.h>

#    include <X11/Xutil.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace tintwell::desktop {

#ifdef TINTWELL_HAVE_X11

namespace {

/// Device pixels covering a rectangle of logical pixels.
QRect toDevice(QRect logical, qreal ratio)
{
    const int left = static_cast<int>(std::floor(logical.x() * ratio));
    const int top = static_cast<int>(std::floor(logical.y() * ratio));
    const int right = static_cast<int>(std::ceil((logical.x() + logical.width()) * ratio));
    const int bottom = static_cast<int>(std::ceil((logical.y() + logical.height()) * ratio));
    return { left, top, right - left, bottom - top };
}

class ServerSnapshot : public ScreenSnapshot
{
public:
    /// Copies `area` of the root window (device pixels).
    static std::unique_ptr<ServerSnapshot> grab(const QScreen &screen, Display *display, QRect area)
    {
        const int number = DefaultScreen(display);
        const Window root = RootWindow(display, number);
        auto snapshot = std::unique_ptr<ServerSnapshot>(new ServerSnapshot(screen, display, area));
        snapshot->m_pixmap = XCreatePixmap(display, root, static_cast<unsigned>(area.width()),
                                           static_cast<unsigned>(area.height()),
                                           static_cast<unsigned>(DefaultDepth(display, number)));
        XGCValues values {};
        values.subwindow_mode = IncludeInferiors; // the windows on the root, not just the root
        values.graphics_exposures = False;
        snapshot->m_copyFromRoot = XCreateGC(display, snapshot->m_pixmap,
                                             GCSubwindowMode | GCGraphicsExposures, &values);
        values.subwindow_mode = ClipByChildren;
        snapshot->m_gc = XCreateGC(display, snapshot->m_pixmap,
                                   GCSubwindowMode | GCGraphicsExposures, &values);
        XCopyArea(display, root, snapshot->m_pixmap, snapshot->m_copyFromRoot, area.x(), area.y(),
                  static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()), 0, 0);
        XSync(display, False); // the copy is taken now, before the picker is shown
        return snapshot;
    }

    ~ServerSnapshot() override
    {
        XFreeGC(m_display, m_gc);
        XFreeGC(m_display, m_copyFromRoot);
        XFreePixmap(m_display, m_pixmap);
        XFlush(m_display); // the connection stays open: free the screen's copy on the server now
    }

    QRgb pixel(QPoint device) const override
    {
        const QPoint at(std::clamp(device.x(), 0, size().width() - 1),
                        std::clamp(device.y(), 0, size().height() - 1));
        QRect covered;
        const QImage image = pixels(QRect(at, QSize(1, 1)), covered);
        return image.isNull() ? qRgb(0, 0, 0) : image.pixel(0, 0) | 0xFF000000;
    }

    QImage pixels(QRect area, QRect &covered) const override
    {
        covered = area & QRect(QPoint(0, 0), size());
        if (covered.isEmpty())
            return {};
        XImage *read = XGetImage(m_display, m_pixmap, covered.x(), covered.y(),
                                 static_cast<unsigned>(covered.width()),
                                 static_cast<unsigned>(covered.height()), AllPlanes, ZPixmap);
        if (!read)
            return {};
        QImage image(covered.size(), QImage::Format_RGB32);
        for (int y = 0; y < covered.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < covered.width(); ++x)
                line[x] = static_cast<QRgb>(XGetPixel(read, x, y)) | 0xFF000000;
        }
        XDestroyImage(read);
        return image;
    }

    bool paintsOnScreen() const override { return true; }

    void attach(const QWindow &window) const override
    {
        m_background = static_cast<Window>(window.winId());
        XSetWindowBackgroundPixmap(m_display, m_background, m_pixmap);
        XFlush(m_display);
    }

    void paint(QPaintDevice & /*device*/, const QWindow *window, const QRegion &region,
               QRect overlayArea, const Overlay &overlay) const override
    {
        if (!window)
            return;
        const auto target = static_cast<Window>(window->winId());
        const bool drawsOverlay = overlay && region.intersects(overlayArea);
        const auto onSnapshot = [this](QRect rect) {
            return toDevice(rect, ratio()) & QRect(QPoint(0, 0), size());
        };
        if (target == m_background) {
            // The server keeps the window filled with the snapshot, its background, so only where
            // an overlay was drawn and is not drawn again can it show anything else; there it is
            // cleared to the background. Every exposure of a whole screen then costs nothing.
            const QRegion stale =
                    (m_overlayShown & region) - (drawsOverlay ? QRegion(overlayArea) : QRegion());
            for (const QRect &rect : stale) {
                const QRect device = onSnapshot(rect);
                XClearArea(m_display, target, device.x(), device.y(),
                           static_cast<unsigned>(device.width()),
                           static_cast<unsigned>(device.height()), False);
            }
            m_overlayShown -= stale;
        } else {
            for (const QRect &rect : region) {
                const QRect device = onSnapshot(rect);
                XCopyArea(m_display, m_pixmap, target, m_gc, device.x(), device.y(),
                          static_cast<unsigned>(device.width()),
                          static_cast<unsigned>(device.height()), device.x(), device.y());
            }
        }
        if (drawsOverlay) {
            putOverlay(target, overlayArea, overlay);
            m_overlayShown += overlayArea;
        }
        XFlush(m_display);
    }

private:
    ServerSnapshot(const QScreen &screen, Display *display, QRect area)
        : ScreenSnapshot(const_cast<QScreen *>(&screen), screen.devicePixelRatio(), area.size()),
          m_display(display)
    {
    }

    /// Draws the overlay into an image of its own and puts that into the window.
    void putOverlay(Window target, QRect area, const Overlay &overlay) const
    {
        const QRect device = toDevice(area, ratio());
        // The overlay covers all of its area.
        QImage image(device.size(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio());
        {
            QPainter painter(&image);
            painter.translate(-area.topLeft());
            overlay(painter);
        }
        const int number = DefaultScreen(m_display);
        XImage *put = XCreateImage(
                m_display, DefaultVisual(m_display, number), 24, ZPixmap, 0,
                reinterpret_cast<char *>(image.bits()), static_cast<unsigned>(image.width()),
                static_cast<unsigned>(image.height()), 32, static_cast<int>(image.bytesPerLine()));
        if (!put)
            return;
        put->byte_order = LSBFirst; // as QImage keeps a 32-bit pixel on this machine
        XPutImage(m_display, target, m_gc, put, 0, 0, device.x(), device.y(),
                  static_cast<unsigned>(device.width()), static_cast<unsigned>(device.height()));
        put->data = nullptr; // the QImage's
        XDestroyImage(put);
    }

    Display *m_display; ///< the picker's connection, open for the rest of the run
    Pixmap m_pixmap = 0;
    GC m_copyFromRoot = nullptr;
    GC m_gc = nullptr;
    mutable Window m_background = 0; ///< the window whose background the snapshot is
    mutable QRegion m_overlayShown; ///< where it shows an overlay (logical pixels)
};

} // namespace

std::unique_ptr<ScreenSnapshot> grabOnX11Server(const QScreen &screen)
{
    Display *display = x11Connection();
    if (!display)
        return nullptr;
    const int number = DefaultScreen(display);
    Visual *visual = DefaultVisual(display, number);
    // On X11, Qt puts a screen's logical origin at its origin in device pixels.
    const QRect area = nativeRectOf(screen);
    const QRect root(0, 0, DisplayWidth(display, number), DisplayHeight(display, number));
    // Pixels are read back by the masks of a true-colour visual of 8 bits per channel.
    if (DefaultDepth(display, number) != 24 || visual->red_mask != 0xFF0000
        || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF || area.isEmpty()
        || !root.contains(area))
        return nullptr;
    return ServerSnapshot::grab(screen, display, area);
}

#else

std::unique_ptr<ScreenSnapshot> grabOnX11Server(const QScreen &)
{
    return nullptr;
}

#endif

} // namespace tintwell::desktop
