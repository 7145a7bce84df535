// The picker natively on Wayland, where a program learns where the pointer is only from its first
// event over one of its windows. Run with TINTWELL_DESKTOP=wayland and no compositor to ask, so
// the seat counts as one with a pointer (see CMakeLists.txt).

#include "ui/form1.h"

#include "desktop/currentdesktop.h"
#include "desktop/desktopsnapshot.h"

#include "core/hextext.h"
#include "tests/ui/modal/modalhost.h"

#include <QtTest>

#include <memory>
#include <string>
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

std::vector<std::string> gridDigits(QPoint device)
{
    const auto pairs = tintwell::core::PickDigits(
            static_cast<std::uint32_t>(device.x() + 256 * device.y() + 65536 * 7));
    return { pairs.begin(), pairs.end() };
}

void moveTo(QWidget &widget, QPointF logical)
{
    QMouseEvent move(QEvent::MouseMove, logical, widget.mapToGlobal(logical), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget.windowHandle(), &move);
}

/// The picker over the grid, shown, its writes into the hexadecimal fields recorded.
struct NativePicker
{
    ModalHost host;
    tintwell::clip::ClipSettings clip;
    bool showLoupe = true;
    std::vector<std::string> writes;
    std::unique_ptr<Form1> picker;

    NativePicker()
    {
        tintwell::desktop::ScreenSnapshots snapshots;
        snapshots.push_back(tintwell::desktop::snapshotFromImage(nullptr, devicePixelGrid()));
        picker = std::make_unique<Form1>(
                host.owner(), std::move(snapshots),
                [this](int, const std::string &text) { writes.push_back(text); }, clip, showLoupe);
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
    QVERIFY(native.writes.empty());
    // The first motion tells where the pointer is, device pixel (7, 4): the keys act from it.
    moveTo(picker, QPointF(3.5, 2));
    QCOMPARE(native.writes, gridDigits(QPoint(9, 5)));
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
    QVERIFY(native.writes.empty());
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
    QCOMPARE(native.writes, gridDigits(QPoint(7, 4)));
}

QTEST_MAIN(TestForm1Native)
#include "tst_form1native.moc"
