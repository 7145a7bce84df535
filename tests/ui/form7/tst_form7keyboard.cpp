// The main window without a mouse: Tab reaches the slot indicator, both palettes and the
// pipette; their keys do what the mouse does; the cell cursor shows only while a palette has
// the focus; and what the accessibility tree says of every colour control follows the colours.

#include "tests/ui/form7/form7fixture.h"

#include "ui/form1.h"
#include "ui/picturebox.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include <functional>

using tintwell::ui::Form7;
using tintwell::ui::PictureBox;
using tintwell::ui::test::Form7Fixture;
using tintwell::ui::test::kTwoSlots;
using namespace Qt::StringLiterals;

namespace {

// Drives a real Form7 by key presses and checks the outcome in four places: the decimal fields,
// the editor's current slot, the accessibility nodes and the pixels of a palette. A test usually
// opens its own fixture, moves the focus with tabTo, sends a string of keys with press and then
// compares. Both helpers act on whichever widget has the focus, so the order of calls matters. A
// key that opens the picker does not return until the picker closes, so whenModalOpens has to be
// set up before that key is sent.
QStringList decimalTexts(const Form7Fixture &fixture)
{
    return { fixture.control<QLineEdit>("Text1")->text(),
             fixture.control<QLineEdit>("Text2")->text(),
             fixture.control<QLineEdit>("Text3")->text() };
}

/// Tabs from the red slider until `name` has the focus, as a user would.
void tabTo(Form7Fixture &fixture, const char *name)
{
    QWidget *target = fixture.control(name);
    // Starts from the present focus, so a test can call it again halfway through. The limit of 40
    // ends the loop when the target is not in the tab order, and the comparison below then reports
    // it.
    for (int presses = 0; presses < 40 && QApplication::focusWidget() != target; ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), target);
}

// Sends one key for each character, and the modifiers go with every one of them. A test that wants
// Shift on the last key alone has to make two calls.
void press(const char *keys, Qt::KeyboardModifiers modifiers = {})
{
    for (const char *key = keys; *key; ++key) {
        const Qt::Key code = *key == '>' ? Qt::Key_Right
                : *key == '<'            ? Qt::Key_Left
                : *key == 'v'            ? Qt::Key_Down
                : *key == '^'            ? Qt::Key_Up
                : *key == 'H'            ? Qt::Key_Home
                : *key == 'E'            ? Qt::Key_End
                : *key == ' '            ? Qt::Key_Space
                : *key == 'R'            ? Qt::Key_Return
                : *key == 'M'            ? Qt::Key_Menu
                                         : Qt::Key_unknown;
        // The focus widget is looked up anew for each key, so if a key moves the focus, the rest
        // of the string follows it.
        QTest::keyClick(QApplication::focusWidget(), code, modifiers);
    }
}

/// Runs `action` on the modal window once it is open (the key that opens it waits for it).
void whenModalOpens(std::function<void(QWidget &)> action, int triesLeft = 200)
{
    // The modal window runs its own event loop inside the key press, and this timer fires within
    // that loop. It looks every 10 ms, 201 times at most, about two seconds, and then gives up
    // without a failure, so the caller has to check that its action ran.
    QTimer::singleShot(10, qApp, [action = std::move(action), triesLeft] {
        if (QWidget *modal = QApplication::activeModalWidget())
            action(*modal);
        else if (triesLeft > 0)
            whenModalOpens(action, triesLeft - 1);
    });
}

// One fixed pixel format, so that images from the screen and from the palette's own drawing can be
// compared as a whole and pixel by pixel.
QImage grabbed(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Qt keeps ownership of the interface; the tests must not delete it.
QAccessibleInterface *accessible(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

// Every test has its own window and temporary folder, so cursor positions and slots do not carry
// over between tests or rows.
class TestForm7Keyboard : public QObject
{
    Q_OBJECT

private slots:
    void theWindowStillOpensOnTheRedSlider()
    {
        // No settings file is written here, so the window opens on its defaults.
        Form7Fixture fixture;
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        QCOMPARE(QApplication::focusWidget(), fixture.control("HScroll1"));
        // Shift+Tab from there reaches the indicator beside it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), fixture.control("Picture6"));
    }

    // The key and its modifiers are kept as plain integers and cast back when sent. Ctrl+P is
    // tried from three kinds of control, while Space and Enter are tried on the pipette itself.
    void thePickerOpensFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl+P in a field")
                << u"Text4"_s << int(Qt::Key_P) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+P on a slider")
                << u"HScroll2"_s << int(Qt::Key_P) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+P on a palette")
                << u"Picture3"_s << int(Qt::Key_P) << int(Qt::ControlModifier);
        QTest::newRow("Space on the pipette") << u"Image1"_s << int(Qt::Key_Space) << 0;
        QTest::newRow("Enter on the pipette") << u"Image1"_s << int(Qt::Key_Return) << 0;
    }

    void thePickerOpensFromTheKeyboard()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Form7Fixture fixture;
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        tabTo(fixture, focus.toLatin1().constData());
        // Kept to show that Ctrl+P typed in the field changes nothing in it, and that leaving the
        // picker with Escape picks no colour.
        const QString fieldBefore = fixture.control<QLineEdit>("Text4")->text();
        bool opened = false;
        // The lambda writes to a local by reference, which works because the key press below
        // blocks while the picker is open. Escape is sent to whatever modal window appeared, so a
        // wrong one does not hang the test.
        whenModalOpens([&](QWidget &modal) {
            opened = qobject_cast<tintwell::ui::Form1 *>(&modal) != nullptr;
            QTest::keyClick(&modal, Qt::Key_Escape);
        });
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key),
                        Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(opened);
        // Escape closed the picker alone, and the keyboard goes on from the pipette (the
        // window's focus, which it has again once it is active).
        QTRY_COMPARE(fixture.form->focusWidget(), fixture.control("Image1"));
        QVERIFY(fixture.form->isVisible());
        QCOMPARE(fixture.control<QLineEdit>("Text4")->text(), fieldBefore);
    }

    // Each row gives the keys, the colour and slot expected after them, and the description of the
    // cell under the cursor. The cursor counts from 0 but the description from 1. In the keys,
    // Space and R pick the cell, and M is the menu key.
    void paletteKeys_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("description");
        // Rows that expect one of these two lists pick nothing: the fields show what the settings
        // file put in the slot.
        const QStringList background { u"16"_s, u"32"_s, u"48"_s };
        const QStringList foreground { u"192"_s, u"176"_s, u"160"_s };
        // Eight steps right and two down from the first cell give column 8 and row 2, described as
        // column 9 and row 3.
        QTest::newRow("common, row 2 column 8 by Enter")
                << u"Picture2"_s << u">>>>>>>>vvR"_s << QStringList { u"102"_s, u"51"_s, u"102"_s }
                << 0 << u"Row 3, column 9: #663366, red 102, green 51, blue 102"_s;
        QTest::newRow("common, Space takes the first cell")
                << u"Picture2"_s << u" "_s << QStringList { u"0"_s, u"0"_s, u"0"_s } << 0
                << u"Row 1, column 1: #000000, red 0, green 0, blue 0"_s;
        // End goes to the last of 36 columns. Eight presses of Down are more than the six rows
        // allow, so the cursor stops at row 6 instead of wrapping.
        QTest::newRow("common, End and the bottom edge")
                << u"Picture2"_s << u"Evvvvvvvv "_s << QStringList { u"255"_s, u"255"_s, u"255"_s }
                << 0 << u"Row 6, column 36: #FFFFFF, red 255, green 255, blue 255"_s;
        // Home returns to the first column but stays on the row. Moving alone picks nothing, so
        // the fields keep the background colour.
        QTest::newRow("common, Home after moving")
                << u"Picture2"_s << u">>>>vH"_s << background << 0
                << u"Row 2, column 1: #330000, red 51, green 0, blue 0"_s;
        // The switch leaves the cursor on the first cell and does not pick its black; the fields
        // show the foreground colour instead.
        QTest::newRow("common, the menu key switches")
                << u"Picture2"_s << u"M"_s << foreground << 1
                << u"Row 1, column 1: #000000, red 0, green 0, blue 0"_s;
        // Three steps right reach index 3, which the settings file fills through 003=12AB34: 18,
        // 171, 52.
        QTest::newRow("user, cell 4 by Space")
                << u"Picture3"_s << u">>> "_s << QStringList { u"18"_s, u"171"_s, u"52"_s } << 0
                << u"Row 1, column 4: #12AB34, red 18, green 171, blue 52"_s;
        // Up and Down have no effect in the user palette, so one step right leaves the cursor in
        // column 2. That cell is not in the settings file and is white.
        QTest::newRow("user, down stays on the row")
                << u"Picture3"_s << u">v^v"_s << background << 0
                << u"Row 1, column 2: #FFFFFF, red 255, green 255, blue 255"_s;
    }

    void paletteKeys()
    {
        QFETCH(QString, palette);
        QFETCH(QString, keys);
        QFETCH(QStringList, fields);
        QFETCH(int, slot);
        QFETCH(QString, description);
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        tabTo(fixture, palette.toLatin1().constData());
        press(keys.toLatin1().constData());
        QCOMPARE(decimalTexts(fixture), fields);
        QCOMPARE(int(fixture.form->editor().CurrentSlot()), slot);
        QWidget *surface = fixture.control(palette.toLatin1().constData());
        // The description follows the cursor and not the picked colour, which is why it is
        // compared apart from the fields.
        QCOMPARE(accessible(surface)->text(QAccessible::Description), description);
    }

    void shiftF10SwitchesLikeARightClick()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        tabTo(fixture, "Picture3");
        // The window starts in slot 0, so slot 1 proves the switch. A plain F10 that switched as
        // well would bring it back to 0.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(int(fixture.form->editor().CurrentSlot()), 1);
        // F10 alone, like a plain letter, does nothing here.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QCOMPARE(int(fixture.form->editor().CurrentSlot()), 1);
    }

    void shiftEnterStoresIntoTheUserCell()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        tabTo(fixture, "Picture3");
        press(">>>>>");
        // A separate call, so that Shift goes with Enter and not with the five arrow keys before
        // it.
        press("R", Qt::ShiftModifier);
        // Five steps from index 0 lead to index 5, which now holds the background colour 16, 32,
        // 48.
        const auto &cell = fixture.form->palettes().UserColors()[5];
        QCOMPARE(QColor(cell[0], cell[1], cell[2]), QColor(16, 32, 48));
        // Shift+Enter on the common palette stores nothing and picks nothing.
        tabTo(fixture, "Picture2");
        press("R", Qt::ShiftModifier);
        QCOMPARE(decimalTexts(fixture), (QStringList { u"16"_s, u"32"_s, u"48"_s }));
        // Taken back from the other slot: the stored colour comes into the foreground.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
        tabTo(fixture, "Picture3");
        // No arrow keys are needed: the palette kept its cursor on cell 5 while the focus was
        // elsewhere.
        press(" ");
        QCOMPARE(decimalTexts(fixture), (QStringList { u"16"_s, u"32"_s, u"48"_s }));
        QCOMPARE(int(fixture.form->editor().CurrentSlot()), 1);
    }

    void theCellCursorShowsOnlyWithTheFocus()
    {
        Form7Fixture fixture;
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        auto *common = fixture.control<PictureBox>("Picture2");
        // The palette as drawn without a cursor, the reference for all later comparisons. The grab
        // has to match it exactly both before the focus comes and after it has gone.
        const QImage drawn = common->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(grabbed(common), drawn);

        tabTo(fixture, "Picture2");
        press(">>vv"); // row 2, column 2: red 102, green 0, blue 51, a dark cell
        const QImage focused = grabbed(common);
        // Cells repeat every 9 pixels across and 13 down. Column 2, row 2 starts at 18, 26, and
        // the rectangle is one pixel wider and higher than the step, so it takes in the grid lines
        // on both sides.
        const QRect cell(9 * 2, 13 * 2, 10, 14);
        int changed = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                if (focused.pixel(x, y) == drawn.pixel(x, y))
                    continue;
                ++changed;
                // A changed pixel has to lie within the focused cell and be white, so the outline
                // may not spill over to its neighbours.
                QVERIFY2(cell.contains(x, y), qPrintable(u"%1,%2"_s.arg(x).arg(y)));
                QCOMPARE(QColor(focused.pixel(x, y)), QColor(Qt::white));
            }
        }
        // Without this the loop would also pass if no cursor were drawn at all.
        QVERIFY(changed > 0);
        // The grid lines stay as drawn, and so does the middle of the cell.
        QCOMPARE(focused.pixel(9 * 2, 13 * 2 + 6), drawn.pixel(9 * 2, 13 * 2 + 6));
        // The first point, 18, 32, is on the cell's left grid line; this one, 22, 32, is in its
        // middle, where the colour has to stay visible.
        QCOMPARE(focused.pixel(9 * 2 + 4, 13 * 2 + 6), drawn.pixel(9 * 2 + 4, 13 * 2 + 6));

        // On a light cell the outline is black.
        press("EvvvR");
        QCOMPARE(QColor(grabbed(common).pixel(9 * 35 + 1, 13 * 5 + 1)), QColor(Qt::black));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(grabbed(common), drawn);
    }

    void theIndicatorIsAToggle()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        QWidget *indicator = fixture.control("Picture6");
        // One interface is kept for the whole test and asked again after each switch, so its
        // answers have to follow the window's state.
        QAccessibleInterface *node = accessible(indicator);
        QCOMPARE(node->text(QAccessible::Name), u"Current slot: background"_s);
        QVERIFY(node->state().checkable);
        // Unchecked stands for slot 0, the background, and checked for slot 1, the foreground.
        QVERIFY(!node->state().checked);

        tabTo(fixture, "Picture6");
        QTest::keyClick(indicator, Qt::Key_Space);
        QCOMPARE(int(fixture.form->editor().CurrentSlot()), 1);
        QCOMPARE(node->text(QAccessible::Name), u"Current slot: foreground"_s);
        QVERIFY(node->state().checked);
        QCOMPARE(decimalTexts(fixture), (QStringList { u"192"_s, u"176"_s, u"160"_s }));

        // The toggle action does what a click does.
        QAccessibleActionInterface *actions = node->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        // The action goes through the accessibility interface without key or mouse, and the slot
        // has to be back at 0 as soon as it returns.
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(int(fixture.form->editor().CurrentSlot()), 0);
        QVERIFY(!node->state().checked);
    }

    void swatchesSayTheirColours()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        // Asks the control for its description anew on each call, so it can be used before and
        // after the colour changes.
        const auto description = [&](const char *name) {
            return accessible(fixture.control(name))->text(QAccessible::Description);
        };
        // The swatches go on with their names and the contrast of the two (tested with the
        // contrast).
        QVERIFY(description("Picture1").startsWith(u"#102030, red 16, green 32, blue 48, "_s));
        QVERIFY(description("Picture4").startsWith(u"#C0B0A0, red 192, green 176, blue 160, "_s));
        QCOMPARE(description("Picture7"), u"#102030, red 16, green 32, blue 48"_s);
        auto *red = fixture.control<QLineEdit>("Text1");
        // Focus by Tab selects the old text, so the typed 255 replaces 16 and does not extend it.
        red->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(red, u"255"_s);
        // Typing changes the current slot, the background, so both its swatch and the current
        // colour have to say FF for red while green and blue stay.
        QVERIFY(description("Picture1").startsWith(u"#FF2030, red 255, green 32, blue 48, "_s));
        QCOMPARE(description("Picture7"), u"#FF2030, red 255, green 32, blue 48"_s);
        // The tooltips stay as they are.
        QCOMPARE(fixture.control("Picture7")->toolTip(), u"CurrentColor"_s);
        QCOMPARE(fixture.control("Image1")->toolTip(), u"ColorPicker"_s);
        // The shortcut is told in the pipette's description, since its tooltip does not mention
        // it.
        QVERIFY(description("Image1").contains(u"Ctrl+P"_s));
    }
};

// Creates the QApplication that focus, grabbing and accessibility need, then runs the slots of the
// class.
QTEST_MAIN(TestForm7Keyboard)
#include "tst_form7keyboard.moc"
