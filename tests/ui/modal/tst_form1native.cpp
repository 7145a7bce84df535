// The picker natively on Wayland, where a program learns where the pointer is only from its first
// event over one of its windows. Run with TINTWELL_DESKTOP=wayland and no compositor to ask, so
// the seat counts as one with a pointer (see CMakeLists.txt).

#include "ui/picker/form1.h"

#include "desktop/currentdesktop.h"
#include "desktop/desktopsnapshot.h"

#include "core/rgb.h"
#include "tests/ui/modal/modalhost.h"

#include <QtTest>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

using tintwell::ui::Form1;
using tintwell::ui::test::ModalHost;

namespace {

/// 16 x 16 device pixels at a ratio of 2, each of its own colour: red = x, green = y, blue = 7.
QImage devicePixelGrid()
{
    QImage snapshot(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            snapshot.setPixel(x, y, qRgb(x, y, 7));
    snapshot.setDevicePixelRatio(2.0);
    return snapshot;
}

/// The grid's colour at a device pixel: red its column, green its row, blue 7.
tintwell::core::Rgb gridColour(QPoint device)
{
    return { static_cast<std::int16_t>(device.x()), static_cast<std::int16_t>(device.y()), 7 };
}

void moveTo(QWidget &widget, QPointF logical)
{
    QMouseEvent move(QEvent::MouseMove, logical, widget.mapToGlobal(logical), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget.windowHandle(), &move);
}

/// The picker over the grid, shown.
struct NativePicker
{
    ModalHost host;
    tintwell::clip::ClipSettings clip;
    bool showLoupe = true;
    std::unique_ptr<Form1> picker;

    NativePicker()
    {
        tintwell::desktop::ScreenSnapshots snapshots;
        snapshots.push_back(tintwell::desktop::snapshotFromImage(nullptr, devicePixelGrid()));
        picker = std::make_unique<Form1>(host.owner(), std::move(snapshots), clip, showLoupe);
        picker->resize(8, 8);
        picker->show();
    }
};

} // namespace

class TestForm1Native : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void theKeysWaitForThePointer();
    void escapeCancelsBeforeThePointerIsKnown();
    void theKeysActFromWhereThePointerEntered();
    void aWindowSizedOtherwiseShowsItsWholeScreen();
};

void TestForm1Native::initTestCase()
{
    QCOMPARE(tintwell::desktop::currentDesktop(), tintwell::desktop::Desktop::NativeWayland);
}

void TestForm1Native::theKeysWaitForThePointer()
{
    NativePicker native;
    Form1 &picker = *native.picker;
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QCoreApplication::processEvents(); // where the picker aims at once on X11
    // No aim that is not the pointer's: no loupe, and the keys wait.
    QVERIFY(!picker.aim());
    QVERIFY(!picker.loupeRect());
    for (Qt::Key key : { Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return })
        QTest::keyClick(&picker, key);
    QVERIFY(picker.isVisible());
    QVERIFY(!picker.picked());
    // The first motion tells where the pointer is, device pixel (7, 4): the keys act from it.
    moveTo(picker, QPointF(3.5, 2));
    QCOMPARE(picker.picked(), std::optional(gridColour(QPoint(9, 5))));
    QCOMPARE(picker.result(), int(QDialog::Accepted));
}

void TestForm1Native::escapeCancelsBeforeThePointerIsKnown()
{
    NativePicker native;
    Form1 &picker = *native.picker;
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QTest::keyClick(&picker, Qt::Key_Space);
    QTest::keyClick(&picker, Qt::Key_Escape);
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.result(), int(QDialog::Rejected));
    // The Space that waited for the pointer went with the picker.
    moveTo(picker, QPointF(3.5, 2));
    QVERIFY(!picker.picked());
}

void TestForm1Native::theKeysActFromWhereThePointerEntered()
{
    NativePicker native;
    Form1 &picker = *native.picker;
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QTest::keyClick(&picker, Qt::Key_Return);
    // A pointer standing still as the picker opens: the compositor tells only where it enters,
    // here in the second half of logical pixel 3, device pixel 7.
    const QPointF entered(3.75, 2.25);
    QEnterEvent enter(entered, entered, picker.mapToGlobal(entered));
    QApplication::sendEvent(picker.windowHandle(), &enter);
    QCOMPARE(picker.picked(), std::optional(gridColour(QPoint(7, 4))));
}

void TestForm1Native::aWindowSizedOtherwiseShowsItsWholeScreen()
{
    // A compositor that shows a new window at another monitor's scale for a moment configures it
    // at half its size, and stretches it over its monitor: the window shows all of its screen.
    NativePicker native;
    Form1 &picker = *native.picker;
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.resize(4, 4);
    const QImage shown = picker.grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    const QRgb lastCorner = shown.pixel(shown.width() - 1, shown.height() - 1);
    QCOMPARE(shown.size(), QSize(4, 4) * ratio);
    QVERIFY2(qRed(lastCorner) >= 12 && qGreen(lastCorner) >= 12,
             qPrintable(QStringLiteral("the screen's last corner shows pixel (%1, %2)")
                                .arg(qRed(lastCorner))
                                .arg(qGreen(lastCorner))));
    QCOMPARE(qRgb(qRed(shown.pixel(0, 0)), qGreen(shown.pixel(0, 0)), 7), shown.pixel(0, 0));
    QVERIFY(qRed(shown.pixel(0, 0)) < 4 && qGreen(shown.pixel(0, 0)) < 4);
}

QTEST_MAIN(TestForm1Native)
#include "tst_form1native.moc"
