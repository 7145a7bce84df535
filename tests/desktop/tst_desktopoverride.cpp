// The desktop the picker takes this for, named by TINTWELL_DESKTOP whatever Qt's platform is, as
// the picker's copy of the screen shows it. Each case runs with its own environment (see
// CMakeLists.txt): on Qt's offscreen platform, left to itself or with a name it does not know,
// the screens are Qt's own grab; named "x11" it tries the X server first and, finding none,
// grabs all the same; named "wayland" the copy can only be the desktop portal's, which the
// private session bus of the test lacks, so nothing is copied and the picker is told why. Named
// "xwayland" over a compositor that takes connections and never answers, and without a portal,
// nothing is copied either (what X11 shows there is not the screen), and the compositor is asked
// once, within one deadline, not once for each thing the picker would learn from it.

#include "desktop/currentdesktop.h"
#include "desktop/desktopsnapshot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using tintwell::desktop::currentDesktop;
using tintwell::desktop::Desktop;
using tintwell::desktop::snapshotDesktop;

class TestDesktopOverride : public QObject
{
    Q_OBJECT

private slots:
    void offscreenIsAnotherDesktopWithQtsGrab()
    {
        QCOMPARE(currentDesktop(), Desktop::Other);
        expectQtsGrab();
    }

    void namedX11WithoutAnXServerGrabsThroughQt()
    {
        QCOMPARE(currentDesktop(), Desktop::X11);
        expectQtsGrab();
    }

    void namedWaylandCopiesOnlyWhatThePortalGives()
    {
        QCOMPARE(currentDesktop(), Desktop::NativeWayland);
        const auto desktop = snapshotDesktop();
        QVERIFY(!desktop.fromPortal);
        QCOMPARE(desktop.notice, tintwell::desktop::nothingCopiedNotice());
        QCOMPARE(desktop.nothingCopied,
                 QStringLiteral("the desktop did not share the screen (no desktop portal answers "
                                "on the session bus)"));
        QCOMPARE(desktop.screens.size(), QGuiApplication::screens().size());
        for (const auto &screen : desktop.screens)
            QCOMPARE(screen->pixel({ 0, 0 }), qRgb(0, 0, 0));
    }

    void namedXWaylandOverASilentCompositorPicksNothingAfterOneWait()
    {
        QCOMPARE(currentDesktop(), Desktop::XWayland);
        // A compositor that takes every connection into its queue and never answers one.
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const QByteArray path = QFile::encodeName(runtime.path() + QStringLiteral("/wayland-1"));
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        const int compositor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        QVERIFY(compositor >= 0);
        QCOMPARE(::bind(compositor, reinterpret_cast<const sockaddr *>(&address), sizeof address),
                 0);
        QCOMPARE(::listen(compositor, 16), 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("WAYLAND_DISPLAY", "wayland-1");

        QElapsedTimer clock;
        clock.start();
        const auto desktop = snapshotDesktop();
        const qint64 took = clock.elapsed();
        int connections = 0;
        for (int accepted; (accepted = ::accept(compositor, nullptr, nullptr)) >= 0; ++connections)
            ::close(accepted);
        ::close(compositor);

        QCOMPARE(connections, 1);
        QVERIFY2(took < 60000, "bounded, however loaded the machine");
        QVERIFY(!desktop.fromPortal && !desktop.fromScreenCopy && !desktop.cancelled);
        QCOMPARE(desktop.notice, tintwell::desktop::nothingCopiedNotice());
        QCOMPARE(desktop.nothingCopied,
                 QStringLiteral("the desktop did not share the screen (no desktop portal answers "
                                "on the session bus)"));
        QCOMPARE(desktop.screens.size(), QGuiApplication::screens().size());
        for (const auto &screen : desktop.screens)
            QCOMPARE(screen->pixel({ 0, 0 }), qRgb(0, 0, 0));
    }

private:
    static void expectQtsGrab()
    {
        const auto desktop = snapshotDesktop();
        QVERIFY(!desktop.fromPortal);
        QVERIFY(desktop.notice.isEmpty());
        QVERIFY(desktop.nothingCopied.isEmpty());
        QCOMPARE(desktop.screens.size(), QGuiApplication::screens().size());
        QCOMPARE(desktop.screens.front()->screen(), QGuiApplication::primaryScreen());
        QVERIFY(!desktop.screens.front()->paintsOnScreen()); // held in memory, not on a server
        QVERIFY(!desktop.screens.front()->size().isEmpty());
    }
};

QTEST_MAIN(TestDesktopOverride)
#include "tst_desktopoverride.moc"
