// What the picker's windows may do on each desktop. Where TINTWELL_DESKTOP names a desktop
// other than the one Qt's platform speaks to, what needs Qt's own connection (the keyboard
// grab) follows the platform, and the rest the desktop named.

#include "desktop/desktopcapabilities.h"

#include <QTest>

#include <string>

using tintwell::desktop::capabilitiesOf;
using tintwell::desktop::Desktop;
using tintwell::desktop::DesktopCapabilities;

Q_DECLARE_METATYPE(Desktop)

namespace {

/// The capabilities as a word a failed comparison prints: one letter each, upper case when held.
QString letters(const DesktopCapabilities &can)
{
    QString word;
    const auto add = [&word](bool held, char letter) {
        word += QLatin1Char(held ? static_cast<char>(letter - 'a' + 'A') : letter);
    };
    add(can.placesWindows, 'p');
    add(can.bypassesWindowManager, 'b');
    add(can.fillsScreenOverShell, 's');
    add(can.needsKeyboardWindow, 'w');
    add(can.grabsKeyboard, 'g');
    add(can.keepsWindows, 'k');
    add(can.screensMeetNatively, 'n');
    add(can.keeperServesClipboard, 'c');
    add(can.findsPointerAtOnce, 'f');
    return word;
}

} // namespace

class TestDesktopCapabilities : public QObject
{
    Q_OBJECT

private slots:
    void eachDesktop_data()
    {
        QTest::addColumn<Desktop>("desktop");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("windowManager");
        // Places windows, Bypasses the window manager, fills the Screen over the shell, needs a
        // keyboard Window, Grabs the keyboard, Keeps its windows, screens meet Natively, the
        // keeper serves the Clipboard, Finds the pointer at once.
        QTest::addColumn<QString>("expected");
        QTest::newRow("X11") << Desktop::X11 << u"xcb"_qs << u"Openbox"_qs << u"PbswGKNCF"_qs;
        QTest::newRow("XWayland") << Desktop::XWayland << u"xcb"_qs << u""_qs << u"PBsWGKNCF"_qs;
        QTest::newRow("XWayland of GNOME")
                << Desktop::XWayland << u"xcb"_qs << u"GNOME Shell"_qs << u"PbSWGKNCF"_qs;
        QTest::newRow("XWayland of Mutter")
                << Desktop::XWayland << u"xcb"_qs << u"Mutter"_qs << u"PbSWGKNCF"_qs;
        // Only the name itself: another window manager's name that mentions GNOME is not it.
        QTest::newRow("XWayland of another")
                << Desktop::XWayland << u"xcb"_qs << u"GNOME Shell 2"_qs << u"PBsWGKNCF"_qs;
        QTest::newRow("X11 of GNOME")
                << Desktop::X11 << u"xcb"_qs << u"GNOME Shell"_qs << u"PbswGKNCF"_qs;
        QTest::newRow("Wayland") << Desktop::NativeWayland << u"wayland"_qs << u""_qs
                                 << u"pbswgkncf"_qs;
        QTest::newRow("Wayland named over xcb")
                << Desktop::NativeWayland << u"xcb"_qs << u"GNOME Shell"_qs << u"pbswGkncf"_qs;
        QTest::newRow("X11 named over Wayland")
                << Desktop::X11 << u"wayland"_qs << u""_qs << u"PbswgKNCF"_qs;
        QTest::newRow("offscreen")
                << Desktop::Other << u"offscreen"_qs << u""_qs << u"PbswgKnCF"_qs;
        QTest::newRow("Windows") << Desktop::Other << u"windows"_qs << u""_qs << u"PbswgKnCF"_qs;
    }

    void eachDesktop()
    {
        QFETCH(Desktop, desktop);
        QFETCH(QString, platform);
        QFETCH(QString, windowManager);
        QFETCH(QString, expected);
        QCOMPARE(letters(capabilitiesOf(desktop, platform.toStdString(),
                                        windowManager.toStdString())),
                 expected);
    }
};

QTEST_GUILESS_MAIN(TestDesktopCapabilities)
#include "tst_desktopcapabilities.moc"
