#pragma once

#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QRgb>

#include <functional>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QScreen;
class QWindow;

namespace tintwell::desktop {

/// A still copy of one screen as it showed at the moment of the copy, at the screen's own
/// device resolution, and the drawing of it into a window that covers that screen.
class ScreenSnapshot
{
public:
    /// What a window draws over the snapshot (the loupe), in the window's logical pixels.
    using Overlay = std::function<void(QPainter &)>;

    virtual ~ScreenSnapshot() = default;

    /// The screen copied; none for a snapshot made from an image alone.
    QScreen *screen() const { return m_screen; }
    /// Where the snapshot lies on the desktop, in logical pixels.
    QRectF logicalArea() const;
    /// Device pixels per logical pixel.
    qreal ratio() const { return m_ratio; }
    /// The size in device pixels.
    QSize size() const { return m_size; }

    /// The colour of a device pixel, opaque; a pixel outside gives the nearest one of the edge.
    virtual QRgb pixel(QPoint device) const = 0;
    /// The device pixels of `area` that lie on the snapshot, as an image whose (0, 0) is the
    /// first of them; the part of `area` it covers is returned in `covered`.
    virtual QImage pixels(QRect area, QRect &covered) const = 0;

    /// Whether the window draws itself straight onto the screen, without Qt's backing store:
    /// the window must then have Qt::WA_PaintOnScreen and no paint engine.
    virtual bool paintsOnScreen() const { return false; }
    /// Called once `window`, the native window that shows the snapshot over its screen, exists
    /// and before it is shown. A snapshot on the X server becomes the window's background, so
    /// that the server fills every exposure of it with the frozen screen itself, at once, before
    /// the program is told: the first frame is there as the window maps.
    virtual void attach(const QWindow & /*window*/) const { }
    /// Called as `window` hides, before the snapshot goes: the window, kept for the next
    /// opening, no longer holds on to the snapshot.
    virtual void detach(const QWindow & /*window*/) const { }
    /// Draws `region` (logical pixels of the window) of the snapshot, and over it the overlay
    /// where it meets `overlayArea`. `device` is what the window paints on (its widget), and
    /// `window` its native window, if it has one yet.
    virtual void paint(QPaintDevice &device, const QWindow *window, const QRegion &region,
                       QRect overlayArea, const Overlay &overlay) const = 0;

protected:
    ScreenSnapshot(QScreen *screen, qreal ratio, QSize size, QPoint origin = {})
        : m_screen(screen), m_ratio(ratio), m_size(size), m_origin(origin)
    {
    }

private:
    QScreen *m_screen;
    qreal m_ratio;
    QSize m_size;
    QPoint m_origin; ///< without a screen
};

using ScreenSnapshots = std::vector<std::unique_ptr<ScreenSnapshot>>;

/// A snapshot held in memory as an image of one pixel per device pixel, with the screen's device
/// pixel ratio recorded in the image. Without a screen it lies at `origin` (logical pixels).
std::unique_ptr<ScreenSnapshot> snapshotFromImage(QScreen *screen, QImage image,
                                                  QPoint origin = {});

/// The screens of the desktop in the picker's order: the primary one first.
std::vector<QScreen *> screensInOrder();

/// One screen copied into memory (Qt's grab).
QImage grabScreen(QScreen *screen);

} // namespace tintwell::desktop
