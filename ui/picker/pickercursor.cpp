#include "ui/picker/pickercursor.h"

#include "ui/builtinpictures.h"

#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace tintwell::ui {

const PickerCursor &PickerCursor::pipette()
{
    // The drawing's tip is its top left pixel.
    static const PickerCursor built(pipetteCursorPicture(), QPoint(0, 0));
    return built;
}

QCursor PickerCursor::cursor(qreal ratio) const
{
    if (m_image.isNull())
        return { Qt::CrossCursor };
    // Scaled by a whole factor without smoothing: the drawing's edges stay as crisp as at 1.
    const int factor = std::max(1, static_cast<int>(std::ceil(ratio - 0.01)));
    QPixmap pixmap = QPixmap::fromImage(
            m_image.scaled(m_image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    pixmap.setDevicePixelRatio(factor);
    return QCursor(pixmap, m_hotSpot.x(), m_hotSpot.y());
}

} // namespace tintwell::ui
