#include "ui/screengrab.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#ifdef TINTWELL_HAVE_X11
#    include <X11/Xlib.h>
#    include <X11/Xutil.h>
#    include <X11/extensions/XShm.h>
#    include <sys/ipc.h>
#    include <sys/shm.h>
#endif

#include <cmath>

namespace tintwell::ui {

namespace {

#ifdef TINTWELL_HAVE_X11

int s_xError = 0;

int recordXError(Display *, XErrorEvent *event)
{
    s_xError = event->error_code;
    return 0;
}

/// The screen's rectangle of the root window through the MIT shared-memory extension: the
/// server writes the pixels straight into our memory, several times faster than Qt's grab,
/// which sends them through the socket. A null image where the extension cannot be used (a
/// remote display, another pixel layout); the caller then falls back to Qt's grab.
QImage grabWithSharedMemory(const QScreen &screen)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return {};
    // A connection of our own, so an error of the extension stays ours and cannot disturb Qt's.
    Display *display = XOpenDisplay(DisplayString(x11->display()));
    if (!display)
        return {};
    QImage result;
    const int number = DefaultScreen(display);
    const qreal ratio = screen.devicePixelRatio();
    const QRect logical = screen.geometry();
    const int x = static_cast<int>(std::lround(logical.x() * ratio));
    const int y = static_cast<int>(std::lround(logical.y() * ratio));
    const int width = std::min(static_cast<int>(std::lround(logical.width() * ratio)),
                               DisplayWidth(display, number) - x);
    const int height = std::min(static_cast<int>(std::lround(logical.height() * ratio)),
                                DisplayHeight(display, number) - y);
    Visual *visual = DefaultVisual(display, number);
    XShmSegmentInfo segment {};
    XImage *image = nullptr;
    if (XShmQueryExtension(display) && width > 0 && height > 0 && visual->red_mask == 0xFF0000
        && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF)
        image = XShmCreateImage(
                display, visual, static_cast<unsigned>(DefaultDepth(display, number)), ZPixmap,
                nullptr, &segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image && image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
        const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * height;
        segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        void *memory = segment.shmid >= 0 ? shmat(segment.shmid, nullptr, 0) : nullptr;
        if (memory && memory != reinterpret_cast<void *>(-1)) {
            segment.shmaddr = image->data = static_cast<char *>(memory);
            segment.readOnly = False;
            XErrorHandler previous = XSetErrorHandler(recordXError);
            s_xError = 0;
            const bool grabbed = XShmAttach(display, &segment) && (XSync(display, False), true)
                    && s_xError == 0
                    && XShmGetImage(display, RootWindow(display, number), image, x, y, AllPlanes)
                    && (XSync(display, False), s_xError == 0);
            XSetErrorHandler(previous);
            if (grabbed) {
                // The image owns the memory from here; it is released with the last copy. The
                // server leaves the byte above blue undefined, which RGB32 ignores.
                result = QImage(
                        static_cast<uchar *>(memory), width, height, image->bytes_per_line,
                        QImage::Format_RGB32, [](void *address) { shmdt(address); }, memory);
                memory = nullptr;
            }
            if (memory)
                shmdt(memory);
        }
        if (segment.shmid >= 0)
            shmctl(segment.shmid, IPC_RMID, nullptr); // freed once both sides have let go
    }
    if (image) {
        image->data = nullptr; // the memory is not Xlib's to free
        XDestroyImage(image);
    }
    XCloseDisplay(display); // the server detaches the segment with the connection
    return result;
}

#endif

} // namespace

QImage grabScreen(QScreen *screen)
{
    if (!screen)
        return {};
    QImage image;
#ifdef TINTWELL_HAVE_X11
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        image = grabWithSharedMemory(*screen);
#endif
    if (image.isNull()) {
        const QPixmap pixmap = screen->grabWindow(0);
        image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    }
    // One image pixel per device pixel: the ratio lets it paint 1:1 and maps a logical point
    // back to the pixel under it.
    const qreal ratio = static_cast<qreal>(image.width()) / screen->geometry().width();
    image.setDevicePixelRatio(ratio > 0 ? ratio : 1.0);
    return image;
}

} // namespace tintwell::ui
