#include "desktop/screengrab.h"

#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace tintwell::desktop {

namespace {

class MemorySnapshot : public ScreenSnapshot
{
public:
    MemorySnapshot(QScreen *screen, QImage image, QPoint origin)
        : ScreenSnapshot(screen, image.devicePixelRatio(), image.size(), origin),
          m_image(std::move(image))
    {
    }

    QRgb pixel(QPoint device) const override
    {
        return m_image.pixel(std::clamp(device.x(), 0, m_image.width() - 1),
                             std::clamp(device.y(), 0, m_image.height() - 1))
                | 0xFF000000;
    }

    QImage pixels(QRect area, QRect &covered) const override
    {
        covered = area & m_image.rect();
        return m_image.copy(covered);
    }

    void paint(QPaintDevice &device, const QWindow *window, const QRegion &region,
               QRect overlayArea, const Overlay &overlay) const override
    {
        QPainter painter(&device);
        // One device pixel of the snapshot per device pixel of the window, as a plain copy.
        const QImage view = drawable(painter, window);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (region == QRegion(0, 0, device.width(), device.height())) {
            painter.drawImage(QPointF(0, 0), view);
        } else {
            const qreal ratio = m_image.devicePixelRatio();
            for (const QRect &rect : region)
                painter.drawImage(QRectF(rect), view,
                                  QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio,
                                         rect.height() * ratio));
        }
        if (overlay && region.intersects(overlayArea)) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            overlay(painter);
        }
    }

private:
    /// The image as it is drawn: where the backing store is premultiplied ARGB (as on X11),
    /// the RGB32 bytes are handed over as they are. Qt would otherwise convert every pixel;
    /// on an opaque window the alpha bytes are never shown.
    QImage drawable(const QPainter &painter, const QWindow *window) const
    {
        const QPaintDevice *device = painter.paintEngine()->paintDevice();
        if (device && device->devType() == QInternal::Image
            && static_cast<const QImage *>(device)->format() == QImage::Format_ARGB32_Premultiplied
            && m_image.format() == QImage::Format_RGB32 && window && !window->format().hasAlpha()) {
            QImage view(m_image.constBits(), m_image.width(), m_image.height(),
                        m_image.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
            view.setDevicePixelRatio(m_image.devicePixelRatio());
            return view;
        }
        return m_image;
    }

    QImage m_image;
};

} // namespace

QRectF ScreenSnapshot::logicalArea() const
{
    if (!m_screen)
        return QRectF(m_origin, QSizeF(m_size) / m_ratio);
    const QRect geometry = m_screen->geometry();
    // A compositor that lays its outputs out in device pixels (GNOME's physical layout) tells
    // a scaled output's size in them, which Qt takes for logical pixels: the screen would hold
    // twice the device pixels its picture has. Its windows' pixels there are the picture's
    // over the scale; the output still begins where the compositor says.
    if (m_ratio > 1 && geometry.size() == m_size)
        return QRectF(geometry.topLeft(), QSizeF(m_size) / m_ratio);
    return QRectF(geometry);
}

std::unique_ptr<ScreenSnapshot> snapshotFromImage(QScreen *screen, QImage image, QPoint origin)
{
    if (image.format() != QImage::Format_RGB32) {
        const qreal ratio = image.devicePixelRatio();
        image = image.convertToFormat(QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
    }
    return std::make_unique<MemorySnapshot>(screen, std::move(image), origin);
}

QImage grabScreen(QScreen *screen)
{
    if (!screen)
        return {};
    const QPixmap pixmap = screen->grabWindow(0);
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    // One image pixel per device pixel: the ratio lets it paint 1:1 and maps a logical point
    // back to the pixel under it.
    const qreal ratio = static_cast<qreal>(image.width()) / screen->geometry().width();
    image.setDevicePixelRatio(ratio > 0 ? ratio : 1.0);
    return image;
}

std::vector<QScreen *> screensInOrder()
{
    std::vector<QScreen *> screens;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.push_back(primary);
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.push_back(screen);
    }
    return screens;
}

} // namespace tintwell::desktop
