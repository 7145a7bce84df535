#include "ui/x11windowscopy.h"

#include <QGuiApplication>
#include <QPainter>

#ifdef TINTWELL_HAVE_XCB
#    include <xcb/xcb.h>

#    include <cstdlib>
#    include <memory>
#endif

namespace tintwell::ui {

#ifdef TINTWELL_HAVE_XCB

namespace {

/// xcb's replies are malloc'ed; every call here is checked through its reply, so an error
/// (a window gone meanwhile) is a missing reply, never a handler that ends the program.
template<typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply *reply)
{
    return { reply, &std::free };
}

/// One window's own pixels, or a null image where it has none to give.
QImage windowPixels(xcb_connection_t *connection, xcb_window_t window, int width, int height)
{
    const auto reply =
            owned(xcb_get_image_reply(connection,
                                      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                                    0, 0, static_cast<std::uint16_t>(width),
                                                    static_cast<std::uint16_t>(height), ~0u),
                                      nullptr));
    if (!reply || (reply->depth != 24 && reply->depth != 32))
        return {};
    const int length = xcb_get_image_data_length(reply.get());
    if (length < width * height * 4)
        return {};
    // The 24- and 32-bit visuals of X servers on little-endian machines lay pixels out as
    // Qt's RGB32 does.
    return QImage(xcb_get_image_data(reply.get()), width, height, length / height,
                  QImage::Format_RGB32)
            .copy();
}

void drawWindows(xcb_connection_t *connection, xcb_window_t root, QPainter &painter,
                 QRect nativeArea)
{
    const auto tree =
            owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree)
        return;
    // Children come bottom to top, so each window drawn covers those below it.
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto attributes = owned(xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE
            || attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        const auto geometry = owned(xcb_get_geometry_reply(
                connection, xcb_get_geometry(connection, children[i]), nullptr));
        if (!geometry || geometry->width == 0 || geometry->height == 0)
            continue;
        const QRect place(geometry->x, geometry->y, geometry->width, geometry->height);
        if (!place.intersects(nativeArea))
            continue;
        const QImage pixels = windowPixels(connection, children[i], place.width(), place.height());
        if (!pixels.isNull())
            painter.drawImage(place.topLeft(), pixels);
    }
}

} // namespace

QImage copyX11Windows(QRect nativeArea)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    QImage desktop(nativeArea.size(), QImage::Format_RGB32);
    desktop.fill(Qt::black);
    QPainter painter(&desktop);
    painter.translate(-nativeArea.topLeft());
    drawWindows(connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root, painter,
                nativeArea);
    painter.end();
    return desktop;
}

} // namespace tintwell::ui

#else

namespace tintwell::ui {

QImage copyX11Windows(QRect)
{
    return {};
}

} // namespace tintwell::ui

#endif
