// Which desktop the program runs on: the name TINTWELL_DESKTOP gives wins; otherwise Qt's platform
// decides, and on X11 whether WAYLAND_DISPLAY leads to a compositor: a socket someone listens on
// answers, by its name in the runtime folder or by an absolute path; a name left behind by a
// session that has ended (no file, or a socket file nobody listens on any more) and anything that
// is no socket do not. Where no compositor answers (none listens, or one that takes the
// connection never speaks), the picker's own copy of the outputs fails within its time, so that
// the picker goes on to the portal, and TINTWELL_SCREENCOPY=0 alone refuses that copy.

#include "desktop/currentdesktop.h"
#include "desktop/programending.h"
#include "desktop/waylandoutputs.h"
#include "desktop/waylandscreencopy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using tintwell::desktop::decideDesktop;
using tintwell::desktop::Desktop;
using tintwell::desktop::waylandDisplayAnswers;

Q_DECLARE_METATYPE(Desktop)

namespace {

/// A Unix socket bound at `path`; listening when asked. Closing one that does not listen leaves
/// its file behind, as a compositor killed before it could remove its socket does.
class BoundSocket
{
public:
    BoundSocket(const std::string &path, bool listening, int backlog = 1)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_ok = m_socket >= 0
                && ::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address)
                        == 0
                && (!listening || ::listen(m_socket, backlog) == 0);
        m_path = path;
    }

    /// Connects to it until its queue of connections is full, as the queue of a compositor that
    /// stopped taking connections ends; whether it is full.
    bool fillQueue()
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, m_path.c_str(), sizeof address.sun_path - 1);
        for (int tries = 0; tries < 64; ++tries) {
            const int waiting = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (waiting < 0)
                return false;
            if (::connect(waiting, reinterpret_cast<const sockaddr *>(&address), sizeof address)
                == 0) {
                m_waiting.push_back(waiting);
                continue;
            }
            const bool full = errno == EAGAIN;
            ::close(waiting);
            return full;
        }
        return false;
    }
    ~BoundSocket()
    {
        close();
        for (int waiting : m_waiting)
            ::close(waiting);
    }
    BoundSocket(const BoundSocket &) = delete;
    BoundSocket &operator=(const BoundSocket &) = delete;

    bool ok() const { return m_ok; }
    void close()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

private:
    int m_socket = -1;
    bool m_ok = false;
    std::string m_path;
    std::vector<int> m_waiting;
};

} // namespace

class TestWaylandDesktop : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
        m_folder = m_runtime->path().toStdString();
    }

    void decidesOnceByNameOrElseByPlatform_data()
    {
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("compositorAnswers");
        QTest::addColumn<Desktop>("expected");
        QTest::addColumn<bool>("compositorAsked");
        QTest::newRow("X11") << ""
                             << "xcb" << false << Desktop::X11 << true;
        QTest::newRow("XWayland") << ""
                                  << "xcb" << true << Desktop::XWayland << true;
        QTest::newRow("native Wayland") << ""
                                        << "wayland" << true << Desktop::NativeWayland << false;
        QTest::newRow("native Wayland with EGL")
                << ""
                << "wayland-egl" << false << Desktop::NativeWayland << false;
        QTest::newRow("offscreen") << ""
                                   << "offscreen" << true << Desktop::Other << false;
        QTest::newRow("Windows") << ""
                                 << "windows" << false << Desktop::Other << false;
        QTest::newRow("named x11 over a compositor that answers")
                << "x11"
                << "xcb" << true << Desktop::X11 << false;
        QTest::newRow("named xwayland where none answers")
                << "xwayland"
                << "xcb" << false << Desktop::XWayland << false;
        QTest::newRow("named wayland offscreen")
                << "wayland"
                << "offscreen" << false << Desktop::NativeWayland << false;
        QTest::newRow("a name it does not know") << "X11"
                                                 << "xcb" << true << Desktop::XWayland << true;
        QTest::newRow("an empty name on Wayland")
                << ""
                << "wayland" << false << Desktop::NativeWayland << false;
    }

    void decidesOnceByNameOrElseByPlatform()
    {
        QFETCH(QString, named);
        QFETCH(QString, platform);
        QFETCH(bool, compositorAnswers);
        QFETCH(Desktop, expected);
        QFETCH(bool, compositorAsked);
        bool asked = false;
        const Desktop desktop = decideDesktop(named.toStdString(), platform.toStdString(), [&] {
            asked = true;
            return compositorAnswers;
        });
        QCOMPARE(desktop, expected);
        QCOMPARE(asked, compositorAsked);
    }

    void aListeningCompositorAnswersByNameAndByPath()
    {
        const BoundSocket compositor(m_folder + "/wayland-1", true);
        QVERIFY(compositor.ok());
        QVERIFY(waylandDisplayAnswers("wayland-1", m_folder));
        QVERIFY(waylandDisplayAnswers(m_folder + "/wayland-1", ""));
        QVERIFY(waylandDisplayAnswers(m_folder + "/wayland-1", "/nonexistent"));
    }

    void aNameThatLeadsNowhereDoesNotAnswer_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("withRuntimeDir");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("no such socket") << QStringLiteral("wayland-9") << true;
        QTest::newRow("socket file nobody listens on") << QStringLiteral("stale") << true;
        QTest::newRow("a regular file") << QStringLiteral("plain") << true;
        QTest::newRow("a folder") << QStringLiteral("folder") << true;
        QTest::newRow("a name without a runtime folder") << QStringLiteral("wayland-1") << false;
        QTest::newRow("a path longer than a socket address")
                << QStringLiteral("%1/wayland-1").arg(QString(120, QLatin1Char('x'))) << true;
    }

    void aNameThatLeadsNowhereDoesNotAnswer()
    {
        QFETCH(QString, display);
        QFETCH(bool, withRuntimeDir);
        // A compositor listens in the folder all along, so only the name can be at fault.
        const BoundSocket compositor(m_folder + "/wayland-1", true);
        QVERIFY(compositor.ok());
        BoundSocket stale(m_folder + "/stale", false);
        QVERIFY(stale.ok());
        stale.close();
        QVERIFY(QFile(QString::fromStdString(m_folder + "/plain")).open(QIODevice::WriteOnly));
        QVERIFY(QDir(m_runtime->path()).mkdir(QStringLiteral("folder")));

        QVERIFY(!waylandDisplayAnswers(display.toStdString(), withRuntimeDir ? m_folder : ""));
    }

    void screencopyIsRefusedByZeroAlone_data()
    {
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("unset") << QString() << true;
        QTest::newRow("zero") << QStringLiteral("0") << false;
        QTest::newRow("one") << QStringLiteral("1") << true;
        QTest::newRow("a word") << QStringLiteral("no") << true;
    }

    void screencopyIsRefusedByZeroAlone()
    {
        QFETCH(QString, named);
        QFETCH(bool, allowed);
        QCOMPARE(tintwell::desktop::screencopyAllowedBy(named.toStdString()), allowed);
    }

    void theCopyFailsInTimeWhereNoCompositorAnswers_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("no one listens") << false;
        QTest::newRow("a compositor that never speaks") << true;
    }

    void theCopyFailsInTimeWhereNoCompositorAnswers()
    {
        QFETCH(bool, listening);
        const BoundSocket compositor(m_folder + "/wayland-1", listening);
        QVERIFY(compositor.ok());
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(m_folder));
        qputenv("WAYLAND_DISPLAY", "wayland-1");
        QElapsedTimer clock;
        clock.start();
        const auto copy = tintwell::desktop::copyWaylandOutputs(std::chrono::seconds(1));
        QVERIFY(!copy.ok());
        QVERIFY(copy.outputs.empty());
        QVERIFY(tintwell::desktop::waylandOutputs().empty());
        // Each gives up after a few seconds at most, however loaded the machine.
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    }

    void aFullQueueOfConnectionsCostsNoMoreThanTheTimeout()
    {
        // A compositor that stopped taking connections: a connect() that blocked would wait
        // until the queue empties, for ever here.
        BoundSocket compositor(m_folder + "/wayland-1", true, 0);
        QVERIFY(compositor.ok());
        QVERIFY(compositor.fillQueue());
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(m_folder));
        qputenv("WAYLAND_DISPLAY", "wayland-1");
        auto copy = std::async(std::launch::async, [] {
            return tintwell::desktop::copyWaylandOutputs(std::chrono::milliseconds(500));
        });
        // Far beyond the timeout, however loaded the machine; a connect() that blocks never
        // comes back in it.
        const bool ended = copy.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        compositor.close(); // which frees a connect() that blocks, so the test ends either way
        QVERIFY2(ended, "the copy waits on a full queue of connections");
        QVERIFY(!copy.get().ok());
    }

    void aSignalThatEndsTheProgramEndsTheWait_data()
    {
        QTest::addColumn<bool>("queueFull");
        QTest::newRow("a compositor that never speaks") << false;
        QTest::newRow("a full queue of connections") << true;
    }

    void aSignalThatEndsTheProgramEndsTheWait()
    {
        QFETCH(bool, queueFull);
        BoundSocket compositor(m_folder + "/wayland-1", true, queueFull ? 0 : 1);
        QVERIFY(compositor.ok());
        QVERIFY(!queueFull || compositor.fillQueue());
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(m_folder));
        qputenv("WAYLAND_DISPLAY", "wayland-1");
        // The program's signal socket, as its handler writes to it.
        int signalSocket[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSocket), 0);
        auto &ending = tintwell::desktop::ProgramEnding::instance();
        ending.setSignalDescriptor(signalSocket[1]);
        auto copy = std::async(std::launch::async, [] {
            // Far longer than the test waits below.
            return tintwell::desktop::copyWaylandOutputs(std::chrono::minutes(10));
        });
        QVERIFY(copy.wait_for(std::chrono::milliseconds(200)) == std::future_status::timeout);
        QCOMPARE(::write(signalSocket[0], "\x0f", 1), 1);
        const bool ended = copy.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        compositor.close();
        ending.setSignalDescriptor(-1);
        ::close(signalSocket[0]);
        ::close(signalSocket[1]);
        QVERIFY2(ended, "the signal does not end the wait");
        QVERIFY(!copy.get().ok());
    }

private:
    std::unique_ptr<QTemporaryDir> m_runtime; ///< a fresh runtime folder for each case
    std::string m_folder;
};

QTEST_GUILESS_MAIN(TestWaylandDesktop)
#include "tst_waylanddesktop.moc"
