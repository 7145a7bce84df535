#include "ui/screengrab.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace tintwell::ui {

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

std::vector<ScreenSnapshot> grabScreens()
{
    std::vector<ScreenSnapshot> snapshots;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        snapshots.push_back({ primary, grabScreen(primary) });
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            snapshots.push_back({ screen, grabScreen(screen) });
    }
    return snapshots;
}

} // namespace tintwell::ui
