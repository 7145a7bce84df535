#include "desktop/desktopsnapshot.h"

#include "desktop/currentdesktop.h"
#include "desktop/parallelrows.h"
#include "desktop/programending.h"
#include "desktop/rules/portalshotmap.h"
#include "desktop/screenarea.h"
#include "desktop/screengrabx11.h"
#include "desktop/waylandoutputs.h"
#include "desktop/waylandscreencopy.h"
#include "desktop/x11windowscopy.h"

#ifdef TINTWELL_HAVE_PORTAL
#    include "desktop/kwinscreenshot.h"
#    include "desktop/portalscreenshot.h"
#endif

#include <QCoreApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace tintwell::desktop {

namespace {

/// Where the compositor does not say where its outputs lie, each screen counts as one output
/// at the scale Qt knows of it.
std::vector<CompositorOutput> outputsOf(const std::vector<QScreen *> &screens,
                                        std::vector<CompositorOutput> outputs)
{
    if (!outputs.empty())
        return outputs;
    for (QScreen *screen : screens) {
        const ScreenArea area = screenAreaOf(*screen);
        outputs.push_back({ area.physical, area.deviceWidth / area.physical.width });
    }
    return outputs;
}

QImage cut(const QImage &shot, const ShotSampling &sampling, qreal ratio)
{
    QImage image(static_cast<int>(sampling.columns.size()), static_cast<int>(sampling.rows.size()),
                 QImage::Format_RGB32);
    // Neither image is shared yet, so no row access below copies either.
    const uchar *shotBits = shot.constBits();
    uchar *bits = image.bits();
    const qsizetype shotStride = shot.bytesPerLine(), stride = image.bytesPerLine();
    const int width = image.width();
    forRowsInParallel(image.height(), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const auto *from = reinterpret_cast<const QRgb *>(
                    shotBits + shotStride * sampling.rows[static_cast<std::size_t>(y)]);
            auto *to = reinterpret_cast<QRgb *>(bits + stride * y);
            for (int x = 0; x < width; ++x)
                to[x] = from[sampling.columns[static_cast<std::size_t>(x)]] | 0xFF000000;
        }
    });
    image.setDevicePixelRatio(ratio);
    return image;
}

/// `screen` as the portal's picture holds it. A compositor that lays its outputs out in device
/// pixels (GNOME's physical layout) tells a scaled output's size in them, at one device pixel
/// each, and Qt takes that size for logical pixels at the output's scale: the screen has the
/// output's device pixels, not the scale's multiple of them. A fractional scale (an output of
/// more device pixels than logical ones) is Qt's to round, and left as it is.
ScreenArea shotAreaOf(const QScreen &screen, const std::vector<CompositorOutput> &outputs)
{
    const ScreenArea area = screenAreaOf(screen);
    const auto sameRect = [&](const CompositorOutput &output) {
        return output.logical.x == area.logical.x && output.logical.y == area.logical.y
                && output.logical.width == area.logical.width
                && output.logical.height == area.logical.height;
    };
    const auto output = std::find_if(outputs.begin(), outputs.end(), sameRect);
    if (currentDesktop() != Desktop::NativeWayland || output == outputs.end()
        || output->scale != 1.0 || area.ratio <= 1.0)
        return area;
    return screenArea(area.logical, 1.0, screenPlacement());
}

/// Whether `sampling` takes every pixel of a picture of `size` where it lies.
bool takesAsItIs(const ShotSampling &sampling, QSize size)
{
    const auto counting = [](const std::vector<int> &samples, int length) {
        if (samples.size() != static_cast<std::size_t>(length))
            return false;
        std::vector<int> identity(samples.size());
        std::iota(identity.begin(), identity.end(), 0);
        return samples == identity;
    };
    return counting(sampling.columns, size.width()) && counting(sampling.rows, size.height());
}

/// Each screen taken from the compositor's copy of the output that holds it, at the screen's own
/// device pixels: natively on Wayland the output's picture as it is, on XWayland (whose screens
/// have one device pixel per logical pixel) the pixel under each one's centre. None when a
/// screen lies on no output.
std::optional<ScreenSnapshots> snapshotsFromCopy(const std::vector<QScreen *> &screens,
                                                 std::vector<OutputPicture> &outputs)
{
    ScreenSnapshots snapshots;
    for (QScreen *screen : screens) {
        const ScreenArea area = screenAreaOf(*screen);
        const LogicalPoint centre { area.physical.x + area.physical.width / 2,
                                    area.physical.y + area.physical.height / 2 };
        const auto output = std::find_if(outputs.begin(), outputs.end(), [&](const auto &o) {
            return o.layout.logical.contains(centre);
        });
        if (output == outputs.end())
            return std::nullopt;
        const auto sampling = sampleScreenFromShot(area, { output->layout }, output->image.width(),
                                                   output->image.height());
        if (!sampling)
            return std::nullopt;
        if (!takesAsItIs(*sampling, output->image.size())) {
            snapshots.push_back(snapshotFromImage(
                    screen, cut(output->image, *sampling, screen->devicePixelRatio())));
            continue;
        }
        // The ratio is set while the picture is not yet shared: on a shared one, Qt would copy
        // all of it.
        makeOpaque(output->image);
        output->image.setDevicePixelRatio(screen->devicePixelRatio());
        QImage image = output->image;
        snapshots.push_back(snapshotFromImage(screen, std::move(image)));
    }
    return snapshots;
}

/// Each screen black: what is shown where nothing of it could be copied.
ScreenSnapshots blackScreens(const std::vector<QScreen *> &screens)
{
    ScreenSnapshots snapshots;
    for (QScreen *screen : screens) {
        QImage image(nativeRectOf(*screen).size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        image.setDevicePixelRatio(screen->devicePixelRatio());
        snapshots.push_back(snapshotFromImage(screen, std::move(image)));
    }
    return snapshots;
}

/// What X11 shows of each screen where its root window holds no picture of the windows on it
/// (XWayland): the X11 windows, each read from its own pixels. Where even that is not to be had
/// (natively on Wayland) the screens are black.
ScreenSnapshots x11WindowsOf(const std::vector<QScreen *> &screens)
{
    QRect native;
    for (QScreen *screen : screens)
        native |= nativeRectOf(*screen);
    const QImage windows = copyX11Windows(native);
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
ScreenSnapshots grabScreens(const std::vector<QScreen *> &screens, bool onX11Server,
                            ServerScreenImages *kept)
{
    ScreenSnapshots snapshots;
    for (QScreen *screen : screens) {
        std::unique_ptr<ScreenSnapshot> onServer = !onX11Server ? nullptr
                : kept                                          ? kept->grab(*screen)
                                                                : grabOnX11Server(*screen);
        snapshots.push_back(onServer ? std::move(onServer)
                                     : snapshotFromImage(screen, grabScreen(screen)));
    }
    return snapshots;
}

} // namespace

QString nothingCopiedNotice()
{
    return QCoreApplication::translate(
            "DesktopSnapshot", "The desktop did not share the screen: nothing can be picked");
}

DesktopSnapshot snapshotDesktop(ServerScreenImages *kept)
{
    DesktopSnapshot desktop;
    const Desktop kind = currentDesktop();
    const std::vector<QScreen *> screens = screensInOrder();
    if (kind == Desktop::X11 || kind == Desktop::Other) {
        desktop.screens = grabScreens(screens, kind == Desktop::X11, kept);
        return desktop;
    }
    const ProgramEnding &ending = ProgramEnding::instance();
    // The compositor's own copy of its outputs first, where it offers one (wlr-screencopy, or
    // KWin's screenshot interface, whose picture leaves out the pointer the portal's shows on
    // KDE); the portal otherwise. Both copies, and learning where the outputs lie, share one
    // deadline: a compositor that does not answer costs it once.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kCompositorCopyBound;
    const auto left = [deadline] {
        return std::max(
                std::chrono::milliseconds(0),
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    };
    std::vector<CompositorOutput> layout;
    if (screencopyAllowed()) {
        const auto copied = [&](ScreenCopy copy) {
            if (!copy.ok())
                return false;
            auto snapshots = snapshotsFromCopy(screens, copy.outputs);
            if (snapshots) {
                desktop.screens = std::move(*snapshots);
                desktop.fromScreenCopy = true;
            }
            return snapshots.has_value();
        };
        ScreenCopy wayland = copyWaylandOutputs(left());
        layout = wayland.layout;
        if (copied(std::move(wayland)))
            return desktop;
#ifdef TINTWELL_HAVE_PORTAL
        if (!layout.empty() && !ending.isEnding() && copied(copyKWinOutputs(layout, left())))
            return desktop;
#endif
    } else {
        layout = waylandOutputs(left());
    }
    if (ending.isEnding()) {
        desktop.cancelled = true;
        return desktop;
    }
    QString portalFailure;
    bool refused = false;
#ifdef TINTWELL_HAVE_PORTAL
    const std::vector<CompositorOutput> outputs = outputsOf(screens, std::move(layout));
    const PortalShot shot = takePortalScreenshot(shotPictureLimitMiB(outputs));
    desktop.portalAnswer = shot.answerTime;
    if (shot.cancelled) {
        desktop.cancelled = true;
        return desktop;
    }
    portalFailure = shot.failure;
    refused = shot.refused;
    if (shot.ok()) {
        for (QScreen *screen : screens) {
            const auto sampling = sampleScreenFromShot(shotAreaOf(*screen, outputs), outputs,
                                                       shot.image.width(), shot.image.height());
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
    // Neither the compositor nor the desktop gave a picture. What X11 shows of an XWayland is
    // not the screen (the windows of Wayland programs are not on it, a black desktop is), so
    // nothing is picked from it either.
    desktop.notice = nothingCopiedNotice();
    desktop.screens = blackScreens(screens);
    if (refused)
        desktop.nothingCopied = portalFailure;
    else if (portalFailure.isEmpty())
        desktop.nothingCopied = QCoreApplication::translate("DesktopSnapshot",
                                                            "the desktop did not share the screen");
    else
        desktop.nothingCopied =
                QCoreApplication::translate("DesktopSnapshot",
                                            "the desktop did not share the screen (%1)")
                        .arg(portalFailure);
    return desktop;
}

} // namespace tintwell::desktop
