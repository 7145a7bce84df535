#pragma once

#include <QCursor>
#include <QImage>
#include <QPoint>

#include <utility>

namespace tintwell::ui {

/// The screen picker's pipette cursor: a picture and the hot spot that picks.
class PickerCursor
{
public:
    PickerCursor(QImage image, QPoint hotSpot) : m_image(std::move(image)), m_hotSpot(hotSpot) { }

    /// The pipette built into the program.
    static const PickerCursor &pipette();

    const QImage &image() const { return m_image; }
    QPoint hotSpot() const { return m_hotSpot; }
    /// The cursor to set on a window of a screen with this device pixel ratio: the same size
    /// in logical pixels on every screen, each pixel of the drawing a whole block of device
    /// pixels so it stays sharp; a plain cross where the picture could not be read, so the user
    /// can still aim.
    QCursor cursor(qreal ratio = 1.0) const;
    /// The size the cursor covers, in logical pixels.
    QSize logicalSize() const { return m_image.isNull() ? QSize(16, 16) : m_image.size(); }

private:
    QImage m_image;
    QPoint m_hotSpot;
};

} // namespace tintwell::ui
