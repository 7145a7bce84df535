#include "ui/picker/form1.h"

#include "desktop/desktopsnapshot.h"

#include "core/hextext.h"
#include "tests/ui/modal/modalhost.h"
#include "ui/picker/loupe.h"
#include "ui/picker/pickercursor.h"

#include <QAccessible>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

using tintwell::core::PickDigits;
using tintwell::ui::Form1;
using tintwell::ui::Loupe;
using tintwell::ui::PickerCursor;
using tintwell::ui::test::ModalHost;
using tintwell::ui::test::whenModalOpens;

using namespace Qt::StringLiterals;

namespace {

/// The colours a user is most likely to get wrong by one digit, side by side in stripes
/// `stripe` logical pixels wide.
const QColor stripes[] = { QColor(0, 0, 0), QColor(255, 0, 0), QColor(255, 128, 0), QColor(0, 1, 0),
                           QColor(255, 255, 255) };

// The image is made in device pixels, so at a ratio of 2 a stripe of 20 logical pixels covers 40
// of them and stripe 2 runs from 80 to 119. Whatever lies right of the five stripes stays dark
// cyan.
QImage stripedSnapshot(QScreen *screen, int stripe)
{
    const qreal ratio = screen->devicePixelRatio();
    QImage image(screen->geometry().size() * ratio, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QPainter painter(&image);
    for (int i = 0; i < 5; ++i)
        painter.fillRect(QRectF(i * stripe * ratio, 0, stripe * ratio, image.height()), stripes[i]);
    painter.end();
    // The ratio is set after the painting: a painter begun on an image that already had it would
    // scale its coordinates too, and the stripes, multiplied by the ratio above, would come out
    // too wide.
    image.setDevicePixelRatio(ratio);
    return image;
}

/// Presses a button at a logical point of a shown top-level widget the way the window system
/// does: through its window, which is where Qt works out the widget's own event position.
void pressAt(QWidget &widget, QPointF logical, Qt::MouseButton button)
{
    // Takes a QPointF because the tests aim at halves and hundredths of a logical pixel, which the
    // whole QPoint of QTest::mouseClick cannot express. The widget must have been shown already,
    // or windowHandle() is null.
    QMouseEvent press(QEvent::MouseButtonPress, logical, widget.mapToGlobal(logical), button,
                      button, Qt::NoModifier);
    // No release follows, so the tests that use this expect the picker to act on the press alone.
    QApplication::sendEvent(widget.windowHandle(), &press);
}

/// The picker's snapshots: one screen, held as this image.
tintwell::desktop::ScreenSnapshots snapshotsOf(QScreen *screen, QImage image)
{
    tintwell::desktop::ScreenSnapshots snapshots;
    // The screen may be null: the tests that size the picker by hand pass nullptr and rely on the
    // image's own size and ratio.
    snapshots.push_back(tintwell::desktop::snapshotFromImage(screen, std::move(image)));
    return snapshots;
}

/// Moves the pointer to a logical point of a shown top-level widget, through its window.
void moveTo(QWidget &widget, QPointF logical)
{
    // No button is held, so this is a hover move. Qt drops such moves for a widget without mouse
    // tracking, and the loupe and aim tests depend on them arriving.
    QMouseEvent move(QEvent::MouseMove, logical, widget.mapToGlobal(logical), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget.windowHandle(), &move);
}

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

/// The colour of a pixel of devicePixelGrid(), RRGGBB.
QString gridColour(QPoint device)
{
    return QString::asprintf("%02X%02X07", device.x(), device.y());
}

/// The picker's own settings in a test: the clip format of the loupe's text and its L switch.
struct PickerOptions
{
    tintwell::clip::ClipSettings clip;
    // The picker switches this very variable when L is pressed, as the loupe test reads it back
    // here, so the options have to outlive the picker.
    bool showLoupe = true;
};

/// A colour as RRGGBB.
QString colourText(const tintwell::core::Rgb &colour)
{
    return QString::fromStdString(tintwell::core::hexColorText(colour)).mid(1);
}

/// A picker over a stand-in main window, with the settings of a test.
struct PickerFixture
{
    ModalHost host;
    PickerOptions options;
    // Declared last so that it is destroyed first: the picker holds the host's window, the options
    // and a callback that appends to the writes, and all of these must still exist while it goes.
    std::unique_ptr<Form1> picker;

    Form1 &open(tintwell::desktop::ScreenSnapshots snapshots, QString notice = {},
                bool canPick = true)
    {
        picker = std::make_unique<Form1>(host.owner(), std::move(snapshots), options.clip,
                                         options.showLoupe, std::move(notice), canPick);
        return *picker;
    }

    /// The colour picked, RRGGBB; empty while none is.
    QString picked() const
    {
        const std::optional<tintwell::core::Rgb> colour = picker->picked();
        return colour ? colourText(*colour) : QString();
    }
};

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void digitRule_data();
    void digitRule();
    void leftClickPicksTheColourUnderTheTip_data();
    void leftClickPicksTheColourUnderTheTip();
    void pickIsTheDevicePixelUnderTheTip_data();
    void pickIsTheDevicePixelUnderTheTip();
    void otherButtonsCloseWithoutPicking_data();
    void otherButtonsCloseWithoutPicking();
    void escapeClosesOtherKeysDoNot();
    void nothingCopiedRefusesEveryPick();
    void keysPickAndMoveByDevicePixels_data();
    void keysPickAndMoveByDevicePixels();
    void twoScreensOfDifferentScale();
    void theColourUnderTheTipIsToldAsItMoves();
    void aKeyHeldFromTheOpeningPicksNothing();
    void loupeMagnifiesTheSnapshotAndLTogglesIt();
    void loupeZoomsWithTheWheelAndKeys();
    void loupeTextFollowsTheClipFormat_data();
    void loupeTextFollowsTheClipFormat();
    void coversTheScreenBorderlessAndTopmost();
    void snapshotShowsTheScreenAtTheClick();
    void topmostRestoredHoweverItCloses_data();
    void topmostRestoredHoweverItCloses();
    void pipetteCursor();
    void unreadableCursorFallsBackToACross();
};

// The packed value holds red in its lowest byte and blue in its third, while the fields are listed
// red, green, blue: 0x0080FF gives FF, 80, 00.
void TestForm1::digitRule_data()
{
    QTest::addColumn<uint>("packed");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("black") << 0x000000u << QStringList { u"00"_s, u"00"_s, u"00"_s };
    QTest::newRow("red") << 0x0000FFu << QStringList { u"FF"_s, u"00"_s, u"00"_s };
    QTest::newRow("orange") << 0x0080FFu << QStringList { u"FF"_s, u"80"_s, u"00"_s };
    QTest::newRow("green 1") << 0x000100u << QStringList { u"00"_s, u"01"_s, u"00"_s };
    QTest::newRow("white") << 0xFFFFFFu << QStringList { u"FF"_s, u"FF"_s, u"FF"_s };
    QTest::newRow("blue only") << 0x0A0000u << QStringList { u"00"_s, u"00"_s, u"0A"_s };
    QTest::newRow("red 1") << 0x000001u << QStringList { u"01"_s, u"00"_s, u"00"_s };
    // The last six hexadecimal digits of 0x1234567 are 234567, read from the right in pairs as 67,
    // 45, 23; the leading 1 is dropped.
    QTest::newRow("more than six digits keep the last six")
            << 0x1234567u << QStringList { u"67"_s, u"45"_s, u"23"_s };
    QTest::newRow("eight digits") << 0xFF00AB0Cu << QStringList { u"0C"_s, u"AB"_s, u"00"_s };
}

void TestForm1::digitRule()
{
    QFETCH(uint, packed);
    QFETCH(QStringList, fields);
    const auto pairs = PickDigits(packed);
    for (std::size_t i = 0; i < 3; ++i)
        QCOMPARE(QString::fromStdString(pairs[i]), fields[static_cast<qsizetype>(i)]);
}

void TestForm1::leftClickPicksTheColourUnderTheTip_data()
{
    QTest::addColumn<int>("stripe");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("0,0,0") << 0 << QStringList { u"00"_s, u"00"_s, u"00"_s };
    QTest::newRow("255,0,0") << 1 << QStringList { u"FF"_s, u"00"_s, u"00"_s };
    QTest::newRow("255,128,0") << 2 << QStringList { u"FF"_s, u"80"_s, u"00"_s };
    QTest::newRow("0,1,0") << 3 << QStringList { u"00"_s, u"01"_s, u"00"_s };
    QTest::newRow("255,255,255") << 4 << QStringList { u"FF"_s, u"FF"_s, u"FF"_s };
}

void TestForm1::leftClickPicksTheColourUnderTheTip()
{
    QFETCH(int, stripe);
    QFETCH(QStringList, fields);
    PickerFixture fixture;
    QScreen *screen = QGuiApplication::primaryScreen();
    Form1 &picker = fixture.open(snapshotsOf(screen, stripedSnapshot(screen, 20)));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(stripe * 20 + 10, 30));
    QCOMPARE(fixture.picked(), fields.join(QString()));
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QVERIFY(!picker.holdsSnapshot());
}

// The grid has a ratio of 2, so the device pixel is the logical position doubled and rounded down.
void TestForm1::pickIsTheDevicePixelUnderTheTip_data()
{
    QTest::addColumn<QPointF>("logical");
    QTest::addColumn<QPoint>("device");
    QTest::newRow("origin") << QPointF(0, 0) << QPoint(0, 0);
    QTest::newRow("whole point") << QPointF(3, 2) << QPoint(6, 4);
    QTest::newRow("half point right") << QPointF(3.5, 2) << QPoint(7, 4);
    QTest::newRow("half point down") << QPointF(3, 2.5) << QPoint(6, 5);
    // Doubled, this is 6.98 and 5.98, which must give 6 and 5. Rounding to the nearest would pick
    // 7 and 6, the neighbouring pixel.
    QTest::newRow("just short of the next pixel") << QPointF(3.49, 2.99) << QPoint(6, 5);
    QTest::newRow("last pixel") << QPointF(7.5, 7.5) << QPoint(15, 15);
}

void TestForm1::pickIsTheDevicePixelUnderTheTip()
{
    QFETCH(QPointF, logical);
    QFETCH(QPoint, device);
    const QImage snapshot = devicePixelGrid();

    PickerFixture fixture;
    Form1 &picker = fixture.open(snapshotsOf(nullptr, snapshot));
    picker.resize(8, 8);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    pressAt(picker, logical, Qt::LeftButton);
    QCOMPARE(fixture.picked(), gridColour(device));
}

void TestForm1::otherButtonsCloseWithoutPicking_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
    QTest::newRow("back") << Qt::BackButton;
}

void TestForm1::otherButtonsCloseWithoutPicking()
{
    QFETCH(Qt::MouseButton, button);
    PickerFixture fixture;
    QScreen *screen = QGuiApplication::primaryScreen();
    Form1 &picker = fixture.open(snapshotsOf(screen, stripedSnapshot(screen, 20)));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    pressAt(picker, QPointF(30, 30), button);
    QVERIFY(fixture.picked().isEmpty());
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.result(), int(QDialog::Rejected));
    QVERIFY(!picker.holdsSnapshot());
}

void TestForm1::escapeClosesOtherKeysDoNot()
{
    PickerFixture fixture;
    QScreen *screen = QGuiApplication::primaryScreen();
    Form1 &picker = fixture.open(snapshotsOf(screen, stripedSnapshot(screen, 20)));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    for (Qt::Key key : { Qt::Key_A, Qt::Key_F4, Qt::Key_Tab, Qt::Key_Backspace }) {
        QTest::keyClick(&picker, key);
        QVERIFY2(picker.isVisible(), qPrintable(QString::number(key)));
    }
    QVERIFY(picker.holdsSnapshot());
    QTest::keyClick(&picker, Qt::Key_Escape);
    QVERIFY(!picker.isVisible());
    QVERIFY(fixture.picked().isEmpty());
    QVERIFY(!picker.holdsSnapshot());
}

void TestForm1::nothingCopiedRefusesEveryPick()
{
    // Where nothing of the screen could be copied the black the picker shows is not the screen:
    // Enter and Space pick nothing, a left click closes without a pick, and the loupe names no
    // colour, only the notice.
    PickerFixture fixture;
    QScreen *screen = QGuiApplication::primaryScreen();
    QImage black(screen->geometry().size() * screen->devicePixelRatio(), QImage::Format_RGB32);
    black.fill(Qt::black);
    black.setDevicePixelRatio(screen->devicePixelRatio());
    const QString notice = tintwell::desktop::nothingCopiedNotice();
    Form1 &picker = fixture.open(snapshotsOf(screen, black), notice, false);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    moveTo(picker, QPointF(40, 30));
    const std::optional<QRect> loupe = picker.loupeRect();
    QVERIFY(loupe);
    QCOMPARE(picker.accessibleDescription(), notice);
    // The colour's lines of the loupe are its text background alone: no colour is named.
    const QImage shown = picker.grab().toImage();
    const qreal ratio = screen->devicePixelRatio();
    const QRect colourLines(loupe->left() + 2,
                            loupe->top() + Loupe::kPixelsAcross * Loupe::kCell + 4,
                            loupe->width() - 4, 28);
    const QColor textBackground =
            shown.pixelColor((QPointF(colourLines.topLeft()) * ratio).toPoint());
    for (int y = colourLines.top(); y < colourLines.bottom(); ++y)
        for (int x = colourLines.left(); x < colourLines.right(); ++x)
            QCOMPARE(shown.pixelColor((QPointF(x, y) * ratio).toPoint()), textBackground);
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space }) {
        QTest::keyClick(&picker, key);
        QVERIFY2(picker.isVisible(), qPrintable(QString::number(key)));
    }
    pressAt(picker, QPointF(40, 30), Qt::LeftButton);
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.result(), int(QDialog::Rejected));
    QVERIFY(fixture.picked().isEmpty());
}

void TestForm1::keysPickAndMoveByDevicePixels_data()
{
    QTest::addColumn<QList<int>>("keys"); // a key, negative with Shift
    QTest::addColumn<QPoint>("device");
    // Qt's key codes are positive, so the sign is free to carry Shift and a row stays a plain list
    // of numbers.
    const int shift = -1;
    QTest::newRow("Return where the pointer is") << QList<int> { Qt::Key_Return } << QPoint(7, 4);
    QTest::newRow("Enter") << QList<int> { Qt::Key_Enter } << QPoint(7, 4);
    QTest::newRow("Space") << QList<int> { Qt::Key_Space } << QPoint(7, 4);
    QTest::newRow("right is one device pixel")
            << QList<int> { Qt::Key_Right, Qt::Key_Return } << QPoint(8, 4);
    QTest::newRow("left and up") << QList<int> { Qt::Key_Left, Qt::Key_Up, Qt::Key_Space }
                                 << QPoint(6, 3);
    // From row 4 ten steps down lead to row 14, which is still inside the 16 rows.
    QTest::newRow("shift is ten") << QList<int> { shift * Qt::Key_Down, Qt::Key_Return }
                                  << QPoint(7, 14);
    // Column 7 less 10 stops at 0. Row 4 goes up to 3, and 3 less 10 stops at 0 as well, so a long
    // step is cut short at the edge rather than refused.
    QTest::newRow("the edge stops")
            << QList<int> { shift * Qt::Key_Left, Qt::Key_Up, shift * Qt::Key_Up, Qt::Key_Return }
            << QPoint(0, 0);
    // Column 7 plus 10 stops at 15 and two more steps right change nothing; row 4 plus 10 is 14,
    // and one more step reaches 15.
    QTest::newRow("to the last pixel")
            << QList<int> { shift * Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                            shift * Qt::Key_Down,  Qt::Key_Down,  Qt::Key_Return }
            << QPoint(15, 15);
}

void TestForm1::keysPickAndMoveByDevicePixels()
{
    QFETCH(QList<int>, keys);
    QFETCH(QPoint, device);
    PickerFixture fixture;
    Form1 &picker = fixture.open(snapshotsOf(nullptr, devicePixelGrid()));
    picker.resize(8, 8);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    moveTo(picker, QPointF(3.5, 2));
    QVERIFY(picker.aim() == (tintwell::desktop::DevicePixel { 0, 7, 4 }));
    for (int key : keys) {
        QTest::keyClick(&picker, static_cast<Qt::Key>(std::abs(key)),
                        key < 0 ? Qt::ShiftModifier : Qt::NoModifier);
        if (std::abs(key) != Qt::Key_Return && std::abs(key) != Qt::Key_Enter
            && std::abs(key) != Qt::Key_Space)
            QVERIFY(fixture.picked().isEmpty());
    }
    QCOMPARE(fixture.picked(), gridColour(device));
    QCOMPARE(picker.result(), int(QDialog::Accepted));
}

void TestForm1::theColourUnderTheTipIsToldAsItMoves()
{
    PickerFixture fixture;
    Form1 &picker = fixture.open(snapshotsOf(nullptr, devicePixelGrid()));
    picker.resize(8, 8);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // The events that carry it to a screen reader need a real accessibility bus: the desktop
    // test listens there.
    moveTo(picker, QPointF(3.5, 2)); // device pixel (7, 4): red 7, green 4, blue 7
    QTest::keyClick(&picker, Qt::Key_Right);
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(&picker);
    QCOMPARE(node->text(QAccessible::Name), u"Screen colour picker"_s);
    // The step right leads from (7, 4) to (8, 4), so the text must follow a move by key as well as
    // one by mouse.
    QCOMPARE(node->text(QAccessible::Value), u"#080407, red 8, green 4, blue 7"_s);
    QCOMPARE(node->text(QAccessible::Description), u"#080407, red 8, green 4, blue 7"_s);
    QVERIFY(node->valueInterface());
    // The number has red in its highest byte, 8 * 65536 + 4 * 256 + 7, the other way round from
    // the packed value PickDigits takes.
    QCOMPARE(node->valueInterface()->currentValue().toInt(), 0x080407);
}

void TestForm1::aKeyHeldFromTheOpeningPicksNothing()
{
    PickerFixture fixture;
    Form1 &picker = fixture.open(snapshotsOf(nullptr, devicePixelGrid()));
    picker.resize(8, 8);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    moveTo(picker, QPointF(3.5, 2));
    // Space or Enter on the pipette opened it and is still down: its repeats come here.
    for (Qt::Key key : { Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter }) {
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&picker, &repeat);
    }
    QVERIFY(picker.isVisible());
    QVERIFY(fixture.picked().isEmpty());
    QTest::keyClick(&picker, Qt::Key_Space);
    QCOMPARE(fixture.picked(), gridColour(QPoint(7, 4)));
}

namespace {

/// A picker over two screens: one of 16 x 16 pixels at scale 1, and right of it one of 16 x 16
/// device pixels at scale 2; every pixel has its own colour: red = x, green = y, blue = the
/// screen.
struct TwoScreenPicker : PickerFixture
{
    // The screens lie side by side in logical coordinates: the first is 16 wide at scale 1, so the
    // second starts at x 16 and, with 16 device pixels at scale 2, is 8 wide. Both images come
    // without a QScreen, so both windows are sized by hand before they are shown.
    TwoScreenPicker()
    {
        tintwell::desktop::ScreenSnapshots snapshots;
        snapshots.push_back(tintwell::desktop::snapshotFromImage(nullptr, screenImage(0, 1.0)));
        snapshots.push_back(
                tintwell::desktop::snapshotFromImage(nullptr, screenImage(1, 2.0), QPoint(16, 0)));
        open(std::move(snapshots));
        picker->resize(16, 16);
        // The picker itself is the window of screen 0; the second screen has a window of its own,
        // reached by its index.
        picker->screenWindow(1)->resize(8, 8);
        picker->show();
    }

    static QImage screenImage(int screen, qreal ratio)
    {
        QImage image(16, 16, QImage::Format_RGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                image.setPixel(x, y, qRgb(x, y, screen));
        image.setDevicePixelRatio(ratio);
        return image;
    }
};

} // namespace

void TestForm1::twoScreensOfDifferentScale()
{
    {
        // The last column of the first screen, a step right: the first column of the second,
        // at the first of the two device rows of the logical row.
        TwoScreenPicker two;
        QVERIFY(QTest::qWaitForWindowExposed(two.picker->screenWindow(1)));
        moveTo(*two.picker, QPointF(15.5, 3.2));
        QVERIFY(two.picker->aim() == (tintwell::desktop::DevicePixel { 0, 15, 3 }));
        QTest::keyClick(two.picker.get(), Qt::Key_Right);
        QVERIFY(two.picker->aim() == (tintwell::desktop::DevicePixel { 1, 0, 6 }));
        QTest::keyClick(two.picker.get(), Qt::Key_Return);
        QCOMPARE(two.picked(), u"000601"_s);
    }
    {
        // The pointer on the second screen's window; back across the seam with the keys.
        TwoScreenPicker two;
        QVERIFY(QTest::qWaitForWindowExposed(two.picker->screenWindow(1)));
        moveTo(*two.picker->screenWindow(1), QPointF(3.5, 1));
        QVERIFY(two.picker->aim() == (tintwell::desktop::DevicePixel { 1, 7, 2 }));
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(two.picker.get(), Qt::Key_Left);
        QVERIFY(two.picker->aim() == (tintwell::desktop::DevicePixel { 0, 15, 1 }));
        QTest::keyClick(two.picker.get(), Qt::Key_Space);
        QCOMPARE(two.picked(), u"0F0100"_s);
    }
    {
        // A click on the second screen picks its device pixel, not a logical one.
        TwoScreenPicker two;
        QVERIFY(QTest::qWaitForWindowExposed(two.picker->screenWindow(1)));
        pressAt(*two.picker->screenWindow(1), QPointF(3.5, 1), Qt::LeftButton);
        QCOMPARE(two.picked(), u"070201"_s);
        QVERIFY(!two.picker->screenWindow(1)->isVisible());
    }
}

void TestForm1::loupeMagnifiesTheSnapshotAndLTogglesIt()
{
    PickerFixture fixture;
    // The clip settings are filled in before open(), which passes them to the picker.
    fixture.options.clip.ClipScale = "dec";
    fixture.options.clip.ClipFormat = { "rgb(", ", ", ", ", ")" };
    QScreen *screen = QGuiApplication::primaryScreen();
    QImage snapshot = stripedSnapshot(screen, 20);
    Form1 &picker = fixture.open(snapshotsOf(screen, snapshot));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // On the orange stripe, its left neighbour red.
    moveTo(picker, QPointF(40, 30));
    const std::optional<QRect> loupe = picker.loupeRect();
    QVERIFY(loupe);
    // The loupe must keep clear of the pointer, or it would hide the pixel being aimed at.
    QVERIFY(!loupe->contains(QPoint(40, 30)));

    const qreal ratio = screen->devicePixelRatio();
    // Grabs the picker anew on each call, so the checks see what is painted now. The grab is in
    // device pixels, hence the multiplication by the ratio.
    const auto shownAt = [&picker, ratio](QPoint logical) {
        const QImage shown = picker.grab().toImage();
        return shown.pixelColor((QPointF(logical) * ratio).toPoint());
    };
    // The magnified pixels: centre cell orange, the cells left of it red, once the pixels to
    // the left are red (at a ratio of 2 the stripe's edge is 80 device pixels left of centre).
    constexpr int half = Loupe::kPixelsAcross / 2;
    // The 1 steps over the loupe's frame, half counts the cells before the centre one, and the
    // last half cell leads to that cell's middle, away from its edges.
    const QPoint centreCell = loupe->topLeft()
            + QPoint(1 + half * Loupe::kCell + Loupe::kCell / 2,
                     1 + half * Loupe::kCell + Loupe::kCell / 2);
    QCOMPARE(shownAt(centreCell), stripes[2]);
    // Moves three device pixels into the orange stripe at whatever ratio. At a ratio of 1 the
    // centre is then column 43: four cells left is column 39, still red, and two cells left is
    // column 41, already orange.
    moveTo(picker, QPointF(40 + 3.0 / ratio, 30));
    // The loupe moves with the pointer, so the centre is shifted by as much as its corner has
    // moved.
    const QPoint newCentre = picker.loupeRect()->topLeft() - loupe->topLeft() + centreCell;
    QCOMPARE(shownAt(newCentre - QPoint(4 * Loupe::kCell, 0)), stripes[1]);
    QCOMPARE(shownAt(newCentre - QPoint(2 * Loupe::kCell, 0)), stripes[2]);
    QCOMPARE(Loupe::clipText(snapshot.pixel(QPoint(40, 30) * ratio), fixture.options.clip),
             std::string("rgb(255, 128, 0)"));

    // L hides it, and the snapshot shows where it was; L again brings it back.
    const QRect last = *picker.loupeRect();
    QTest::keyClick(&picker, Qt::Key_L);
    QVERIFY(!fixture.options.showLoupe);
    QVERIFY(!picker.loupeRect());
    // The loupe's area has to be repainted when it is hidden; a leftover of it would differ from
    // the snapshot at its centre.
    QCOMPARE(shownAt(last.center()),
             snapshot.pixelColor((QPointF(last.center()) * ratio).toPoint()));
    QTest::keyClick(&picker, Qt::Key_L);
    QVERIFY(fixture.options.showLoupe);
    // It returns to the same place without another mouse move.
    QVERIFY(picker.loupeRect() == last);
    QVERIFY(picker.isVisible());
}

void TestForm1::loupeTextFollowsTheClipFormat_data()
{
    // The format as the bytes of twl.dat.
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QByteArrayList>("format");
    QTest::addColumn<bool>("lowerCase");
    QTest::addColumn<QString>("text");
    QTest::newRow("hex, no format")
            << u"hex"_s << QByteArrayList { {}, {}, {}, {} } << false << u"FF8001"_s;
    QTest::newRow("decimal") << u"dec"_s << QByteArrayList { "(", ",", ",", ")" } << false
                             << u"(255,128,1)"_s;
    QTest::newRow("hex with prefix")
            << u"HEX"_s << QByteArrayList { "#", {}, {}, {} } << false << u"#FF8001"_s;
    // A file written on Windows: its B0 is the degree sign that "&Clip" copies.
    QTest::newRow("Windows degree separators")
            << u"dec"_s << QByteArrayList { {}, "\xB0", "\xB0", "\xB0" } << false
            << u"255\u00B0128\u00B01\u00B0"_s;
    // Lower case reaches the channels' digits only, never the letters of the format.
    QTest::newRow("lower-case hex") << u"hex"_s << QByteArrayList { "ABC ", "-", "-", " DEF" }
                                    << true << u"ABC ff-80-01 DEF"_s;
    QTest::newRow("lower case, decimal")
            << u"dec"_s << QByteArrayList { "A", "B", "C", "D" } << true << u"A255B128C1D"_s;
}

void TestForm1::loupeTextFollowsTheClipFormat()
{
    QFETCH(QString, scale);
    QFETCH(QByteArrayList, format);
    QFETCH(bool, lowerCase);
    QFETCH(QString, text);
    tintwell::clip::ClipSettings clip;
    clip.ClipScale = scale.toStdString();
    for (int i = 0; i < 4; ++i)
        clip.ClipFormat[static_cast<std::size_t>(i)] = format[i].toStdString();
    QCOMPARE(QString::fromStdString(Loupe::clipText(qRgb(255, 128, 1), clip,
                                                    lowerCase ? tintwell::core::HexCase::Lower
                                                              : tintwell::core::HexCase::Upper)),
             text);
}

void TestForm1::coversTheScreenBorderlessAndTopmost()
{
    PickerFixture fixture;
    QScreen *screen = QGuiApplication::primaryScreen();
    Form1 &picker = fixture.open(snapshotsOf(screen, stripedSnapshot(screen, 20)));
    // Topmost is -1 and normal is 0 throughout these tests. It is set before show() so that the
    // window comes up with its flags in place.
    picker.setOnTop(-1);
    QCOMPARE(picker.OnTop(), std::int16_t(-1));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QCOMPARE(picker.geometry(), screen->geometry());
    // The frame geometry equals the geometry only when the window system adds no border or title
    // bar.
    QCOMPARE(picker.frameGeometry(), screen->geometry());
    QVERIFY(picker.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(picker.windowFlags() & Qt::WindowStaysOnTopHint);
    // A tool window stays out of the taskbar.
    QCOMPARE(picker.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QCOMPARE(picker.cursor().shape(), Qt::BitmapCursor);

    // What the picker shows is the snapshot, pixel for pixel.
    const QImage shown = picker.grab().toImage();
    QCOMPARE(shown.pixelColor(QPoint(10, 10) * shown.devicePixelRatio()), stripes[0]);
    QCOMPARE(shown.pixelColor(QPoint(50, 10) * shown.devicePixelRatio()), stripes[2]);
    // This stripe is 0,1,0, one step away from black, so even a slight change of colour on the way
    // to the screen would fail here.
    QCOMPARE(shown.pixelColor(QPoint(70, 10) * shown.devicePixelRatio()), stripes[3]);
}

void TestForm1::snapshotShowsTheScreenAtTheClick()
{
    // The main window is on the snapshot as it was at the click.
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1.0)
        QSKIP("the offscreen platform composes its screen grab without the scale factor; the "
              "desktop tests cover this case at a ratio of 2");
    ModalHost host;
    PickerOptions options;
    host.window.setAutoFillBackground(true);
    QPalette palette = host.window.palette();
    palette.setColor(QPalette::Window, QColor(255, 128, 0));
    host.window.setPalette(palette);
    host.window.setGeometry(100, 100, 120, 80);
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));

    whenModalOpens([](QWidget &picker) {
        QCOMPARE(picker.objectName(), QStringLiteral("Form1"));
        QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(160, 140));
    });
    const tintwell::ui::PickerOutcome outcome =
            tintwell::ui::showScreenPicker(host.owner(), options.clip, options.showLoupe);
    QCOMPARE(outcome.kind, tintwell::ui::PickerOutcome::Picked);
    QCOMPARE(colourText(outcome.colour), u"FF8000"_s);
}

namespace {

/// Columns of device pixels in turn red and blue, so each magnified cell shows as a run.
QImage columnSnapshot(QScreen *screen)
{
    const qreal ratio = screen->devicePixelRatio();
    QImage image(screen->geometry().size() * ratio, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x) {
        const QRgb colour = x % 2 == 0 ? qRgb(200, 0, 0) : qRgb(0, 0, 200);
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(x, y, colour);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

/// The widths, in the grab's device pixels, of the loupe's magnified cells: the runs of red and
/// of blue along a row near the top of the magnified pixels, the two cut by the edges left out.
QSet<int> cellWidths(QWidget &picker, QRect loupe)
{
    const QImage shown = picker.grab().toImage();
    const qreal ratio = picker.devicePixelRatioF();
    const int row = qRound((loupe.top() + 2) * ratio);
    const int end = qRound((loupe.left() + 1 + 120) * ratio);
    QList<int> runs;
    QColor last;
    for (int x = qRound((loupe.left() + 1) * ratio); x < end; ++x) {
        const QColor colour = shown.pixelColor(x, row);
        const bool cell = colour == QColor(200, 0, 0) || colour == QColor(0, 0, 200);
        if (cell && colour == last)
            ++runs.last();
        else if (cell)
            runs.append(1);
        last = colour;
    }
    return QSet<int>(runs.begin() + 1, runs.end() - 1);
}

/// A wheel turned over the picker by `delta` eighths of a degree; whether the picker took it.
bool turnWheel(QWidget &picker, QPoint at, int delta)
{
    QWheelEvent wheel(at, picker.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    wheel.setAccepted(false);
    QApplication::sendEvent(&picker, &wheel);
    return wheel.isAccepted();
}

} // namespace

void TestForm1::loupeZoomsWithTheWheelAndKeys()
{
    // Each step shows cells of its size in a loupe of the same size, the grid a device pixel
    // wide between them; the ends hold. The wheel is the picker's alone.
    PickerFixture fixture;
    QScreen *screen = QGuiApplication::primaryScreen();
    Form1 &picker = fixture.open(snapshotsOf(screen, columnSnapshot(screen)));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    moveTo(picker, QPointF(200, 150));
    const std::optional<QRect> loupe = picker.loupeRect();
    QVERIFY(loupe);
    const int ratio = qRound(picker.devicePixelRatioF());
    const auto expectCell = [&](int cell) {
        QCOMPARE(picker.loupeZoom(), cell);
        QCOMPARE(picker.loupeRect(), loupe);
        // Each cell is as wide as the zoom, less the grid line between two.
        QCOMPARE(cellWidths(picker, *loupe), QSet<int> { cell * ratio - 1 });
    };
    expectCell(8);
    QTest::keyClick(&picker, Qt::Key_Plus);
    expectCell(12);
    QTest::keyClick(&picker, Qt::Key_Plus, Qt::KeypadModifier);
    expectCell(16);
    QTest::keyClick(&picker, Qt::Key_Equal);
    expectCell(24);
    QTest::keyClick(&picker, Qt::Key_Plus);
    expectCell(24);
    QVERIFY(turnWheel(picker, QPoint(200, 150), -120));
    expectCell(16);
    // A fine wheel's half notch does nothing until the other half comes.
    QVERIFY(turnWheel(picker, QPoint(200, 150), -60));
    expectCell(16);
    QVERIFY(turnWheel(picker, QPoint(200, 150), -60));
    expectCell(12);
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(&picker, Qt::Key_Minus, Qt::KeypadModifier);
    expectCell(6);
    QTest::keyClick(&picker, Qt::Key_Minus);
    expectCell(4);
    QTest::keyClick(&picker, Qt::Key_Minus);
    expectCell(4);
    QVERIFY(turnWheel(picker, QPoint(200, 150), 120));
    expectCell(6);
    QVERIFY(picker.isVisible());
    QVERIFY(fixture.picked().isEmpty());
}

void TestForm1::topmostRestoredHoweverItCloses_data()
{
    QTest::addColumn<int>("closeBy"); // 0 left click, 1 right click, 2 Escape
    QTest::addColumn<bool>("wasTopmost");
    for (bool topmost : { true, false }) {
        const char *state = topmost ? "topmost" : "normal";
        QTest::addRow("%s, left click", state) << 0 << topmost;
        QTest::addRow("%s, right click", state) << 1 << topmost;
        QTest::addRow("%s, Escape", state) << 2 << topmost;
    }
}

void TestForm1::topmostRestoredHoweverItCloses()
{
    QFETCH(int, closeBy);
    QFETCH(bool, wasTopmost);
    ModalHost host;
    PickerOptions options;
    host.onTop = wasTopmost ? -1 : 0;
    host.WasOnTop = wasTopmost ? 0 : -1; // stale from an earlier opening
    const tintwell::ui::ModalOwner owner = host.owner();
    for (int round = 0; round < 2; ++round) {
        std::int16_t whileOpen = 1, pickerOnTop = 0;
        whenModalOpens([&](QWidget &picker) {
            whileOpen = host.onTop;
            pickerOnTop = static_cast<Form1 &>(picker).OnTop();
            if (closeBy == 2)
                QTest::keyClick(&picker, Qt::Key_Escape);
            else
                QTest::mouseClick(&picker, closeBy == 0 ? Qt::LeftButton : Qt::RightButton, {},
                                  QPoint(5, 5));
        });
        const tintwell::ui::PickerOutcome outcome =
                tintwell::ui::showScreenPicker(owner, options.clip, options.showLoupe);
        QCOMPARE(outcome.kind,
                 closeBy == 0 ? tintwell::ui::PickerOutcome::Picked
                              : tintwell::ui::PickerOutcome::Cancelled);
        QCOMPARE(whileOpen, std::int16_t(0));
        QCOMPARE(pickerOnTop, std::int16_t(-1));
        QCOMPARE(host.onTop, std::int16_t(wasTopmost ? -1 : 0));
        QCOMPARE(host.WasOnTop, std::int16_t(wasTopmost ? -1 : 0));
    }
    QCOMPARE(host.onTopCalls,
             wasTopmost ? (std::vector<std::int16_t> { 0, -1, 0, -1 })
                        : std::vector<std::int16_t> {});
}

void TestForm1::pipetteCursor()
{
    const PickerCursor &pipette = PickerCursor::pipette();
    const QImage &image = pipette.image();
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(pipette.hotSpot(), QPoint(0, 0));
    // The tip sits on the hot spot; the far corner is see-through.
    QCOMPARE(image.pixel(0, 0), qRgba(0, 0, 0, 255));
    // Top right and bottom left are clear, as the pipette runs along the diagonal from its tip.
    QCOMPARE(qAlpha(image.pixel(31, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(0, 31)), 0);
    // Outlined in black, filled with white (and a grey bulb): nothing else of the palette.
    int white = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            // qRgb() has full alpha, so a half transparent pixel fails here too: a pixel is either
            // clear or wholly opaque.
            QVERIFY(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)
                    || pixel == qRgb(128, 128, 128));
            white += pixel == qRgb(255, 255, 255);
        }
    }
    // A lower bound and not an exact count: it only makes sure that the outline is filled.
    QVERIFY(white > 40);
}

// A null image stands for a cursor that could not be read. Both forms of cursor() must give the
// cross, the plain one and the one given 2.0.
void TestForm1::unreadableCursorFallsBackToACross()
{
    const PickerCursor cursor(QImage(), QPoint(0, 0));
    QCOMPARE(cursor.cursor().shape(), Qt::CrossCursor);
    QCOMPARE(cursor.cursor(2.0).shape(), Qt::CrossCursor);
}

// Creates the QApplication that widgets need and runs the slots. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
