#include "desktop/desktopsnapshot.h"

#include "core/portalshotmap.h"
#include "desktop/currentdesktop.h"
#include "desktop/screenarea.h"
#include "desktop/screengrabx11.h"
#include "desktop/waylandoutputs.h"
#include "desktop/x11windowscopy.h"

#ifdef TINTWELL_HAVE_PORTAL
#    include "desktop/portalscreenshot.h"
#endif

#include <QScreen>

#include <cmath>

namespace tintwell::desktop {

namespace {

/// Where the compositor does not say where its outputs lie, each screen counts as one output
/// at the scale Qt knows of it.
std::vector<core::CompositorOutput> outputsOf(const std::vector<QScreen *> &screens)
{
    std::vector<core::CompositorOutput> outputs = waylandOutputs();
    if (!outputs.empty())
        return outputs;
    for (QScreen *screen : screens) {
        const core::ScreenArea area = screenAreaOf(*screen);
        outputs.push_back({ area.physical, area.deviceWidth / area.physical.width });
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

/// What X11 shows of each screen where its root window holds no picture of the windows on it
/// (XWayland): the X11 windows, each read from its own pixels. Where even that is not to be had
/// (natively on Wayland) the screens are black and `copied` is set false.
ScreenSnapshots x11WindowsOf(const std::vector<QScreen *> &screens, bool *copied = nullptr)
{
    QRect native;
    for (QScreen *screen : screens)
        native |= nativeRectOf(*screen);
    const QImage windows = copyX11Windows(native);
    if (copied)
        *copied = !windows.isNull();
    ScreenSnapshots snapshots;
    for (QScreen *screen : screens) {
        const QRect area = nativeRectOf(*screen);
        QImage image = windows.isNull() ? QImage(area.size(), QImage::Format_RGB32)
                                        : windows.copy(area.translated(-native.topLeft()));
        if (windows.isNull())
            image.fill(Qt::black);
        image.setDevicePixelRatio(screen->devicePixelRatio());
        snapshots.push_back(snapshotFromImage(screen, std::move(image)));
    }
    return snapshots;
}

/// Every screen, each at its own scale. On a plain X11 desktop the copies stay on the server,
/// which copies its own pixels in a moment and draws them into the picker without a pixel
/// travelling to the program and back; elsewhere they are Qt's grab, in memory.
ScreenSnapshots grabScreens(const std::vector<QScreen *> &screens, bool onX11Server)
{
    ScreenSnapshots snapshots;
    for (QScreen *screen : screens) {
        std::unique_ptr<ScreenSnapshot> onServer = onX11Server ? grabOnX11Server(*screen) : nullptr;
        snapshots.push_back(onServer ? std::move(onServer)
                                     : snapshotFromImage(screen, grabScreen(screen)));
    }
    return snapshots;
}

} // namespace

QString x11OnlyNotice()
{
    return QStringLiteral("The desktop did not share the screen: only X11 windows can be picked");
}

QString nothingCopiedNotice()
{
    return QStringLiteral("The desktop did not share the screen: nothing can be picked");
}

DesktopSnapshot snapshotDesktop()
{
    DesktopSnapshot desktop;
    const Desktop kind = currentDesktop();
    const std::vector<QScreen *> screens = screensInOrder();
    if (kind == Desktop::X11 || kind == Desktop::Other) {
        desktop.screens = grabScreens(screens, kind == Desktop::X11);
        return desktop;
    }
    QString portalFailure;
#ifdef TINTWELL_HAVE_PORTAL
    const std::vector<core::CompositorOutput> outputs = outputsOf(screens);
    const PortalShot shot = takePortalScreenshot(core::shotPictureLimitMiB(outputs));
    desktop.portalAnswer = shot.answerTime;
    portalFailure = shot.failure;
    if (shot.ok()) {
        for (QScreen *screen : screens) {
            const auto sampling = core::sampleScreenFromShot(
                    screenAreaOf(*screen), outputs, shot.image.width(), shot.image.height());
            // A screen the picture does not cover is read as X11 shows it.
            desktop.screens.push_back(
                    sampling ? snapshotFromImage(
                            screen, cut(shot.image, *sampling, screen->devicePixelRatio()))
                             : std::move(x11WindowsOf({ screen }).front()));
        }
        desktop.fromPortal = true;
        return desktop;
    }
#endif
    desktop.notice = x11OnlyNotice();
    bool copied = false;
    desktop.screens = x11WindowsOf(screens, &copied);
    if (!copied) {
        desktop.notice = nothingCopiedNotice();
        desktop.nothingCopied = QStringLiteral("the desktop did not share the screen");
        if (!portalFailure.isEmpty())
            desktop.nothingCopied += QStringLiteral(" (") + portalFailure + QLatin1Char(')');
    }
    return desktop;
}

} // namespace tintwell::desktop
