// Colours coming into the main window: Ctrl+V and the fields' own Paste of a whole colour, the
// paste of what is no colour, and drops of colour text or application/x-color on the swatches.

#include "tests/ui/form7/form7fixture.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QToolTip>

using tintwell::ui::test::Form7Fixture;
using tintwell::ui::test::kTwoSlots;
using namespace Qt::StringLiterals;

namespace {

// Feeds colours to a real Form7 through the clipboard and through synthetic drag events, then
// reads back what the window made of them. Every test opens its own fixture on the kTwoSlots
// settings, so it starts in slot 0 with 102030, and skips when the window does not become active.
// hexFields joins the red, green and blue hex fields into one RRGGBB text, the colour the window
// shows for the current slot, and dropOn plays a drag from enter to drop. Tests that look at the
// settings file close the window first, because closing saves it.
QString hexFields(Form7Fixture &fixture)
{
    return fixture.control<QLineEdit>("Text4")->text() + fixture.control<QLineEdit>("Text5")->text()
            + fixture.control<QLineEdit>("Text6")->text();
}

/// A drag over `target` and, when it is taken, the drop; whether the drag was taken.
bool dropOn(QWidget *target, QMimeData &mime)
{
    const QPoint at = target->rect().center();
    // The enter has to come first: QApplication remembers the widget that accepted it and delivers
    // the drop there. Drop events start out ignored, so a widget that does not react counts as a
    // refusal.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    // The drop is accepted separately from the enter, so a true result means the target took both.
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

// QtTest runs the private slots in order and pairs a slot with the one of the same name ending in
// _data, once for each row. The tests share no files, but the clipboard belongs to the whole
// process, so each paste sets its own text first.
class TestForm7ColourInput : public QObject
{
    Q_OBJECT

private slots:
    void ctrlVInAFieldTakesAWholeColour_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected"); ///< the hex fields after
        // A null text, as QString() gives, marks a row whose clipboard is taken as a whole colour.
        // The test body derives from that whether to look at the field and whether a recent colour
        // is expected.
        QTest::addColumn<QString>("fieldText"); ///< the field's own text after, when it pasted

        QTest::newRow("hex with #") << u"#FF8000"_s << u"Text1"_s << u"FF8000"_s << QString();
        // Each digit is doubled, f80 becoming FF 88 00, and all three channels change although the
        // focus is in the green field.
        QTest::newRow("three digits") << u"#f80"_s << u"Text5"_s << u"FF8800"_s << QString();
        QTest::newRow("six digits alone, spaced")
                << u"  00ff7f\n"_s << u"Text4"_s << u"00FF7F"_s << QString();
        QTest::newRow("rgb()") << u"rgb(0 128 128)"_s << u"Text2"_s << u"008080"_s << QString();
        // Hue 30 at full saturation and half lightness is full red, half green and no blue: 255,
        // 127.5 rounded to 128, 0, hence FF8000.
        QTest::newRow("hsl()") << u"hsl(30 100% 50%)"_s << u"Text6"_s << u"FF8000"_s << QString();
        QTest::newRow("a name") << u"Orange"_s << u"Text3"_s << u"FFA500"_s << QString();
        QTest::newRow("a name as short as a channel")
                << u"tan"_s << u"Text1"_s << u"D2B48C"_s << QString();
        // This row depends on the test body: the brackets and commas come from the twl.dat it
        // writes, and the decimal numbers from the CScale=dec line it adds.
        QTest::newRow("the clip format's own text")
                << u"[255,128,0]"_s << u"Text1"_s << u"FF8000"_s << QString();
        // What is no whole colour pastes into the field as it always has.
        QTest::newRow("a channel's own digits") << u"80"_s << u"Text4"_s << u"802030"_s << u"80"_s;
        // The red field is decimal, so 200 is a channel value, C8 in hexadecimal, and the other
        // two channels keep 20 and 30.
        QTest::newRow("decimal digits") << u"200"_s << u"Text1"_s << u"C82030"_s << u"200"_s;
        // A colour with an alpha below one is not taken as a whole colour. The paste goes to the
        // red field alone, which ends at 0, so only the first pair of 102030 changes.
        QTest::newRow("transparent")
                << u"rgb(255 0 0 / 50%)"_s << u"Text1"_s << u"002030"_s << u"0"_s;
    }

    // One row checks three things: the colour after the paste, the field's own text if the paste
    // stayed in the field, and whether the colour was saved as a recent one.
    void ctrlVInAFieldTakesAWholeColour()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QFETCH(QString, fieldText);
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        fixture.writeDat("[\r\n,\r\n,\r\n]\r\n");
        QStringList lines = kTwoSlots;
        // Index 1 is right after the [Properties] line, so the key belongs to that section. The
        // file has to be complete before openActive creates the window.
        lines.insert(1, u"CScale=dec"_s);
        fixture.writeIni(lines);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        QGuiApplication::clipboard()->setText(clipboard);
        auto *edit = fixture.control<QLineEdit>(field.toLatin1().constData());
        edit->setFocus(Qt::TabFocusReason); // selects the field's text, as a user's Tab does
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(hexFields(fixture), expected);
        if (!fieldText.isNull())
            QCOMPARE(edit->text(), fieldText);
        fixture.form->close();
        // Only a whole colour is expected as entry 000 of [Recent]. For the rows that paste into a
        // field the same search has to fail, so comparing with this flag covers both cases.
        const bool taken = fieldText.isNull();
        QCOMPARE(fixture.readIni().contains(u"[Recent]\r\n000="_s + expected), taken);
    }

    void theFieldsOwnPasteTakesAWholeColour()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        // 50% of 255 is 127.5, which rounds to 128, or 80 in hexadecimal; the expected colour is
        // therefore FF0080.
        QGuiApplication::clipboard()->setText(u"rgb(100%, 0%, 50%)"_s);
        auto *edit = fixture.control<QLineEdit>("Text2");
        edit->setFocus(Qt::TabFocusReason);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, edit->rect().center(),
                                edit->mapToGlobal(edit->rect().center()));
        QApplication::sendEvent(edit, &event);
        QMenu *menu = nullptr;
        // The menu is not a named child to look up, so it is found as the application's active
        // popup, polled until it is there.
        QVERIFY(QTest::qWaitFor([&menu] {
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menu != nullptr;
        }));
        // The field's own menu, in the desktop's language: its Paste is the item of Ctrl+V.
        const QString key = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        QAction *paste = nullptr;
        // QLineEdit puts the shortcut after a tab in the item's text, so matching that ending
        // finds Paste whatever language its label is in.
        for (QAction *action : menu->actions())
            if (action->text().endsWith(u"\t"_s + key))
                paste = action;
        QVERIFY(paste);
        QVERIFY(menu->actions().size() > 4); // undo, cut, copy, delete, select all are still there
        // Triggering the action runs it without a click, which leaves the popup open; it has to be
        // closed by hand.
        paste->trigger();
        menu->close();
        QCOMPARE(hexFields(fixture), u"FF0080"_s);
    }

    void ctrlVWithoutAFieldTellsWhatIsNoColour()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        // A slider has no text to paste into, so the key has to be handled by the window itself.
        auto *slider = fixture.control<QScrollBar>("HScroll2");
        slider->setFocus(Qt::TabFocusReason);
        QGuiApplication::clipboard()->setText(u"no colour at all"_s);
        QTest::keyClick(slider, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(hexFields(fixture), u"102030"_s);
        auto *notice = fixture.form->findChild<QLabel *>(u"PasteNotice"_s);
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->text(), u"Not a colour: no colour at all"_s);
        // Beside the window at the row of the control with the focus, hiding none of the window,
        // and not taken away by the key's release.
        QVERIFY(!notice->geometry().intersects(fixture.form->frameGeometry()));
        QVERIFY(qAbs(notice->geometry().top() - slider->mapToGlobal(QPoint(0, 0)).y()) <= 4);
        // keyClick has already sent one release; this further one makes sure a late release does
        // not hide the notice either.
        QTest::keyRelease(slider, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(notice->isVisible());
        // The same words are set as the window's accessible description, and the wait below
        // expects them to be cleared again with the notice.
        QCOMPARE(fixture.form->accessibleDescription(), u"Not a colour: no colour at all"_s);
        QVERIFY(!QApplication::activeModalWidget()); // never a box to dismiss
        // The notice goes by itself.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.form->accessibleDescription().isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 10000);

        // Or at once when a colour is pasted after it.
        QGuiApplication::clipboard()->setText(u"no colour again"_s);
        // The second failure is checked without waiting, so the notice has to be up by the time
        // the key has been handled.
        QTest::keyClick(slider, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(notice->isVisible());
        QGuiApplication::clipboard()->setText(u"teal"_s);
        QTest::keyClick(slider, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(hexFields(fixture), u"008080"_s);
        // A plain QVERIFY rather than a retrying one: the notice has to be gone because of the
        // paste, not because its time ran out.
        QVERIFY(!notice->isVisible());
    }

    void aDropOnASwatchSetsThatSlot_data()
    {
        QTest::addColumn<QString>("swatch");
        QTest::addColumn<bool>("asColour"); ///< application/x-color, else text
        QTest::addColumn<int>("slot");
        QTest::newRow("text on the foreground") << u"Picture4"_s << false << 1;
        QTest::newRow("colour on the foreground") << u"Picture4"_s << true << 1;
        QTest::newRow("text on the background") << u"Picture1"_s << false << 0;
        QTest::newRow("colour on the background") << u"Picture1"_s << true << 0;
    }

    // Both forms describe one colour: 20%, 40% and 60% of 255 are 51, 102 and 153, or 33, 66 and
    // 99 in hexadecimal. The window starts in slot 0, so the foreground rows also show that a drop
    // makes its slot the current one.
    void aDropOnASwatchSetsThatSlot()
    {
        QFETCH(QString, swatch);
        QFETCH(bool, asColour);
        QFETCH(int, slot);
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        QMimeData mime;
        if (asColour)
            mime.setColorData(QColor(0x33, 0x66, 0x99));
        else
            mime.setText(u"rgb(20% 40% 60%)"_s);
        QVERIFY(dropOn(fixture.control(swatch.toLatin1().constData()), mime));
        QCOMPARE(hexFields(fixture), u"336699"_s);
        QCOMPARE(int(fixture.form->editor().CurrentSlot()), slot);
        fixture.form->close();
        // The saved file tells the slots apart: the one dropped on holds the new colour and the
        // other still has its value from kTwoSlots.
        QCOMPARE(fixture.iniValue(slot == 0 ? u"BackPal"_s : u"ForePal"_s), u"336699"_s);
        QCOMPARE(fixture.iniValue(slot == 0 ? u"ForePal"_s : u"BackPal"_s),
                 slot == 0 ? u"C0B0A0"_s : u"102030"_s);
    }

    void aDropOfNoColourIsRefused()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        // Three kinds of refusal: text that names no colour, a colour object with alpha 128, and
        // data of a type that holds neither text nor a colour.
        for (const auto &fill :
             { std::function<void(QMimeData &)>([](QMimeData &mime) { mime.setText(u"hello"_s); }),
               std::function<void(QMimeData &)>(
                       [](QMimeData &mime) { mime.setColorData(QColor(255, 0, 0, 128)); }),
               std::function<void(QMimeData &)>(
                       [](QMimeData &mime) { mime.setData(u"image/png"_s, "png"); }) }) {
            // A new object for each round, since the formats set on one QMimeData add up and the
            // earlier text would still be there.
            QMimeData mime;
            fill(mime);
            QVERIFY(!dropOn(fixture.control("Picture4"), mime));
        }
        // The common palette refuses even a good colour, so the refusal here is down to the
        // target. The object is static so that the pointer is still valid after the lambda
        // returns.
        QVERIFY(!dropOn(
                fixture.control("Picture2"), *[] {
                    static QMimeData teal;
                    teal.setText(u"teal"_s);
                    return &teal;
                }()));
        // Checked once after all four drags: neither the colour nor the current slot may have
        // moved.
        QCOMPARE(hexFields(fixture), u"102030"_s);
        QCOMPARE(int(fixture.form->editor().CurrentSlot()), 0);
    }
};

// Supplies a main() with a QApplication, which the widgets and the clipboard need. The moc output
// is included after it because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestForm7ColourInput)
#include "tst_form7colourinput.moc"
