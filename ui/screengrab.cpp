#include "ui/screengrab.h"

#include <QPixmap>
#include <QScreen>

namespace tintwell::ui {

QImage grabScreen(QScreen *screen)
{
    if (!screen)
        return {};
    const QPixmap pixmap = screen->grabWindow(0);
    QImage image = pixmap.toImage();
    // Every pixel is read back as an opaque colour; a screen has no transparency to keep.
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    // Some platforms leave the ratio at 1 although they return device pixels.
    const qreal ratio = pixmap.devicePixelRatio() != 1.0
            ? pixmap.devicePixelRatio()
            : static_cast<qreal>(image.width()) / screen->geometry().width();
    image.setDevicePixelRatio(ratio > 0 ? ratio : 1.0);
    return image;
}

} // namespace tintwell::ui
