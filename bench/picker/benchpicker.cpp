// bench_picker: the time from a click on the main window's picker icon to the first frame of the
// full-screen picker on every screen of the X server, beside a raw X11 shared-memory grab of the
// same desktop, at 1920 x 1080, at 3840 x 2160, and on two monitors of those sizes side by side
// (at the same scale, and with the second one scaled 2).
//
// The benchmark starts a private X server with openbox for each desktop (an Xvfb for one monitor,
// an Xorg with the dummy video driver for two, as Qt sees one screen per RandR output) and runs
// itself on it as a child ("--measure"), which opens the real main window and alternates the two
// measurements:
//   raw grab  XShmGetImage of the whole root window into an attached segment;
//   picker    a left press and release on Image1, up to the picker's first frame on the last of
//             the screens: the snapshot's pixel read back from the server in each picker window.
//   Xlib floor an Xlib program of the picker's design on its own connection: each screen copied
//             into a new pixmap that becomes an override-redirect window's background, mapped,
//             its first frame detected as the picker's is.
// Medians are printed with the targets: picker <= 3 x raw grab + 30 ms; picker <= 1.5 x the Xlib
// floor on one monitor; the first pick within 10 % of the median of the later ones. The root window
// holds a pattern in which no two nearby pixels are alike, so a screen's picker window passes only
// when it shows that screen's part of the snapshot.
//
//   bench_picker [--runs N] [--screenshots FOLDER]   every desktop; FOLDER receives the desktop
//                                                    with the picker open and the loupe on each
//                                                    screen, as PNG files
//   bench_picker --this-display [--runs N]           on the display of DISPLAY, as it is
//
// On a Wayland desktop the copy comes from the compositor's screen copy or the desktop portal
// instead; bench_portal.py starts a headless sway with the real portal and runs this program
// there ("--measure-wayland"), which alternates the picker on the screen copy (its floor: the
// copy of the same outputs into shared memory alone) and the picker on the portal, the screen
// copy refused (its floor: the portal's own answer to a screenshot request).

#include "bench/desktop/childprocess.h"
#include "bench/desktop/xserver.h"
#include "clip/clipsettings.h"
#include "desktop/portalscreenshot.h"
#include "desktop/waylandscreencopy.h"
#include "testsupport/desktops/xorgdummyconfig.h"
#include "ui/mainwindow/form7.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

extern char **environ;

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

/// The live desktop's probe pixel at a native point, as read before a click; none where it
/// could not be read.
using FirstFramesBefore = std::function<std::optional<unsigned long>(QPoint)>;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

/// A shared-memory image of the whole root window, grabbed again on each call.
class ShmGrab
{
public:
    explicit ShmGrab(Display *display) : m_display(display)
    {
        if (!XShmQueryExtension(display))
            throw std::runtime_error("the X server has no MIT-SHM");
        const int screen = DefaultScreen(display);
        m_image = XShmCreateImage(display, DefaultVisual(display, screen),
                                  static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap,
                                  nullptr, &m_segment,
                                  static_cast<unsigned>(DisplayWidth(display, screen)),
                                  static_cast<unsigned>(DisplayHeight(display, screen)));
        m_segment.shmid = shmget(
                IPC_PRIVATE, static_cast<std::size_t>(m_image->bytes_per_line) * m_image->height,
                IPC_CREAT | 0600);
        m_segment.shmaddr = m_image->data = static_cast<char *>(shmat(m_segment.shmid, nullptr, 0));
        m_segment.readOnly = False;
        XShmAttach(display, &m_segment);
        XSync(display, False);
        shmctl(m_segment.shmid, IPC_RMID, nullptr); // gone once both sides detach
    }
    ~ShmGrab()
    {
        XShmDetach(m_display, &m_segment);
        XDestroyImage(m_image);
        shmdt(m_segment.shmaddr);
    }
    ShmGrab(const ShmGrab &) = delete;
    ShmGrab &operator=(const ShmGrab &) = delete;

    int width() const { return m_image->width; }
    int height() const { return m_image->height; }

    /// Milliseconds for one grab; XShmGetImage waits for the server's reply.
    double time()
    {
        const auto start = Clock::now();
        XShmGetImage(m_display, DefaultRootWindow(m_display), m_image, 0, 0, AllPlanes);
        return millisecondsSince(start);
    }

    /// Grabs the desktop and writes it to a PNG file.
    bool save(const std::string &path)
    {
        time();
        const QImage image(reinterpret_cast<const uchar *>(m_image->data), m_image->width,
                           m_image->height, m_image->bytes_per_line, QImage::Format_RGB32);
        return image.save(QString::fromStdString(path), "PNG");
    }

private:
    Display *m_display;
    XShmSegmentInfo m_segment {};
    XImage *m_image = nullptr;
};

/// Catches the X errors of one connection while it lives (Xlib's own handler ends the program)
/// and counts them; the last one's code is kept.
class XErrorTrap
{
public:
    explicit XErrorTrap(Display *display) : m_display(display)
    {
        XSync(m_display, False);
        s_trapped = m_display;
        s_caught = 0;
        m_outer = XSetErrorHandler(&XErrorTrap::handle);
    }
    ~XErrorTrap()
    {
        XSync(m_display, False);
        XSetErrorHandler(m_outer);
        s_trapped = nullptr;
    }
    XErrorTrap(const XErrorTrap &) = delete;
    XErrorTrap &operator=(const XErrorTrap &) = delete;

    /// The errors so far; the requests before this call are answered first.
    int caught() const
    {
        XSync(m_display, False);
        return s_caught;
    }
    static int lastCode() { return s_lastCode; }

private:
    static int handle(Display *display, XErrorEvent *error)
    {
        if (display == s_trapped) {
            ++s_caught;
            s_lastCode = error->error_code;
        }
        return 0;
    }

    Display *m_display;
    int (*m_outer)(Display *, XErrorEvent *) = nullptr;
    static inline Display *s_trapped = nullptr;
    static inline int s_caught = 0;
    static inline int s_lastCode = 0;
};

/// The floor the picker's opening is measured against: the least an Xlib program of the same
/// design does, on a connection of its own. For each screen it copies the root window into a
/// new pixmap, makes that the background of an override-redirect window covering the screen
/// (made once, as the picker keeps its windows), and maps it, all in one batch; its first frame
/// is detected as the picker's is: once the window is exposed, its probe pixel is read back from
/// the server until it shows the screen's.
class XlibFloorPicker
{
public:
    XlibFloorPicker()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            throw std::runtime_error("the Xlib floor cannot open the display");
        const int number = DefaultScreen(m_display);
        m_root = RootWindow(m_display, number);
        m_depth = static_cast<unsigned>(DefaultDepth(m_display, number));
        XGCValues values {};
        values.subwindow_mode = IncludeInferiors;
        values.graphics_exposures = False;
        m_gc = XCreateGC(m_display, m_root, GCSubwindowMode | GCGraphicsExposures, &values);
        for (const QScreen *screen : QGuiApplication::screens()) {
            const QRect native(screen->geometry().topLeft(),
                               screen->size() * screen->devicePixelRatio());
            XSetWindowAttributes attributes {};
            attributes.override_redirect = True;
            attributes.event_mask = ExposureMask;
            attributes.background_pixel = 0xFF00FF; // what shows before the snapshot does
            const Window window = XCreateWindow(
                    m_display, m_root, native.x(), native.y(),
                    static_cast<unsigned>(native.width()), static_cast<unsigned>(native.height()),
                    0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWEventMask | CWBackPixel, &attributes);
            m_screens.push_back({ native, window });
        }
        XSync(m_display, False);
    }
    ~XlibFloorPicker()
    {
        for (const auto &screen : m_screens)
            XDestroyWindow(m_display, screen.window);
        XFreeGC(m_display, m_gc);
        XCloseDisplay(m_display);
    }
    XlibFloorPicker(const XlibFloorPicker &) = delete;
    XlibFloorPicker &operator=(const XlibFloorPicker &) = delete;

    /// Milliseconds from the start to the first frame on every screen, or -1 when one did not
    /// come within two seconds; `before` gives the live desktop's probe pixel at a native point.
    double open(const FirstFramesBefore &before)
    {
        std::vector<Pixmap> pixmaps;
        const auto start = Clock::now();
        for (const auto &screen : m_screens) {
            const Pixmap pixmap =
                    XCreatePixmap(m_display, m_root, static_cast<unsigned>(screen.area.width()),
                                  static_cast<unsigned>(screen.area.height()), m_depth);
            XCopyArea(m_display, m_root, pixmap, m_gc, screen.area.x(), screen.area.y(),
                      static_cast<unsigned>(screen.area.width()),
                      static_cast<unsigned>(screen.area.height()), 0, 0);
            XSetWindowBackgroundPixmap(m_display, screen.window, pixmap);
            XMapRaised(m_display, screen.window);
            pixmaps.push_back(pixmap);
        }
        XFlush(m_display);
        double milliseconds = 0;
        for (const auto &screen : m_screens) {
            XEvent event;
            XWindowEvent(m_display, screen.window, ExposureMask, &event);
            if (!waitForProbe(screen, before)) {
                milliseconds = -1.0;
                break;
            }
        }
        if (milliseconds == 0)
            milliseconds = millisecondsSince(start);
        for (std::size_t i = 0; i < m_screens.size(); ++i) {
            XUnmapWindow(m_display, m_screens[i].window);
            XSetWindowBackgroundPixmap(m_display, m_screens[i].window, None);
            XFreePixmap(m_display, pixmaps[i]);
        }
        XSync(m_display, False);
        // The exposures of the unmapped windows are of no further use.
        XEvent event;
        while (XCheckMaskEvent(m_display, ExposureMask, &event)) { }
        return milliseconds;
    }

private:
    struct Screen
    {
        QRect area; ///< of the root window
        Window window;
    };

    bool waitForProbe(const Screen &screen, const FirstFramesBefore &before) const
    {
        const QPoint probe(7, 5);
        const std::optional<unsigned long> expected = before(screen.area.topLeft() + probe);
        if (!expected)
            return true; // the root cannot be read: the exposure is the frame
        const auto until = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < until) {
            XImage *shown = XGetImage(m_display, screen.window, probe.x(), probe.y(), 1, 1,
                                      AllPlanes, ZPixmap);
            const bool same = shown && (XGetPixel(shown, 0, 0) & 0xFFFFFF) == *expected;
            if (shown)
                XDestroyImage(shown);
            if (same)
                return true;
        }
        return false;
    }

    Display *m_display = nullptr;
    Window m_root = 0;
    unsigned m_depth = 24;
    GC m_gc = nullptr;
    std::vector<Screen> m_screens;
};

/// The picker's windows (one per screen) as they come up after a click: each gets a magenta
/// background on the server before it is mapped, so a window that shows nothing of its own shows
/// magenta; its first frame is the moment the server shows the snapshot's pixel in it.
class FirstFrames : public QObject
{
public:
    Clock::time_point start;
    std::map<QWidget *, double> frames; ///< milliseconds to each picker window's first frame
    /// Set after each move of the pointer while the picker is open: the loupe's repaint.
    Clock::time_point moved;
    double loupe = -1.0;
    bool watchLoupe = false;
    /// Where the screen is not the X server's to read (XWayland, whose root window holds none
    /// of the windows' pixels), a frame counts once its paint has been handled by the server.
    bool paintIsFrame = false;

    explicit FirstFrames(Display *display) : m_display(display) { }

    bool allShown(std::size_t windows) const
    {
        return frames.size() == windows
                && std::all_of(frames.begin(), frames.end(), [](auto &f) { return f.second >= 0; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->isWindow() || !widget->objectName().startsWith(u"Form1"_s))
            return QObject::eventFilter(watched, event);
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (event->type() == QEvent::Show) {
            // Before the map: what the server shows of a window that draws nothing.
            XSetWindowBackground(x11->display(), widget->winId(), 0xFF00FF);
            XFlush(x11->display());
            frames.emplace(widget, -1.0);
        } else if (event->type() == QEvent::Paint && frames.count(widget) && frames[widget] < 0) {
            // Queued behind the flush that follows this paint.
            QTimer::singleShot(0, widget, [this, widget] { checkFrame(widget); });
        } else if (event->type() == QEvent::Paint && watchLoupe && loupe < 0) {
            QTimer::singleShot(0, widget, [this, x11] {
                XSync(x11->display(), False);
                loupe = millisecondsSince(moved);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    /// Compares a pixel of the window, read from the server, with the live screen before the
    /// click: equal once the frame with the snapshot has arrived.
    void checkFrame(QWidget *widget)
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        XSync(x11->display(), False);
        if (paintIsFrame) {
            frames[widget] = millisecondsSince(start);
            return;
        }
        const QPoint probe(7, 5);
        XImage *shown = XGetImage(x11->display(), widget->winId(), probe.x(), probe.y(), 1, 1,
                                  AllPlanes, ZPixmap);
        // Qt keeps a screen's top left corner in device pixels as its logical one.
        const QPoint origin = widget->screen()->geometry().topLeft() + probe;
        const auto expected = m_before.find({ origin.x(), origin.y() });
        const bool same = shown && expected != m_before.end()
                && (XGetPixel(shown, 0, 0) & 0xFFFFFF) == expected->second;
        if (shown)
            XDestroyImage(shown);
        if (same)
            frames[widget] = millisecondsSince(start);
        else if (expected != m_before.end()) // the frame is not there yet: look again
            QTimer::singleShot(0, widget, [this, widget] { checkFrame(widget); });
    }

public:
    /// Reads the probe pixel of each screen from the live desktop, before the click. Returns
    /// false where the root window cannot be read (XWayland answers BadMatch): the frames are
    /// then counted at their paint.
    bool readScreenBefore()
    {
        m_before.clear();
        const XErrorTrap trap(m_display);
        for (QScreen *screen : QGuiApplication::screens()) {
            const QPoint native = screen->geometry().topLeft() + QPoint(7, 5);
            XImage *image = XGetImage(m_display, DefaultRootWindow(m_display), native.x(),
                                      native.y(), 1, 1, AllPlanes, ZPixmap);
            m_before[{ native.x(), native.y() }] = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0;
            if (image)
                XDestroyImage(image);
        }
        if (trap.caught() == 0)
            return true;
        m_before.clear();
        return false;
    }

    /// The probe pixel of the live desktop at a native point, as read before the click.
    std::optional<unsigned long> before(QPoint native) const
    {
        const auto found = m_before.find({ native.x(), native.y() });
        return found == m_before.end() ? std::nullopt : std::optional(found->second);
    }

private:
    Display *m_display;
    std::map<std::pair<int, int>, unsigned long> m_before;
};

void settle(int milliseconds)
{
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

/// Runs the event loop until `done` or the time is up.
bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (Clock::now() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

/// Milliseconds for copies of each screen's part of the root window into a new pixmap on the
/// server, as the picker's snapshot starts: unlike the raw grab's segment, which is reused, a
/// new pixmap's memory may be touched for the first time.
double copyIntoNewPixmaps(Display *display)
{
    const int number = DefaultScreen(display);
    const Window root = RootWindow(display, number);
    XGCValues values {};
    values.subwindow_mode = IncludeInferiors;
    std::vector<std::pair<Pixmap, GC>> copies;
    const auto start = Clock::now();
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QSize size = screen->size() * screen->devicePixelRatio();
        const QPoint origin = screen->geometry().topLeft();
        const Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(size.width()),
                                            static_cast<unsigned>(size.height()),
                                            static_cast<unsigned>(DefaultDepth(display, number)));
        GC gc = XCreateGC(display, pixmap, GCSubwindowMode, &values);
        XCopyArea(display, root, pixmap, gc, origin.x(), origin.y(),
                  static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height()), 0, 0);
        copies.emplace_back(pixmap, gc);
    }
    XSync(display, False);
    const double milliseconds = millisecondsSince(start);
    for (const auto &[pixmap, gc] : copies) {
        XFreeGC(display, gc);
        XFreePixmap(display, pixmap);
    }
    XSync(display, False);
    return milliseconds;
}

/// Gives the root window a tiled background in which each pixel of a 256 x 256 tile has a colour
/// of its own, so a picker window that shows another part of the snapshot than its screen's, or
/// a plain colour, fails the frame check.
void paintRootPattern(Display *display)
{
    constexpr int tile = 256;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const auto depth = static_cast<unsigned>(DefaultDepth(display, screen));
    XImage *image = XCreateImage(display, DefaultVisual(display, screen), depth, ZPixmap, 0,
                                 nullptr, tile, tile, 32, 0);
    image->data = static_cast<char *>(std::malloc(static_cast<std::size_t>(image->bytes_per_line)
                                                  * tile)); // freed by XDestroyImage
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x)
            XPutPixel(image, x, y,
                      static_cast<unsigned long>(x) << 16 | static_cast<unsigned long>(y) << 8
                              | 0x80);
    const Pixmap pattern = XCreatePixmap(display, root, tile, tile, depth);
    GC gc = XCreateGC(display, pattern, 0, nullptr);
    XPutImage(display, pattern, gc, image, 0, 0, 0, 0, tile, tile);
    XFreeGC(display, gc);
    XDestroyImage(image);
    XSetWindowBackgroundPixmap(display, root, pattern);
    XFreePixmap(display, pattern);
    XClearWindow(display, root);
    XSync(display, False);
}

/// The centre of a screen in the X server's device pixels.
QPoint nativeCentre(const QScreen *screen)
{
    const QRect logical = screen->geometry();
    return logical.topLeft()
            + QPoint(qRound(logical.width() * screen->devicePixelRatio() / 2),
                     qRound(logical.height() * screen->devicePixelRatio() / 2));
}

/// Moves the pointer back and forth over the open picker on one screen, each move far enough
/// for the loupe to move, and records the time from the motion reaching the picker to the
/// loupe's repaint having reached the server.
void measureLoupe(Display *display, FirstFrames &watch, std::string &results, int screen, int moves)
{
    const QPoint centre = nativeCentre(QGuiApplication::screens().at(screen));
    for (int move = 0; move < moves; ++move) {
        const QPoint to = centre + QPoint(move % 2 ? 3 : -3, move % 4 < 2 ? 2 : -2);
        watch.loupe = -1.0;
        watch.watchLoupe = false;
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, to.x(), to.y());
        XFlush(display);
        // The clock starts when the motion reaches the picker, as a real mouse's would.
        if (!waitFor([&watch] { return watch.watchLoupe; }, 2000))
            break;
        if (!waitFor([&watch] { return watch.loupe >= 0; }, 2000))
            break;
        results += "loupe " + std::to_string(screen) + " " + std::to_string(watch.loupe) + "\n";
    }
}

/// Starts the loupe's clock at each motion the picker receives.
class MotionClock : public QObject
{
public:
    explicit MotionClock(FirstFrames &watch) : m_watch(watch) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove && !m_watch.watchLoupe
            && watched->objectName().startsWith(u"Form1"_s) && qobject_cast<QWidget *>(watched)) {
            m_watch.moved = Clock::now();
            m_watch.watchLoupe = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FirstFrames &m_watch;
};

/// The floor each picker opening is measured beside, in milliseconds.
using Floor = std::function<double()>;

/// The desktop portal's answer to one screenshot request, the picture read; -1 when it fails.
double portalAnswer()
{
    const auto start = Clock::now();
    const tintwell::desktop::PortalShot shot = tintwell::desktop::takePortalScreenshot();
    return shot.ok() ? millisecondsSince(start) : -1.0;
}

/// The compositor's copy of every output into shared memory, nothing else; -1 when it fails.
double screencopyAnswer()
{
    const auto start = Clock::now();
    const tintwell::desktop::ScreenCopy copy = tintwell::desktop::copyWaylandOutputs();
    return copy.ok() ? millisecondsSince(start) : -1.0;
}

/// One way of opening the picker that the runs alternate: its floor and how the figures are
/// labelled, and TINTWELL_SCREENCOPY while the picker opens (empty: unset).
struct Variant
{
    const char *floorLabel;
    const char *pickerLabel;
    Floor floor;
    const char *screencopy;
};

/// The index of the screen a picker window is on.
int screenIndexOf(const QWidget *window)
{
    return static_cast<int>(QGuiApplication::screens().indexOf(window->screen()));
}

/// What the measuring child is asked to do.
struct Measurement
{
    int runs = 0;
    int resultFd = -1; ///< where the figures go, a line each
    bool portal = false;
    /// On Wayland, the screen copy beside the portal.
    bool wayland = false;
    /// The desktop is the benchmark's own, so its root window may be repainted.
    bool ownDesktop = false;
    /// When not empty, the desktop with the picker open is saved after the loupe's moves on
    /// each screen, as <screenshots>-screen<n>.png.
    std::string screenshots;
};

/// Measures on the display of DISPLAY.
int measure(char *program, const Measurement &asked)
{
    const bool portal = asked.portal || asked.wayland;
    const int runs = asked.runs;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    std::unique_ptr<ShmGrab> grab = portal ? nullptr : std::make_unique<ShmGrab>(display);
    if (asked.ownDesktop && !portal)
        paintRootPattern(display);
    std::vector<Variant> variants;
    if (asked.wayland)
        variants.push_back({ "copyraw", "copypicker", screencopyAnswer, "" });
    variants.push_back(portal ? Variant { "raw", "picker", portalAnswer, "0" }
                              : Variant { "raw", "picker", [&grab] { return grab->time(); }, "" });

    int argc = 1;
    char *arguments[] = { program, nullptr };
    QApplication application(argc, arguments);
    QTemporaryDir folder;
    tintwell::clip::ClipSettings clip;
    std::int16_t WasOnTop = 0;
    tintwell::ui::Form7 form7(
            { QDir(folder.path()).filePath(QStringLiteral("twl.ini")).toStdString(),
              QDir(folder.path()).filePath(QStringLiteral("twl.dat")).toStdString(), clip,
              WasOnTop });
    form7.show();
    settle(500);
    QWidget *Image1 = form7.findChild<QWidget *>(QStringLiteral("Image1"));
    if (!Image1)
        return 3;

    FirstFrames watch(display);
    watch.paintIsFrame = portal;
    application.installEventFilter(&watch);
    MotionClock motionClock(watch);
    const std::size_t screens = static_cast<std::size_t>(QGuiApplication::screens().size());
    std::string results = "screens " + std::to_string(screens) + "\n";
    // Only where the screen is the X server's to copy.
    std::unique_ptr<XlibFloorPicker> floorPicker =
            portal ? nullptr : std::make_unique<XlibFloorPicker>();
    bool rootUnreadableTold = false;
    if (grab)
        results += "root " + std::to_string(grab->width()) + " " + std::to_string(grab->height())
                + "\n";
    for (int opening = 0; opening < runs * static_cast<int>(variants.size()); ++opening) {
        const Variant &variant = variants[static_cast<std::size_t>(opening) % variants.size()];
        if (*variant.screencopy)
            qputenv("TINTWELL_SCREENCOPY", variant.screencopy);
        else
            qunsetenv("TINTWELL_SCREENCOPY");
        results += std::string(variant.floorLabel) + " " + std::to_string(variant.floor()) + "\n";
        if (!watch.readScreenBefore() && !rootUnreadableTold) {
            const std::string note = "note the root window cannot be read (X error "
                    + std::to_string(XErrorTrap::lastCode())
                    + "): each first frame is counted once its paint has reached the server";
            std::fprintf(stderr, "bench_picker: %s\n", note.c_str());
            results += note + "\n";
            watch.paintIsFrame = true;
            rootUnreadableTold = true;
        }
        if (floorPicker) {
            const double floor =
                    floorPicker->open([&watch](QPoint native) { return watch.before(native); });
            results += "xlib " + std::to_string(floor) + "\n";
            settle(30); // the main window is drawn again where the floor's windows were
            watch.readScreenBefore();
        }
        watch.frames.clear();

        const QPointF centre = QRectF(Image1->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, Image1->mapToGlobal(centre),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, Image1->mapToGlobal(centre),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        const bool lastRun = opening == runs * static_cast<int>(variants.size()) - 1;
        // Inside the picker's modal loop: wait for every screen's first frame, then (on the
        // last run) time the loupe, then close. The picker may take a while to come (the
        // portal's answer), during which this looks again.
        std::function<void()> inPicker = [&] {
            QWidget *picker = QApplication::activeModalWidget();
            if (!picker) {
                QTimer::singleShot(1, &application, inPicker);
                return;
            }
            const bool shown = waitFor([&] { return watch.allShown(screens); }, 10000);
            results += std::string(variant.pickerLabel) + " "
                    + std::to_string(shown ? std::max_element(watch.frames.begin(),
                                                              watch.frames.end(),
                                                              [](auto &a, auto &b) {
                                                                  return a.second < b.second;
                                                              })
                                                     ->second
                                           : -1.0)
                    + "\n";
            for (const auto &[window, milliseconds] : watch.frames)
                results += "frame " + std::to_string(screenIndexOf(window)) + " "
                        + std::to_string(milliseconds) + "\n";
            if (shown && lastRun) {
                application.installEventFilter(&motionClock);
                for (int screen = 0; screen < static_cast<int>(screens); ++screen) {
                    measureLoupe(display, watch, results, screen, 200);
                    if (grab && !asked.screenshots.empty())
                        grab->save(asked.screenshots + "-screen" + std::to_string(screen + 1)
                                   + ".png");
                }
                application.removeEventFilter(&motionClock);
            }
            picker->close();
        };
        QTimer::singleShot(0, &application, inPicker);
        watch.start = Clock::now();
        QApplication::sendEvent(Image1, &press);
        QApplication::sendEvent(Image1, &release); // returns when the picker has closed
        settle(150); // the window manager restacks the main window
        // After the picker, so the server's memory is as the picker left it, not as this left it.
        if (grab)
            results += "pixmap " + std::to_string(copyIntoNewPixmaps(display)) + "\n";
    }
    XCloseDisplay(display);
    return write(asked.resultFd, results.data(), results.size())
                    == static_cast<ssize_t>(results.size())
            ? 0
            : 4;
}

struct Figures
{
    int screens = 0;
    int rootWidth = 0, rootHeight = 0;
    std::vector<double> raw, pixmap, picker, loupe, xlib;
    std::vector<std::string> notes;
    /// By screen index: each run's first frame there, and the loupe's moves there.
    std::map<int, std::vector<double>> frames, loupeOn;
};

Figures parse(const std::string &output)
{
    Figures figures;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "screens") {
            fields >> figures.screens;
        } else if (kind == "root") {
            fields >> figures.rootWidth >> figures.rootHeight;
        } else if (kind == "note") {
            std::string note;
            std::getline(fields >> std::ws, note);
            figures.notes.push_back(note);
        } else if (kind == "xlib") {
            double value = 0;
            fields >> value;
            figures.xlib.push_back(value);
        } else if (kind == "raw" || kind == "pixmap" || kind == "picker") {
            double value = 0;
            fields >> value;
            (kind == "raw"              ? figures.raw
                     : kind == "pixmap" ? figures.pixmap
                                        : figures.picker)
                    .push_back(value);
        } else if (kind == "frame" || kind == "loupe") {
            int screen = 0;
            double value = 0;
            fields >> screen >> value;
            (kind == "frame" ? figures.frames : figures.loupeOn)[screen].push_back(value);
            if (kind == "loupe")
                figures.loupe.push_back(value);
        }
    }
    if (figures.picker.empty())
        throw std::runtime_error("the measuring child reported nothing");
    return figures;
}

/// Runs the measuring child on a display, with this environment and options after its runs
/// and descriptor; returns what it reported.
Figures runChild(const std::vector<std::string> &environment, const std::string &folder, int runs,
                 const char *self, const std::vector<std::string> &options = {})
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> argv { self, "--measure", std::to_string(runs),
                                    std::to_string(fds[1]) };
    argv.insert(argv.end(), options.begin(), options.end());
    tintwell::bench::ChildProcess child(argv, environment, folder, fds[1]);
    close(fds[1]);
    std::string output;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    child.terminate();
    return parse(output);
}

/// A desktop the picker is measured on: its monitors from left to right, and the scale Qt gives
/// each (QT_SCREEN_SCALE_FACTORS), or none for Qt's own.
struct Desktop
{
    std::vector<tintwell::desktops::Monitor> monitors;
    std::vector<int> scales;

    std::string name() const
    {
        std::string name;
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            name += (i ? " + " : "") + std::to_string(monitors[i].width) + " x "
                    + std::to_string(monitors[i].height);
            if (!scales.empty())
                name += " at scale " + std::to_string(scales[i]);
        }
        return name;
    }
};

Figures runOn(const Desktop &desktop, int runs, const char *self, const std::string &screenshots)
{
    using tintwell::bench::XServer;
    const auto &monitors = desktop.monitors;
    const std::unique_ptr<XServer> server = monitors.size() == 1
            ? std::make_unique<XServer>(monitors[0].width, monitors[0].height,
                                        TINTWELL_OPENBOX_CONFIG)
            : std::make_unique<XServer>(monitors, TINTWELL_OPENBOX_CONFIG);
    std::vector<std::string> environment = server->environment();
    if (const char *path = std::getenv("LD_LIBRARY_PATH"))
        environment.push_back(std::string("LD_LIBRARY_PATH=") + path);
    if (!desktop.scales.empty()) {
        std::string factors;
        for (std::size_t i = 0; i < desktop.scales.size(); ++i)
            factors += (i ? ";" : "") + tintwell::desktops::dummyOutputName(i) + "="
                    + std::to_string(desktop.scales[i]);
        environment.push_back("QT_SCREEN_SCALE_FACTORS=" + factors);
    }
    std::vector<std::string> options { "--own-desktop" };
    if (!screenshots.empty())
        options.insert(options.end(), { "--screenshots", screenshots });
    return runChild(environment, server->folder().string(), runs, self, options);
}

/// On a display the caller prepared (a desktop of several monitors, with the scale of each in
/// QT_SCREEN_SCALE_FACTORS): this process's own environment.
Figures runOnThisDisplay(int runs, const char *self)
{
    std::vector<std::string> environment;
    for (char **variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    return runChild(environment, std::filesystem::temp_directory_path().string(), runs, self);
}

/// "screen 1 12.34 ms, screen 2 ..." from the medians by screen, or nothing for one screen.
std::string byScreen(const std::map<int, std::vector<double>> &values, const char *unitFormat)
{
    if (values.size() < 2)
        return {};
    std::string text;
    for (const auto &[screen, list] : values) {
        char figure[64];
        std::snprintf(figure, sizeof figure, unitFormat, median(list));
        text += (text.empty() ? "" : ", ") + std::string("screen ") + std::to_string(screen + 1)
                + " " + figure;
    }
    return text;
}

bool report(const std::string &desktop, const Figures &figures)
{
    const double raw = median(figures.raw);
    const double picker = median(figures.picker);
    const double target = 3.0 * raw + 30.0;
    const double first = figures.picker.front();
    const double later =
            median(std::vector<double>(figures.picker.begin() + 1, figures.picker.end()));
    const double loupe = median(figures.loupe);
    const bool met = picker <= target && figures.picker.size() == figures.raw.size()
            && *std::min_element(figures.picker.begin(), figures.picker.end()) >= 0.0;
    const bool loupeMet = !figures.loupe.empty() && loupe < 2.0;
    const std::string grabbed = figures.rootWidth > 0 ? " of " + std::to_string(figures.rootWidth)
                    + " x " + std::to_string(figures.rootHeight)
                                                      : std::string {};
    // The first pick pays for nothing the later ones do not.
    const bool firstMet = first >= 0 && first <= 1.10 * later;
    std::printf("  %s, %d screen(s)\n"
                "    click to first frame: raw grab%s %7.2f ms   picker %7.2f ms   target <= %7.2f"
                " ms  %s\n"
                "    first pick %7.2f ms, later picks %7.2f ms   first / later %5.2f   target <= "
                "1.10  %s\n",
                desktop.c_str(), figures.screens, grabbed.c_str(), raw, picker, target,
                met ? "met" : "MISSED", first, later, first / later, firstMet ? "met" : "MISSED");
    bool floorMet = true;
    if (!figures.xlib.empty()) {
        const double xlib = median(figures.xlib);
        const double ratio = picker / xlib;
        // The target holds on one monitor; beside a second one it is shown alone.
        const bool targeted = figures.screens == 1;
        floorMet = !targeted
                || (ratio <= 1.5
                    && *std::min_element(figures.xlib.begin(), figures.xlib.end()) >= 0.0);
        std::printf("    Xlib floor picker (new pixmap, override-redirect window, map) %7.2f ms   "
                    "picker / floor %5.2f   %s\n",
                    xlib, ratio,
                    targeted ? (floorMet ? "target <= 1.50  met" : "target <= 1.50  MISSED")
                             : "no target on two monitors");
    }
    for (const std::string &note : figures.notes)
        std::printf("    %s\n", note.c_str());
    if (!figures.pixmap.empty())
        std::printf("    each screen copied into a new server pixmap, as the picker's snapshot "
                    "starts: %7.2f ms\n",
                    median(figures.pixmap));
    if (const std::string frames = byScreen(figures.frames, "%.2f ms"); !frames.empty())
        std::printf("    first frame by screen: %s\n", frames.c_str());
    std::printf("    loupe per pointer move: %6.3f ms median of %zu   target < 2 ms  %s\n", loupe,
                figures.loupe.size(), loupeMet ? "met" : "MISSED");
    if (const std::string moves = byScreen(figures.loupeOn, "%.3f ms"); !moves.empty())
        std::printf("    loupe by screen: %s\n", moves.c_str());
    std::fflush(stdout);
    return met && loupeMet && firstMet && floorMet;
}

constexpr const char *kUsage = "Usage: bench_picker [--runs N] [--screenshots FOLDER]\n"
                               "       bench_picker --this-display [--runs N]\n";

void printHelp()
{
    std::printf("%s", kUsage);
    std::printf(
            "The time from a click on the main window's picker icon to the picker's first frame\n"
            "on every screen, beside a raw XShmGetImage of the same desktop and an Xlib floor\n"
            "picker, and the loupe's repaint per pointer move, in interleaved runs on private\n"
            "desktops of its own: Xvfb at 1920 x 1080 and at 3840 x 2160, and Xorg with the\n"
            "dummy video driver for both side by side, at one scale and with the second at 2.\n\n"
            "Options:\n"
            "  --runs N              runs of each measurement (15, at least 2)\n"
            "  --screenshots FOLDER  save each desktop with the picker open and the loupe on\n"
            "                        each screen, as PNG files\n"
            "  --this-display        measure on the display of DISPLAY, as it is, instead\n"
            "  -h, --help            print this help and exit\n\n"
            "Targets (medians):\n"
            "  picker at most 3 x the raw grab + 30 ms\n"
            "  picker at most 1.5 x the Xlib floor picker, on one monitor\n"
            "  the first pick at most 1.10 x the later ones\n"
            "  the loupe under 2 ms per pointer move\n"
            "The status is 0 when every target is met. On a Wayland desktop:\n"
            "  python3 bench/picker/bench_portal.py build/bench/picker/bench_picker\n");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4
        && (std::strcmp(argv[1], "--measure") == 0 || std::strcmp(argv[1], "--measure-portal") == 0
            || std::strcmp(argv[1], "--measure-wayland") == 0)) {
        Measurement asked;
        asked.runs = std::atoi(argv[2]);
        asked.resultFd = std::atoi(argv[3]);
        asked.portal = std::strcmp(argv[1], "--measure-portal") == 0;
        asked.wayland = std::strcmp(argv[1], "--measure-wayland") == 0;
        for (int i = 4; i < argc; ++i) {
            if (std::strcmp(argv[i], "--own-desktop") == 0)
                asked.ownDesktop = true;
            else if (std::strcmp(argv[i], "--screenshots") == 0 && i + 1 < argc)
                asked.screenshots = argv[++i];
        }
        return measure(argv[0], asked);
    }

    int runs = 15;
    bool thisDisplay = false;
    std::filesystem::path screenshots;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printHelp();
            return 0;
        }
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(2, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--this-display") == 0) {
            thisDisplay = true;
        } else if (std::strcmp(argv[i], "--screenshots") == 0 && i + 1 < argc) {
            screenshots = std::filesystem::absolute(argv[++i]);
        } else {
            // Anything else would start the whole benchmark, servers and all, on a typo.
            std::fprintf(stderr, "bench_picker: unknown option or missing value '%s'\n%s", argv[i],
                         kUsage);
            return 2;
        }
    }

    std::printf("bench_picker: click on the picker icon to the picker's first frame on every "
                "screen (the snapshot's pixel read back from the server), beside a raw "
                "XShmGetImage of the same desktop, and the loupe's repaint per pointer move "
                "(medians of %d interleaved runs)\n",
                runs);
    bool allMet = true;
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    if (thisDisplay) {
        try {
            allMet = report(std::string("display ") + std::getenv("DISPLAY"),
                            runOnThisDisplay(runs, self.c_str()));
        } catch (const std::exception &error) {
            std::printf("  this display: not measured: %s\n", error.what());
            allMet = false;
        }
        return allMet ? 0 : 1;
    }
    const std::vector<Desktop> desktops {
        { { { 1920, 1080 } }, {} },
        { { { 3840, 2160 } }, {} },
        { { { 1920, 1080 }, { 3840, 2160 } }, {} },
        { { { 1920, 1080 }, { 3840, 2160 } }, { 1, 2 } },
    };
    for (std::size_t row = 0; row < desktops.size(); ++row) {
        const std::string desktop = desktops[row].name();
        const std::string prefix = screenshots.empty()
                ? std::string {}
                : (screenshots / ("desktop" + std::to_string(row + 1))).string();
        try {
            allMet = report(desktop, runOn(desktops[row], runs, self.c_str(), prefix)) && allMet;
        } catch (const std::exception &error) {
            std::printf("  %s  not measured: %s\n", desktop.c_str(), error.what());
            allMet = false;
        }
    }
    return allMet ? 0 : 1;
}
