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
//
// On a Wayland desktop the copy comes from the desktop portal instead; bench_portal.py starts a
// headless sway with the real portal and runs this program there ("--measure-portal"), where the
// floor is the portal's own answer to a screenshot request.

#include "bench/desktop/childprocess.h"
#include "bench/desktop/xserver.h"
#include "clip/clipsettings.h"
#include "ui/form7.h"
#include "ui/portalscreenshot.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

/// Watches for the picker's first paint; once the frame has reached the server, records the
/// time and closes the picker.
class FirstFrame : public QObject
{
public:
    Clock::time_point start;
    double milliseconds = -1.0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && milliseconds < 0 && !m_pending && widget
            && widget->objectName() == QLatin1String("Form1")) {
            m_pending = true;
            // Queued behind the flush that follows this paint.
            QTimer::singleShot(0, widget, [this, widget] {
                auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
                XSync(x11->display(), False);
                milliseconds = millisecondsSince(start);
                m_pending = false;
                widget->close();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_pending = false;
};

void settle(int milliseconds)
{
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

/// The floor each picker opening is measured beside, in milliseconds.
using Floor = std::function<double()>;

/// The desktop portal's answer to one screenshot request, the picture read; -1 when it fails.
double portalAnswer()
{
    const auto start = Clock::now();
    const tintwell::ui::PortalShot shot = tintwell::ui::takePortalScreenshot();
    return shot.ok() ? millisecondsSince(start) : -1.0;
}

int measure(int argc, char **argv, int runs, int resultFd, bool portal)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    std::unique_ptr<ShmGrab> grab = portal ? nullptr : std::make_unique<ShmGrab>(display);
    const Floor floor = portal ? Floor(portalAnswer) : Floor([&grab] { return grab->time(); });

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

    FirstFrame watch;
    application.installEventFilter(&watch);
    std::string results;
    for (int run = 0; run < runs; ++run) {
        results += "raw " + std::to_string(floor()) + "\n";

        const QPointF centre = QRectF(Image1->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, Image1->mapToGlobal(centre),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, Image1->mapToGlobal(centre),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        watch.milliseconds = -1.0;
        // A picker that never paints must not hang the run.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &application, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        guard.start(10000);
        watch.start = Clock::now();
        QApplication::sendEvent(Image1, &press);
        QApplication::sendEvent(Image1, &release); // returns when the picker has closed
        guard.stop();
        results += "picker " + std::to_string(watch.milliseconds) + "\n";
        settle(150); // the window manager restacks the main window
    }
    XCloseDisplay(display);
    return write(resultFd, results.data(), results.size()) == static_cast<ssize_t>(results.size())
            ? 0
            : 4;
}

struct Figures
{
    std::vector<double> raw, picker;
};

Figures runOn(int width, int height, int runs, const char *self)
{
    tintwell::bench::XServer server(width, height, TINTWELL_OPENBOX_CONFIG);
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> environment = server.environment();
    if (const char *path = std::getenv("LD_LIBRARY_PATH"))
        environment.push_back(std::string("LD_LIBRARY_PATH=") + path);
    tintwell::bench::ChildProcess child(
            { self, "--measure", std::to_string(runs), std::to_string(fds[1]) }, environment,
            server.folder().string(), fds[1]);
    close(fds[1]);
    std::string output;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    child.terminate();

    Figures figures;
    std::size_t at = 0;
    while (at < output.size()) {
        const std::size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end - at);
        at = end == std::string::npos ? output.size() : end + 1;
        const std::size_t space = line.find(' ');
        if (space == std::string::npos)
            continue;
        const double value = std::stod(line.substr(space + 1));
        (line.compare(0, space, "raw") == 0 ? figures.raw : figures.picker).push_back(value);
    }
    if (figures.picker.empty())
        throw std::runtime_error("the measuring child reported nothing");
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0)
        return measure(1, argv, std::atoi(argv[2]), std::atoi(argv[3]), false);
    if (argc == 4 && std::strcmp(argv[1], "--measure-portal") == 0)
        return measure(1, argv, std::atoi(argv[2]), std::atoi(argv[3]), true);

    int runs = 15;
    if (argc == 3 && std::strcmp(argv[1], "--runs") == 0)
        runs = std::max(1, std::atoi(argv[2]));

    std::printf("bench_picker: click on the picker icon to the picker's first frame, beside a raw "
                "XShmGetImage of the same screen (medians of %d interleaved runs)\n",
                runs);
    bool allMet = true;
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    for (auto [width, height] : { std::pair { 1920, 1080 }, std::pair { 3840, 2160 } }) {
        try {
            const Figures figures = runOn(width, height, runs, self.c_str());
            const double raw = median(figures.raw);
            const double picker = median(figures.picker);
            const double target = 3.0 * raw + 30.0;
            const bool met = picker <= target && figures.picker.size() == figures.raw.size()
                    && *std::min_element(figures.picker.begin(), figures.picker.end()) >= 0.0;
            allMet = allMet && met;
            std::printf("  %4d x %4d  raw grab %7.2f ms   picker %7.2f ms   target <= %7.2f ms  "
                        "%s\n",
                        width, height, raw, picker, target, met ? "met" : "MISSED");
        } catch (const std::exception &error) {
            std::printf("  %4d x %4d  not measured: %s\n", width, height, error.what());
            allMet = false;
        }
        std::fflush(stdout);
    }
    return allMet ? 0 : 1;
}
