// The desktop the picker takes this for, named by TINTWELL_DESKTOP whatever Qt's platform is, as
// the picker's copy of the screen shows it. Each case runs with its own environment (see
// CMakeLists.txt): on Qt's offscreen platform, left to itself or with a name it does not know,
// the screens are Qt's own grab; named "x11" it tries the X server first and, finding none,
// grabs all the same; named "wayland" the copy can only be the desktop portal's, which the
// private session bus of the test lacks, so nothing is copied and the picker is told why.

#include "desktop/currentdesktop.h"
#include "desktop/desktopsnapshot.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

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
