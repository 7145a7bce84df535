// bench_picker: the time from a click on the main window's picker icon to the first frame of the
// full-screen picker on the X server, beside a raw X11 shared-memory grab of the same screen, at
// 1920 x 1080 and 3840 x 2160.
//
// The benchmark starts a private Xvfb with openbox for each size and runs itself on it as a child
// ("--measure"), which opens the real main window and alternates the two measurements:
//   raw grab  XShmGetImage of the whole root window into an attached segment (the floor);
//   picker    a left press and release on Image1, up to the picker's first paint having been
//             flushed and processed by the server (a round trip on Qt's own connection after the
//             paint, so every request of the frame has been handled).
// Medians are printed with the target: picker <= 3 x raw grab + 30 ms.

#include "bench/desktop/childprocess.h"
#include "bench/desktop/xserver.h"
#include "clip/clipsettings.h"
#include "ui/form7.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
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
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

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

    /// Milliseconds for one grab; XShmGetImage waits for the server's reply.
    double time()
    {
        const auto start = Clock::now();
        XShmGetImage(m_display, DefaultRootWindow(m_display), m_image, 0, 0, AllPlanes);
        return millisecondsSince(start);
    }

private:
    Display *m_display;
    XShmSegmentInfo m_segment {};
    XImage *m_image = nullptr;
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
        const QPoint probe(7, 5);
        XImage *shown = XGetImage(x11->display(), widget->winId(), probe.x(), probe.y(), 1, 1,
                                  AllPlanes, ZPixmap);
        const QPoint origin = widget->screen()->geometry().topLeft();
        const unsigned long expected = pixelBefore(origin + probe);
        const bool same = shown && (XGetPixel(shown, 0, 0) & 0xFFFFFF) == expected;
        if (shown)
            XDestroyImage(shown);
        if (same)
            frames[widget] = millisecondsSince(start);
        else // the frame is not there yet: look again
            QTimer::singleShot(0, widget, [this, widget] { checkFrame(widget); });
    }

    unsigned long pixelBefore(QPoint native)
    {
        if (auto known = m_before.find({ native.x(), native.y() }); known != m_before.end())
            return known->second;
        XImage *image = XGetImage(m_display, DefaultRootWindow(m_display), native.x(), native.y(),
                                  1, 1, AllPlanes, ZPixmap);
        const unsigned long value = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0;
        if (image)
            XDestroyImage(image);
        return m_before[{ native.x(), native.y() }] = value;
    }

public:
    /// Reads the probe pixels of the live screen, before the click.
    void readScreenBefore()
    {
        m_before.clear();
        for (QScreen *screen : QGuiApplication::screens())
            pixelBefore(screen->geometry().topLeft() + QPoint(7, 5));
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

/// Moves the pointer back and forth over the open picker, each move far enough for the loupe
/// to move, and records the time from the motion reaching the picker to the loupe's repaint
/// having reached the server.
void measureLoupe(Display *display, FirstFrames &watch, std::string &results, int moves)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centre = screen.center();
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
        results += "loupe " + std::to_string(watch.loupe) + "\n";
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

int measure(int argc, char **argv, int runs, int resultFd)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    ShmGrab grab(display);

    QApplication application(argc, argv);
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
    application.installEventFilter(&watch);
    MotionClock motionClock(watch);
    const std::size_t screens = static_cast<std::size_t>(QGuiApplication::screens().size());
    std::string results = "screens " + std::to_string(screens) + "\n";
    for (int run = 0; run < runs; ++run) {
        results += "raw " + std::to_string(grab.time()) + "\n";
        watch.readScreenBefore();
        watch.frames.clear();

        const QPointF centre = QRectF(Image1->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, Image1->mapToGlobal(centre),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, Image1->mapToGlobal(centre),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        const bool lastRun = run == runs - 1;
        QTimer::singleShot(0, &application, [&] {
            // Inside the picker's modal loop: wait for every screen's first frame, then (on
            // the last run) time the loupe, then close.
            QWidget *picker = QApplication::activeModalWidget();
            const bool shown = waitFor([&] { return watch.allShown(screens); }, 10000);
            results += "picker "
                    + std::to_string(shown ? std::max_element(watch.frames.begin(),
                                                              watch.frames.end(),
                                                              [](auto &a, auto &b) {
                                                                  return a.second < b.second;
                                                              })
                                                     ->second
                                           : -1.0)
                    + "\n";
            if (shown && lastRun) {
                application.installEventFilter(&motionClock);
                measureLoupe(display, watch, results, 200);
                application.removeEventFilter(&motionClock);
            }
            if (picker)
                picker->close();
        });
        watch.start = Clock::now();
        QApplication::sendEvent(Image1, &press);
        QApplication::sendEvent(Image1, &release); // returns when the picker has closed
        settle(150); // the window manager restacks the main window
    }
    XCloseDisplay(display);
    return write(resultFd, results.data(), results.size()) == static_cast<ssize_t>(results.size())
            ? 0
            : 4;
}

struct Figures
{
    int screens = 0;
    std::vector<double> raw, picker, loupe;
};

Figures parse(const std::string &output)
{
    Figures figures;
    std::size_t at = 0;
    while (at < output.size()) {
        const std::size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end - at);
        at = end == std::string::npos ? output.size() : end + 1;
        const std::size_t space = line.find(' ');
        if (space == std::string::npos)
            continue;
        const std::string kind = line.substr(0, space);
        const double value = std::stod(line.substr(space + 1));
        if (kind == "screens")
            figures.screens = static_cast<int>(value);
        else if (kind == "raw")
            figures.raw.push_back(value);
        else if (kind == "picker")
            figures.picker.push_back(value);
        else if (kind == "loupe")
            figures.loupe.push_back(value);
    }
    if (figures.picker.empty())
        throw std::runtime_error("the measuring child reported nothing");
    return figures;
}

/// Runs the measuring child on a display, with this environment; returns what it reported.
Figures runChild(const std::vector<std::string> &environment, const std::string &folder, int runs,
                 const char *self)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    tintwell::bench::ChildProcess child(
            { self, "--measure", std::to_string(runs), std::to_string(fds[1]) }, environment,
            folder, fds[1]);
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

Figures runOn(int width, int height, int runs, const char *self)
{
    tintwell::bench::XServer server(width, height, TINTWELL_OPENBOX_CONFIG);
    std::vector<std::string> environment = server.environment();
    if (const char *path = std::getenv("LD_LIBRARY_PATH"))
        environment.push_back(std::string("LD_LIBRARY_PATH=") + path);
    return runChild(environment, server.folder().string(), runs, self);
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
    std::printf("  %s, %d screen(s)\n"
                "    click to first frame: raw grab %7.2f ms   picker %7.2f ms   target <= %7.2f ms"
                "  %s\n"
                "    first pick %7.2f ms, later picks %7.2f ms\n"
                "    loupe per pointer move: %6.3f ms median of %zu   target < 2 ms  %s\n",
                desktop.c_str(), figures.screens, raw, picker, target, met ? "met" : "MISSED",
                first, later, loupe, figures.loupe.size(), loupeMet ? "met" : "MISSED");
    std::fflush(stdout);
    return met && loupeMet;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0)
        return measure(1, argv, std::atoi(argv[2]), std::atoi(argv[3]));

    int runs = 15;
    bool thisDisplay = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(2, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--this-display") == 0)
            thisDisplay = true;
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
    for (auto [width, height] : { std::pair { 1920, 1080 }, std::pair { 3840, 2160 } }) {
        const std::string desktop = std::to_string(width) + " x " + std::to_string(height);
        try {
            allMet = report(desktop, runOn(width, height, runs, self.c_str())) && allMet;
        } catch (const std::exception &error) {
            std::printf("  %s  not measured: %s\n", desktop.c_str(), error.what());
            allMet = false;
        }
    }
    return allMet ? 0 : 1;
}
