#include "desktop/screengrabx11.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#ifdef TINTWELL_HAVE_X11
#    include "desktop/currentdesktop.h"
#    include "desktop/screenarea.h"

#    include <X11/Xlib.h>
#    include <xcb/xcb.h>

#    include <X11/Xutil.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tintwell::desktop {

std::chrono::milliseconds ServerScreenImages::idleSpell()
{
    bool ok = false;
    const int milliseconds = qEnvironmentVariableIntValue("TINTWELL_PICKER_KEEP_MS", &ok);
    return std::chrono::milliseconds(ok && milliseconds >= 0 ? milliseconds : 30000);
}

#ifdef TINTWELL_HAVE_X11

namespace {

/// Qt's connection to the X server and what its setup says of the default screen, which the
/// requests here need: every value is known to the program, none is asked of the server.
struct QtServer
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    std::uint8_t depth = 0;
    QRect rootRect;

    /// None where the screens are not on a plain X server whose pixels this code can read: a
    /// true-colour visual of 8 bits a channel, 32 bits a pixel, least significant byte first.
    static std::optional<QtServer> get()
    {
        if (currentDesktop() != Desktop::X11 || !qGuiApp)
            return std::nullopt;
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        Display *display = x11 ? x11->display() : nullptr;
        if (!display || !x11->connection())
            return std::nullopt;
        const int number = DefaultScreen(display);
        const Visual *visual = DefaultVisual(display, number);
        if (DefaultDepth(display, number) != 24 || visual->red_mask != 0xFF0000
            || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF
            || ImageByteOrder(display) != LSBFirst || !fourBytesAPixel(display))
            return std::nullopt;
        QtServer server;
        server.connection = x11->connection();
        server.root = static_cast<xcb_window_t>(RootWindow(display, number));
        server.depth = 24;
        server.rootRect =
                QRect(0, 0, DisplayWidth(display, number), DisplayHeight(display, number));
        return server;
    }

private:
    static bool fourBytesAPixel(Display *display)
    {
        int count = 0;
        XPixmapFormatValues *formats = XListPixmapFormats(display, &count); // from the setup
        bool found = false;
        for (int i = 0; i < count; ++i)
            found = found
                    || (formats[i].depth == 24 && formats[i].bits_per_pixel == 32
                        && formats[i].scanline_pad == 32);
        if (formats)
            XFree(formats);
        return found;
    }
};

/// Device pixels covering a rectangle of logical pixels.
QRect toDevice(QRect logical, qreal ratio)
{
    const int left = static_cast<int>(std::floor(logical.x() * ratio));
    const int top = static_cast<int>(std::floor(logical.y() * ratio));
    const int right = static_cast<int>(std::ceil((logical.x() + logical.width()) * ratio));
    const int bottom = static_cast<int>(std::ceil((logical.y() + logical.height()) * ratio));
    return { left, top, right - left, bottom - top };
}

} // namespace

/// One pixmap of a screen's device size on the server, and the two ways of drawing with it:
/// from the root window with the windows on it, and into a window as its children clip it.
struct ServerScreenImages::Image
{
    Image(const QtServer &server, QRect nativeArea)
        : connection(server.connection), root(server.root), area(nativeArea)
    {
        pixmap = xcb_generate_id(connection);
        xcb_create_pixmap(connection, server.depth, pixmap, root,
                          static_cast<std::uint16_t>(area.width()),
                          static_cast<std::uint16_t>(area.height()));
        // The windows on the root, not just the root; no exposure events for a copy.
        const std::uint32_t fromRoot[] = { XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0 };
        copyFromRoot = xcb_generate_id(connection);
        xcb_create_gc(connection, copyFromRoot, pixmap,
                      XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, fromRoot);
        const std::uint32_t plain[] = { 0, XCB_SUBWINDOW_MODE_CLIP_BY_CHILDREN, 0 };
        draw = xcb_generate_id(connection);
        xcb_create_gc(connection, draw, pixmap,
                      XCB_GC_FOREGROUND | XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, plain);
    }

    ~Image()
    {
        xcb_free_gc(connection, draw);
        xcb_free_gc(connection, copyFromRoot);
        xcb_free_pixmap(connection, pixmap);
        xcb_flush(connection); // free the screen's copy on the server now
    }

    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;

    /// Writes every pixel once: the server's memory for it is touched now, not at a copy.
    void touch() const
    {
        const xcb_rectangle_t all { 0, 0, static_cast<std::uint16_t>(area.width()),
                                    static_cast<std::uint16_t>(area.height()) };
        xcb_poly_fill_rectangle(connection, pixmap, draw, 1, &all);
    }

    /// Queues the copy of the screen's part of the root window. It is sent with Qt's next
    /// flush, ahead of every request Qt makes after it, the picker's map among them.
    void copyScreen() const
    {
        xcb_copy_area(connection, root, pixmap, copyFromRoot, static_cast<std::int16_t>(area.x()),
                      static_cast<std::int16_t>(area.y()), 0, 0,
                      static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(area.height()));
    }

    xcb_connection_t *connection;
    xcb_window_t root;
    QRect area; ///< of the root window, device pixels
    xcb_pixmap_t pixmap = 0;
    xcb_gcontext_t copyFromRoot = 0;
    xcb_gcontext_t draw = 0;
};

namespace {

using Image = ServerScreenImages::Image;

class ServerSnapshot : public ScreenSnapshot
{
public:
    ServerSnapshot(const QScreen &screen, std::shared_ptr<const Image> image)
        : ScreenSnapshot(const_cast<QScreen *>(&screen), screen.devicePixelRatio(),
                         image->area.size()),
          m_image(std::move(image))
    {
        m_image->copyScreen();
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
        // Answered after the copy, which went out before this on the same connection.
        xcb_connection_t *connection = m_image->connection;
        const xcb_get_image_cookie_t cookie = xcb_get_image(
                connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_image->pixmap,
                static_cast<std::int16_t>(covered.x()), static_cast<std::int16_t>(covered.y()),
                static_cast<std::uint16_t>(covered.width()),
                static_cast<std::uint16_t>(covered.height()), ~0u);
        const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
                xcb_get_image_reply(connection, cookie, nullptr), &std::free);
        const auto bytes = static_cast<std::size_t>(covered.width()) * 4;
        if (!reply
            || xcb_get_image_data_length(reply.get())
                    < static_cast<int>(bytes * static_cast<std::size_t>(covered.height())))
            return {};
        const std::uint8_t *data = xcb_get_image_data(reply.get());
        QImage image(covered.size(), QImage::Format_RGB32);
        for (int y = 0; y < covered.height(); ++y) {
            std::memcpy(image.scanLine(y), data + static_cast<std::size_t>(y) * bytes, bytes);
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < covered.width(); ++x)
                line[x] |= 0xFF000000;
        }
        return image;
    }

    bool paintsOnScreen() const override { return true; }

    void attach(const QWindow &window) const override
    {
        m_background = static_cast<xcb_window_t>(window.winId());
        m_overlayShown = QRegion();
        setBackground(m_background, m_image->pixmap);
    }

    void detach(const QWindow &window) const override
    {
        // A pixmap that is still a window's background stays in the server's memory after it
        // is freed; the window is hidden, so it may show nothing.
        const auto handle = static_cast<xcb_window_t>(window.winId());
        setBackground(handle, XCB_BACK_PIXMAP_NONE);
        if (handle == m_background)
            m_background = 0;
    }

    void paint(QPaintDevice & /*device*/, const QWindow *window, const QRegion &region,
               QRect overlayArea, const Overlay &overlay) const override
    {
        if (!window)
            return;
        xcb_connection_t *connection = m_image->connection;
        const auto target = static_cast<xcb_window_t>(window->winId());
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
                xcb_clear_area(connection, 0, target, static_cast<std::int16_t>(device.x()),
                               static_cast<std::int16_t>(device.y()),
                               static_cast<std::uint16_t>(device.width()),
                               static_cast<std::uint16_t>(device.height()));
            }
            m_overlayShown -= stale;
        } else {
            for (const QRect &rect : region) {
                const QRect device = onSnapshot(rect);
                xcb_copy_area(connection, m_image->pixmap, target, m_image->draw,
                              static_cast<std::int16_t>(device.x()),
                              static_cast<std::int16_t>(device.y()),
                              static_cast<std::int16_t>(device.x()),
                              static_cast<std::int16_t>(device.y()),
                              static_cast<std::uint16_t>(device.width()),
                              static_cast<std::uint16_t>(device.height()));
            }
        }
        if (drawsOverlay) {
            putOverlay(target, overlayArea, overlay);
            m_overlayShown += overlayArea;
        }
        xcb_flush(connection);
    }

private:
    void setBackground(xcb_window_t window, xcb_pixmap_t pixmap) const
    {
        const std::uint32_t value[] = { pixmap };
        xcb_change_window_attributes(m_image->connection, window, XCB_CW_BACK_PIXMAP, value);
        xcb_flush(m_image->connection);
    }

    /// Draws the overlay into an image of its own and puts that into the window, in strips
    /// that each fit into one request.
    void putOverlay(xcb_window_t target, QRect area, const Overlay &overlay) const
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
        xcb_connection_t *connection = m_image->connection;
        const auto line = static_cast<std::size_t>(image.bytesPerLine());
        constexpr std::size_t kRequestHeader = 24;
        const std::size_t room =
                static_cast<std::size_t>(xcb_get_maximum_request_length(connection)) * 4
                - kRequestHeader;
        const int rows = std::max(1, static_cast<int>(room / line));
        for (int top = 0; top < image.height(); top += rows) {
            const int height = std::min(rows, image.height() - top);
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, target, m_image->draw,
                          static_cast<std::uint16_t>(image.width()),
                          static_cast<std::uint16_t>(height), static_cast<std::int16_t>(device.x()),
                          static_cast<std::int16_t>(device.y() + top), 0, 24,
                          static_cast<std::uint32_t>(line * static_cast<std::size_t>(height)),
                          image.constScanLine(top));
        }
    }

    std::shared_ptr<const Image> m_image;
    mutable xcb_window_t m_background = 0; ///< the window whose background the snapshot is
    mutable QRegion m_overlayShown; ///< where it shows an overlay (logical pixels)
};

/// The screen's rectangle of the root window, where the server can keep a copy of it.
std::optional<QRect> keptArea(const QtServer &server, const QScreen &screen)
{
    // On X11, Qt puts a screen's logical origin at its origin in device pixels.
    const QRect area = nativeRectOf(screen);
    if (area.isEmpty() || !server.rootRect.contains(area))
        return std::nullopt;
    return area;
}

} // namespace

std::unique_ptr<ScreenSnapshot> grabOnX11Server(const QScreen &screen)
{
    const std::optional<QtServer> server = QtServer::get();
    const std::optional<QRect> area = server ? keptArea(*server, screen) : std::nullopt;
    if (!area)
        return nullptr;
    return std::make_unique<ServerSnapshot>(screen, std::make_shared<const Image>(*server, *area));
}

ServerScreenImages::ServerScreenImages()
{
    m_idle.setSingleShot(true);
    m_idle.setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(&m_idle, &QTimer::timeout, [this] { idleSpellOver(); });
}

ServerScreenImages::~ServerScreenImages() = default;

std::shared_ptr<ServerScreenImages::Image> ServerScreenImages::imageFor(const QScreen &screen)
{
    const std::optional<QtServer> server = QtServer::get();
    const std::optional<QRect> area = server ? keptArea(*server, screen) : std::nullopt;
    if (!area)
        return nullptr;
    const auto kept = std::find_if(m_images.begin(), m_images.end(),
                                   [&](const auto &image) { return image->area == *area; });
    if (kept != m_images.end())
        return *kept;
    // A screen moved or resized: its old pixmap goes, once no snapshot shows it.
    std::erase_if(m_images, [&](const auto &image) { return image->area.intersects(*area); });
    return m_images.emplace_back(std::make_shared<Image>(*server, *area));
}

void ServerScreenImages::prepare(const std::vector<QScreen *> &screens)
{
    for (QScreen *screen : screens) {
        const bool had = std::any_of(m_images.begin(), m_images.end(), [&](const auto &image) {
            return image->area == nativeRectOf(*screen);
        });
        if (const auto image = imageFor(*screen); image && !had)
            image->touch();
    }
    if (!m_images.empty()) {
        xcb_flush(m_images.front()->connection);
        m_idle.start(idleSpell());
    }
}

std::unique_ptr<ScreenSnapshot> ServerScreenImages::grab(const QScreen &screen)
{
    const std::shared_ptr<Image> image = imageFor(screen);
    if (!image)
        return nullptr;
    m_idle.start(idleSpell());
    return std::make_unique<ServerSnapshot>(screen, image);
}

void ServerScreenImages::release()
{
    std::erase_if(m_images, [](const auto &image) { return image.use_count() == 1; });
}

void ServerScreenImages::idleSpellOver()
{
    release();
    // A picker still open keeps its pixmaps; they go after the next spell.
    if (!m_images.empty())
        m_idle.start(idleSpell());
}

#else

std::unique_ptr<ScreenSnapshot> grabOnX11Server(const QScreen &)
{
    return nullptr;
}

struct ServerScreenImages::Image
{
};

ServerScreenImages::ServerScreenImages() = default;
ServerScreenImages::~ServerScreenImages() = default;
void ServerScreenImages::prepare(const std::vector<QScreen *> &) { }
std::unique_ptr<ScreenSnapshot> ServerScreenImages::grab(const QScreen &)
{
    return nullptr;
}
void ServerScreenImages::release() { }
void ServerScreenImages::idleSpellOver() { }

#endif

} // namespace tintwell::desktop
