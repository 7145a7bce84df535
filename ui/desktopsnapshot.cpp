#include "ui/desktopsnapshot.h"

#include "core/portalshotmap.h"
#include "ui/waylandoutputs.h"
#include "ui/x11windowscopy.h"

#ifdef TINTWELL_HAVE_PORTAL
#    include "ui/portalscreenshot.h"
#endif

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace tintwell::ui {

namespace {

bool nativeWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

/// A screen as the compositor lays it out, with the size of its snapshot. Natively Qt's logical
/// pixels are the compositor's; on XWayland a screen's native X11 rectangle is (Qt keeps its
/// origin native and divides only its size by the ratio).
core::PickerScreen pickerScreenOf(const QScreen &screen)
{
    const QRect geometry = screen.geometry();
    const qreal ratio = screen.devicePixelRatio();
    const int deviceWidth = static_cast<int>(std::lround(geometry.width() * ratio));
    const int deviceHeight = static_cast<int>(std::lround(geometry.height() * ratio));
    const double width = nativeWayland() ? geometry.width() : deviceWidth;
    const double height = nativeWayland() ? geometry.height() : deviceHeight;
    return { { static_cast<double>(geometry.x()), static_cast<double>(geometry.y()), width,
               height },
             deviceWidth,
             deviceHeight };
}

/// The screens in the picker's order: the primary one first.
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

/// Where the compositor does not say where its outputs lie, each screen counts as one output
/// at the scale Qt knows of it.
std::vector<core::CompositorOutput> outputsOf(const std::vector<QScreen *> &screens)
{
    std::vector<core::CompositorOutput> outputs = waylandOutputs();
    if (!outputs.empty())
        return outputs;
    for (QScreen *screen : screens) {
        const core::PickerScreen area = pickerScreenOf(*screen);
        outputs.push_back({ area.logical, area.deviceWidth / area.logical.width });
    }
    return outputs;
}

QImage cut(const QImage &shot, const core::ShotSampling &sampling, qreal ratio)
{
    QImage image(static_cast<int>(sampling.columns.size()), static_cast<int>(sampling.rows.size()),
                 QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(
                shot.constScanLine(sampling.rows[static_cast<std::size_t>(y)]));
        auto *to = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            to[x] = from[sampling.columns[static_cast<std::size_t>(x)]];
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

/// The root window of XWayland holds no picture of the windows on it: what X11 can show are
/// the X11 windows, each read from its own pixels.
void copyWindowsOnXWayland(std::vector<ScreenSnapshot> &snapshots)
{
    QRect native;
    for (const ScreenSnapshot &snapshot : snapshots) {
        if (snapshot.screen)
            native |= QRect(snapshot.screen->geometry().topLeft(), snapshot.image.size());
    }
    const QImage windows = copyX11Windows(native);
    if (windows.isNull())
        return;
    for (ScreenSnapshot &snapshot : snapshots) {
        if (!snapshot.screen)
            continue;
        const qreal ratio = snapshot.image.devicePixelRatio();
        snapshot.image = windows.copy(QRect(
                snapshot.screen->geometry().topLeft() - native.topLeft(), snapshot.image.size()));
        snapshot.image.setDevicePixelRatio(ratio);
    }
}

} // namespace

QString x11OnlyNotice()
{
    return QStringLiteral("The desktop did not share the screen: only X11 windows can be picked");
}

bool onWaylandDesktop()
{
    return nativeWayland() || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

DesktopSnapshot snapshotDesktop()
{
    DesktopSnapshot desktop;
#ifdef TINTWELL_HAVE_PORTAL
    if (onWaylandDesktop()) {
        const PortalShot shot = takePortalScreenshot();
        desktop.portalAnswer = shot.answerTime;
        if (shot.ok()) {
            const std::vector<QScreen *> screens = screensInOrder();
            const std::vector<core::CompositorOutput> outputs = outputsOf(screens);
            for (QScreen *screen : screens) {
                const auto sampling = core::sampleScreenFromShot(
                        pickerScreenOf(*screen), outputs, shot.image.width(), shot.image.height());
                // A screen the picture does not cover is read as X11 shows it.
                desktop.screens.push_back(
                        { screen,
                          sampling ? cut(shot.image, *sampling, screen->devicePixelRatio())
                                   : grabScreen(screen) });
            }
            desktop.fromPortal = true;
            return desktop;
        }
        desktop.notice = x11OnlyNotice();
    }
#endif
    desktop.screens = grabScreens();
    if (onWaylandDesktop())
        copyWindowsOnXWayland(desktop.screens);
    // A platform that cannot read the screen at all (Wayland) gives nothing: the picker then
    // shows black, where every pixel picked is the black shown.
    for (ScreenSnapshot &snapshot : desktop.screens) {
        if (snapshot.image.isNull() && snapshot.screen) {
            const qreal ratio = snapshot.screen->devicePixelRatio();
            snapshot.image =
                    QImage(snapshot.screen->geometry().size() * ratio, QImage::Format_RGB32);
            snapshot.image.fill(Qt::black);
            snapshot.image.setDevicePixelRatio(ratio);
        }
    }
    return desktop;
}

} // namespace tintwell::ui
