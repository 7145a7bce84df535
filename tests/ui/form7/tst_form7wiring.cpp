// Every event of the main window, driven through its widgets as a user would: typing, focus,
// sliders, swatch and palette clicks, the keys the window previews, the buttons, the modal
// windows' topmost handling, and the save when the window closes.

#include "tests/ui/form7/form7fixture.h"

#include "ui/form1.h"
#include "ui/form5.h"
#include "ui/picturebox.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <functional>

using tintwell::ui::Form7;
using tintwell::ui::PictureBox;
using tintwell::ui::test::Form7Fixture;
using tintwell::ui::test::kTwoSlots;
using namespace Qt::StringLiterals;

namespace {

// Slot 0 of kTwoSlots as the decimal fields show it, red, green, blue. In hex these are 10, 20 and
// 30, which is why the clip tests expect 102030.
const QStringList kBackground { u"16"_s, u"32"_s, u"48"_s };
// Slot 1 in the same order: C0, B0, A0 in hex, the value the closing test finds again under
// ForePal. No channel equals that of slot 0, so a switch shows in all three fields.
const QStringList kForeground { u"192"_s, u"176"_s, u"160"_s };

QStringList fieldTexts(const Form7Fixture &fixture, const std::array<const char *, 3> &names)
{
    // Reads the widgets and not the model, so a comparison with the result tests what the user
    // sees. The texts keep the order of `names`.
    QStringList texts;
    for (const char *name : names)
        texts << fixture.control<QLineEdit>(name)->text();
    return texts;
}

QStringList decimalTexts(const Form7Fixture &fixture)
{
    return fieldTexts(fixture, { "Text1", "Text2", "Text3" });
}

/// The views and the model agree on every field and slider.
void verifyViewsShowTheModel(Form7Fixture &fixture)
{
    // A QCOMPARE that fails in here leaves this helper alone: the test is marked as failed, but
    // its caller runs on. Call it where the steps that follow can bear that, or as the last step.
    tintwell::core::Editor &editor = fixture.form->editor();
    const std::array<const char *, 6> fields {
        "Text1", "Text2", "Text3", "Text4", "Text5", "Text6"
    };
    // Fields 0 to 2 are the decimal ones and 3 to 5 the hex ones, each in the order red, green,
    // blue. Text5, for example, is field 4 and belongs to hexField(1), green.
    for (int field = 0; field < 6; ++field) {
        const auto &model = field < 3 ? editor.decimalField(field) : editor.hexField(field - 3);
        QCOMPARE(fixture.control<QLineEdit>(fields[field])->text(),
                 QString::fromStdString(model.Text()));
    }
    // The position in this list is the channel number the editor uses, so the order of the names
    // must stay red, green, blue.
    const std::array<const char *, 3> sliders { "HScroll1", "HScroll2", "HScroll3" };
    for (int channel = 0; channel < 3; ++channel)
        QCOMPARE(fixture.control<QScrollBar>(sliders[channel])->value(),
                 editor.slider(channel).Value());
}

/// Puts the keyboard focus into a control the way Tab does, so its text is selected.
void tabInto(QWidget *control)
{
    // With the Tab reason a line edit selects its whole text, so the next typed key replaces the
    // old value instead of adding to it. The check below holds only in an active window, as Qt
    // reports no focus widget otherwise; that is why the tests skip when the window cannot be
    // activated.
    control->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), control);
}

/// Runs `action` on the modal window once its exec() has started.
void whenModalOpens(std::function<void(QWidget &)> action, int triesLeft = 200)
{
    // Call this before the click that opens the window: exec() blocks that click, and the timer
    // then fires inside the modal event loop. It looks every 10 ms, 201 times at the default, so
    // for about two seconds, and then gives up without a word. The caller must therefore check
    // that `action` ran. `action` has to close the modal window, or the click never returns, and
    // the locals it captures by reference must live until then.
    QTimer::singleShot(10, qApp, [action = std::move(action), triesLeft] {
        if (QWidget *modal = QApplication::activeModalWidget())
            action(*modal);
        else if (triesLeft > 0)
            whenModalOpens(action, triesLeft - 1);
    });
}

/// Every key of a settings file as "Section/Key", sorted.
QStringList savedKeys(const QString &ini)
{
    // A key belongs to the last section header above it: "[Properties]" followed by "Left=40"
    // gives "Properties/Left". The lines are split at CR LF. A key that is written twice is listed
    // twice, so the comparison with allSettingKeys() also notices duplicates.
    QStringList keys;
    QString section;
    for (const QString &line : ini.split(u"\r\n"_s)) {
        // The name is what stands between the brackets: of the 12 characters of "[Properties]", 10
        // are taken from position 1.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            section = line.mid(1, line.size() - 2);
        else if (line.contains(QLatin1Char('=')))
            keys << section + QLatin1Char('/') + line.section(QLatin1Char('='), 0, 0);
    }
    // Sorting leaves the order of the lines in the file out of the comparison.
    keys.sort();
    return keys;
}

/// The keys the main window saves, sorted as savedKeys() gives them: the 43 of the colour
/// editor, the screen picker's Loupe and LoupeZoom, and HexCase.
QStringList allSettingKeys()
{
    // Seven of the names below and the 36 user cells make the 43 of the colour editor; with Loupe,
    // LoupeZoom and HexCase the list has 46 entries. A setting added to the save must be added
    // here too, as closingSavesEverything() compares the complete lists.
    QStringList keys;
    for (const char *key : { "Left", "Top", "CScale", "TopMost", "BackPal", "ForePal", "StartPal",
                             "Loupe", "LoupeZoom", "HexCase" })
        keys << u"Properties/"_s + QString::fromLatin1(key);
    // Cell numbers are padded to three digits: cell 3 is saved as "003", cell 35 as "035".
    for (int cell = 0; cell < 36; ++cell)
        keys << u"UserPalette/"_s + QString::number(cell).rightJustified(3, QLatin1Char('0'));
    keys.sort();
    return keys;
}

} // namespace

// Each test builds its own fixture, writes the settings it needs and only then opens the window,
// so that the files are there when the window starts; no state passes from one test to the next.
// Tests that depend on focus or keys use openActive() and skip where the desktop does not let a
// window become active. The slots ending in _data supply the rows for the test of the same name.
class TestForm7Wiring : public QObject
{
    Q_OBJECT

private slots:
    // One edit must reach every view of the red channel: 200 is C8 in the hex field (12 * 16 + 8),
    // the slider moves to 200, and both the background swatch and the current colour become (200,
    // 32, 48).
    void typingInADecimalFieldRunsTheCascade()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        Form7 &form = *fixture.form;
        auto *red = fixture.control<QLineEdit>("Text1");
        tabInto(red);
        // The old value is selected, so the first digit replaces it; without the selection the
        // digits would be added to 16.
        QCOMPARE(red->selectedText(), u"16"_s);
        QTest::keyClicks(red, u"200"_s);
        QCOMPARE(red->text(), u"200"_s);
        QCOMPARE(fixture.control<QLineEdit>("Text4")->text(), u"C8"_s);
        QCOMPARE(fixture.control<QScrollBar>("HScroll1")->value(), 200);
        QCOMPARE(fixture.control<PictureBox>("Picture1")->backColor(), QColor(200, 32, 48));
        QCOMPARE(fixture.control<PictureBox>("Picture7")->backColor(), QColor(200, 32, 48));
        // The first index is the slot, the second the channel: the red of slot 0.
        QCOMPARE(form.editor().SlotColors()[0][0], 200);

        // The field shows the model's normalised text at once: 300 is clamped as it is typed.
        QTest::keyClick(red, Qt::Key_0);
        // The 0 lands behind 200, which puts the number above 255. The cursor has to stay behind
        // the last digit after the text is replaced, so that typing can go on.
        QCOMPARE(red->text(), u"255"_s);
        QCOMPARE(red->cursorPosition(), 3);
        verifyViewsShowTheModel(fixture);
    }

    // A single hex digit does not touch the channel yet: after A the decimal field still says 48.
    // The second digit completes the value, AF = 10 * 16 + 15 = 175.
    void typingTwoHexDigitsSetsTheChannel()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        Form7 &form = *fixture.form;
        auto *blue = fixture.control<QLineEdit>("Text6");
        tabInto(blue);
        QCOMPARE(blue->selectedText(), u"30"_s);
        QTest::keyClick(blue, Qt::Key_A);
        QCOMPARE(blue->text(), u"A"_s);
        QCOMPARE(fixture.control<QLineEdit>("Text3")->text(), u"48"_s);
        QTest::keyClick(blue, Qt::Key_F);
        QCOMPARE(blue->text(), u"AF"_s);
        QCOMPARE(fixture.control<QLineEdit>("Text3")->text(), u"175"_s);
        QCOMPARE(form.editor().SlotColors()[0][2], 175);
        verifyViewsShowTheModel(fixture);
    }

    // While the focus is in the field the lone 7 stays as typed. Tab moves on to Text6, and
    // leaving pads the text to 07 and leaves the decimal field at 7.
    void hexFieldPadsASingleDigitWhenLeft()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        auto *green = fixture.control<QLineEdit>("Text5");
        tabInto(green);
        QTest::keyClick(green, Qt::Key_7);
        QCOMPARE(green->text(), u"7"_s);
        QTest::keyClick(green, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fixture.control("Text6"));
        QCOMPARE(green->text(), u"07"_s);
        QCOMPARE(fixture.control<QLineEdit>("Text2")->text(), u"7"_s);
        verifyViewsShowTheModel(fixture);
    }

    // All rows start from the green of slot 0, which is 32. An arrow key moves by 1 and a page key
    // by 10, so Page Down gives 42 and Page Up 22; Home and End go to the limits 0 and 255. Up
    // lowers the value like Left, and Down raises it like Right.
    void sliderStepsReachTheField_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("right arrow key") << int(Qt::Key_Right) << 33;
        QTest::newRow("left arrow key") << int(Qt::Key_Left) << 31;
        QTest::newRow("up arrow key") << int(Qt::Key_Up) << 31;
        QTest::newRow("down arrow key") << int(Qt::Key_Down) << 33;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 42;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 22;
        QTest::newRow("home") << int(Qt::Key_Home) << 0;
        QTest::newRow("end") << int(Qt::Key_End) << 255;
    }

    void sliderStepsReachTheField()
    {
        QFETCH(int, key);
        QFETCH(int, expected);
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        // HScroll2 is the green slider, hence Text2 and channel index 1 below.
        auto *slider = fixture.control<QScrollBar>("HScroll2");
        tabInto(slider);
        QTest::keyClick(slider, Qt::Key(key));
        QCOMPARE(fixture.control<QLineEdit>("Text2")->text(), QString::number(expected));
        QCOMPARE(fixture.form->editor().SlotColors()[0][1], expected);
        verifyViewsShowTheModel(fixture);
    }

    void sliderArrowClickSteps()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        auto *slider = fixture.control<QScrollBar>("HScroll3");
        // Four pixels inside the right edge is the arrow button that steps up, so blue goes from
        // 48 to 49, which is 31 in hex (3 * 16 + 1).
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 4, 9));
        QCOMPARE(fixture.control<QLineEdit>("Text3")->text(), u"49"_s);
        QCOMPARE(fixture.control<QLineEdit>("Text6")->text(), u"31"_s);
    }

    void sliderDragCountsOnlyTheRelease()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        Form7 &form = *fixture.form;
        auto *slider = fixture.control<QScrollBar>("HScroll1");
        // The slider calls stand for a drag: pressed, moved twice, released. Until the release the
        // model and the field must keep 16, so the 90 on the way is never taken over; the release
        // passes on the last position, 100.
        slider->setSliderDown(true);
        slider->setSliderPosition(90);
        slider->setSliderPosition(100);
        QCOMPARE(form.editor().HScroll1.Value(), 16);
        QCOMPARE(fixture.control<QLineEdit>("Text1")->text(), u"16"_s);
        slider->setSliderDown(false);
        QCOMPARE(form.editor().HScroll1.Value(), 100);
        QCOMPARE(fixture.control<QLineEdit>("Text1")->text(), u"100"_s);
        QCOMPARE(form.editor().SlotColors()[0][0], 100);
    }

    // A click on a swatch selects the slot of that swatch, whatever slot was current, so clicking
    // it again changes nothing. The indicator, Picture6, goes to the other slot each time, and
    // only with the left button.
    void swatchAndIndicatorClicks_data()
    {
        QTest::addColumn<int>("startSlot");
        QTest::addColumn<QString>("target");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("expectedSlot");
        QTest::newRow("background swatch while slot 1")
                << 1 << u"Picture1"_s << Qt::LeftButton << 0;
        QTest::newRow("background swatch while slot 0")
                << 0 << u"Picture1"_s << Qt::LeftButton << 0;
        QTest::newRow("foreground swatch while slot 0")
                << 0 << u"Picture4"_s << Qt::LeftButton << 1;
        QTest::newRow("foreground swatch while slot 1")
                << 1 << u"Picture4"_s << Qt::LeftButton << 1;
        QTest::newRow("indicator from slot 0") << 0 << u"Picture6"_s << Qt::LeftButton << 1;
        QTest::newRow("indicator from slot 1") << 1 << u"Picture6"_s << Qt::LeftButton << 0;
        QTest::newRow("right button is no click") << 0 << u"Picture6"_s << Qt::RightButton << 0;
    }

    void swatchAndIndicatorClicks()
    {
        QFETCH(int, startSlot);
        QFETCH(QString, target);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, expectedSlot);
        Form7Fixture fixture;
        QStringList ini = kTwoSlots;
        // The lookup needs the exact line "StartPal=0" in kTwoSlots. If that line is changed
        // there, indexOf() finds nothing and returns -1, which is no valid position for replace().
        ini.replace(ini.indexOf(u"StartPal=0"_s), u"StartPal="_s + QString::number(startSlot));
        fixture.writeIni(ini);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        Form7 &form = *fixture.form;
        QTest::mouseClick(fixture.control(target.toLatin1().constData()), button, {}, QPoint(5, 5));
        QCOMPARE(int(form.editor().CurrentSlot()), expectedSlot);
        QCOMPARE(decimalTexts(fixture), expectedSlot == 0 ? kBackground : kForeground);
        // Picture7 shows the colour of the current slot, so it must follow the switch together
        // with the fields.
        QCOMPARE(fixture.control<PictureBox>("Picture7")->backColor(),
                 expectedSlot == 0 ? QColor(16, 32, 48) : QColor(192, 176, 160));
    }

    // The rows that switch slots, the indicator and the right button on a palette, are the sharp
    // ones: acting twice would end in the slot they started from. For the swatches and the left
    // pick a repeated action gives the same result, so these rows check that the second press does
    // no harm.
    void aDoubleClickActsOnce_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("startSlot");
        QTest::addColumn<int>("expectedSlot");
        QTest::addColumn<QStringList>("fields");
        const Qt::KeyboardModifiers none;
        const QPoint inside(5, 5);
        // Palette cells are 9 pixels wide and 13 high, so column 8 starts at 72 and row 2 at 26.
        // The added 4 and 6 place the point (76, 32) inside the cell, clear of the grid lines.
        const QPoint commonRow2Column8(9 * 8 + 4, 13 * 2 + 6);
        // The colour of that common palette cell, 663366 in hex.
        const QStringList picked { u"102"_s, u"51"_s, u"102"_s };
        QTest::newRow("indicator")
                << u"Picture6"_s << Qt::LeftButton << none << inside << 0 << 1 << kForeground;
        QTest::newRow("background swatch")
                << u"Picture1"_s << Qt::LeftButton << none << inside << 1 << 0 << kBackground;
        QTest::newRow("foreground swatch")
                << u"Picture4"_s << Qt::LeftButton << none << inside << 0 << 1 << kForeground;
        QTest::newRow("common palette, right") << u"Picture2"_s << Qt::RightButton << none
                                               << commonRow2Column8 << 0 << 1 << kForeground;
        QTest::newRow("common palette, left")
                << u"Picture2"_s << Qt::LeftButton << none << commonRow2Column8 << 0 << 0 << picked;
        QTest::newRow("user palette, right") << u"Picture3"_s << Qt::RightButton << none
                                             << QPoint(9 * 5 + 4, 6) << 1 << 0 << kBackground;
    }

    void aDoubleClickActsOnce()
    {
        // A double click comes from the window system as two presses; the second one reaches
        // the control as a double-click event.
        QFETCH(QString, target);
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QPoint, at);
        QFETCH(int, startSlot);
        QFETCH(int, expectedSlot);
        QFETCH(QStringList, fields);
        Form7Fixture fixture;
        QStringList ini = kTwoSlots;
        ini.replace(ini.indexOf(u"StartPal=0"_s), u"StartPal="_s + QString::number(startSlot));
        fixture.writeIni(ini);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        Form7 &form = *fixture.form;
        QWidget *control = fixture.control(target.toLatin1().constData());
        // The click goes to the native window and not to the control, so that Qt itself turns the
        // second press into a double-click event and finds the control under it. The position must
        // therefore be mapped from the control to the window.
        QTest::mouseDClick(form.windowHandle(), button, modifiers, control->mapTo(&form, at));
        QCOMPARE(int(form.editor().CurrentSlot()), expectedSlot);
        QCOMPARE(decimalTexts(fixture), fields);
        verifyViewsShowTheModel(fixture);
    }

    // `fields` and `slot` are what the window must show after the click. `userCell5` is the colour
    // of user cell 5 afterwards: white as loaded, except in the one row that stores into it.
    void paletteMouseDown_data()
    {
        QTest::addColumn<QString>("surface");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QColor>("userCell5");
        const QColor white(255, 255, 255);
        const QColor background(16, 32, 48);
        const QPoint commonRow2Column8(9 * 8 + 4, 13 * 2 + 6);
        const QPoint userCell5(9 * 5 + 4, 6);
        const Qt::KeyboardModifiers none;
        QTest::newRow("common, left on row 2 column 8")
                << u"Picture2"_s << Qt::LeftButton << none << commonRow2Column8
                << QStringList { u"102"_s, u"51"_s, u"102"_s } << 0 << white;
        // 9 * 8 = 72 is the first pixel of column 8 and belongs to the grid line, so nothing is
        // picked.
        QTest::newRow("common, left on a grid line")
                << u"Picture2"_s << Qt::LeftButton << none << QPoint(9 * 8, 32) << kBackground << 0
                << white;
        QTest::newRow("common, right switches") << u"Picture2"_s << Qt::RightButton << none
                                                << commonRow2Column8 << kForeground << 1 << white;
        // Shift has no special meaning on the common palette. The right button switches slots
        // there even on a grid line, since no cell is needed for that.
        QTest::newRow("common, Shift and right switches")
                << u"Picture2"_s << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier)
                << QPoint(9 * 8, 32) << kForeground << 1 << white;
        QTest::newRow("common, middle does nothing")
                << u"Picture2"_s << Qt::MiddleButton << none << commonRow2Column8 << kBackground
                << 0 << white;
        // User cell 3 of kTwoSlots holds 12AB34, in decimal 18, 171, 52.
        QTest::newRow("user, left picks")
                << u"Picture3"_s << Qt::LeftButton << none << QPoint(9 * 3 + 4, 6)
                << QStringList { u"18"_s, u"171"_s, u"52"_s } << 0 << white;
        QTest::newRow("user, Shift and right stores")
                << u"Picture3"_s << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier)
                << userCell5 << kBackground << 0 << background;
        // Shift and right asks for a store, and on a grid line there is no cell to store into. It
        // must not fall back to a switch either: the fields stay at the background colour and the
        // slot at 0.
        QTest::newRow("user, Shift and right on a grid line")
                << u"Picture3"_s << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier)
                << QPoint(9 * 5, 6) << kBackground << 0 << white;
        // Only Shift by itself makes the right button store. With Ctrl added, or with Alt instead,
        // the click is an ordinary right click and switches the slot.
        QTest::newRow("user, Ctrl, Shift and right switches")
                << u"Picture3"_s << Qt::RightButton
                << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << userCell5
                << kForeground << 1 << white;
        QTest::newRow("user, Alt and right switches")
                << u"Picture3"_s << Qt::RightButton << Qt::KeyboardModifiers(Qt::AltModifier)
                << userCell5 << kForeground << 1 << white;
        QTest::newRow("user, middle does nothing") << u"Picture3"_s << Qt::MiddleButton << none
                                                   << userCell5 << kBackground << 0 << white;
    }

    void paletteMouseDown()
    {
        QFETCH(QString, surface);
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QPoint, at);
        QFETCH(QStringList, fields);
        QFETCH(int, slot);
        QFETCH(QColor, userCell5);
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        Form7 &form = *fixture.form;
        // Connected after the window has opened, so signals sent while the settings are loaded do
        // not count. The row that picks 102 moves this slider from 16, which would be counted here
        // if the window let the signal out.
        QSignalSpy echoes(fixture.control<QScrollBar>("HScroll1"), &QScrollBar::valueChanged);

        QTest::mouseClick(fixture.control(surface.toLatin1().constData()), button, modifiers, at);

        QCOMPARE(decimalTexts(fixture), fields);
        QCOMPARE(int(form.editor().CurrentSlot()), slot);
        // The stored colour is checked twice, here in the model and below in the picture, so that
        // a store without a repaint fails as well.
        const auto &cell = form.palettes().UserColors()[5];
        QCOMPARE(QColor(cell[0], cell[1], cell[2]), userCell5);
        // The row the user sees shows the stored colour at once.
        const QImage shown = fixture.control<PictureBox>("Picture3")->image();
        QCOMPARE(QColor(shown.pixel(9 * 5 + 4, 6)), userCell5);
        // The sliders followed the model without sending anything back to it.
        QCOMPARE(echoes.count(), 0);
        verifyViewsShowTheModel(fixture);
    }

    // Each row is named after the control that has the focus, and the same name is used to find
    // it. The list mixes fields, a slider, a check box and a button, because each of them handles
    // keys in its own way.
    void ctrlXSwitchesWhereverTheFocusIs_data()
    {
        QTest::addColumn<QString>("focus");
        for (const char *name : { "Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "HScroll1",
                                  "Check1", "Command1" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void ctrlXSwitchesWhereverTheFocusIs()
    {
        QFETCH(QString, focus);
        // The slots differ in blue alone, so the red and green fields keep their selection
        // through the switch: a field that also took the key would cut it.
        Form7Fixture fixture;
        // There is no StartPal line here, and the test counts on slot 0 being current at the
        // start: the first Ctrl+X must lead to slot 1.
        fixture.writeIni({ u"[Properties]"_s, u"BackPal=1020C0"_s, u"ForePal=1020A0"_s });
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        Form7 &form = *fixture.form;
        // A known text on the clipboard shows up a cut, which would replace it.
        QGuiApplication::clipboard()->setText(u"untouched"_s);
        QWidget *control = fixture.control(focus.toLatin1().constData());
        tabInto(control); // a field's whole text is selected now, ready to be cut

        QTest::keyClick(control, Qt::Key_X, Qt::ControlModifier);

        QCOMPARE(int(form.editor().CurrentSlot()), 1);
        // Only blue changes, from 192 (C0) to 160 (A0).
        QCOMPARE(decimalTexts(fixture), QStringList({ u"16"_s, u"32"_s, u"160"_s }));
        QCOMPARE(fieldTexts(fixture, { "Text4", "Text5", "Text6" }),
                 QStringList({ u"10"_s, u"20"_s, u"A0"_s }));
        // Neither slot lost a channel, and nothing was cut to the clipboard.
        QCOMPARE(form.editor().SlotColors()[0], (std::array<std::int16_t, 3> { 16, 32, 192 }));
        QCOMPARE(form.editor().SlotColors()[1], (std::array<std::int16_t, 3> { 16, 32, 160 }));
        QCOMPARE(QGuiApplication::clipboard()->text(), u"untouched"_s);
        verifyViewsShowTheModel(fixture);

        // The second press must lead back to slot 0 with its blue of 192 intact, so the first one
        // wrote nothing into the slot it left.
        QTest::keyClick(control, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(int(form.editor().CurrentSlot()), 0);
        QCOMPARE(decimalTexts(fixture), QStringList({ u"16"_s, u"32"_s, u"192"_s }));
        QCOMPARE(QGuiApplication::clipboard()->text(), u"untouched"_s);
    }

    // The shortcut wants Ctrl and no other modifier; one more modifier, or none at all, leaves the
    // slot alone.
    void otherXChordsDoNotSwitch_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Ctrl+Shift+X")
                << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+Alt+X") << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("X alone") << Qt::KeyboardModifiers();
    }

    void otherXChordsDoNotSwitch()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        Form7 &form = *fixture.form;
        // Command2 is the Close button. Having the focus there lets the last check show that none
        // of these keys sets the button off.
        QWidget *button = fixture.control("Command2");
        tabInto(button);
        QTest::keyClick(button, Qt::Key_X, modifiers);
        QCOMPARE(int(form.editor().CurrentSlot()), 0);
        QVERIFY(form.isVisible());
    }

    // `how` is either "click" or the name of the control that has the focus when Alt+C is pressed.
    void clipPutsTheComposedText_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click on Clip") << u"click"_s;
        QTest::newRow("Alt+C in a field") << u"Text2"_s;
        QTest::newRow("Alt+C on a slider") << u"HScroll3"_s;
        QTest::newRow("Alt+C on Close") << u"Command2"_s;
    }

    void clipPutsTheComposedText()
    {
        QFETCH(QString, how);
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        {
            // The inner block closes the file before the window opens, so its content is written
            // out by then. The four lines are the prefix, the two separators and the suffix: "#",
            // two empty ones and ";" turn 10, 20, 30 into "#102030;".
            QFile dat(fixture.datPath());
            QVERIFY(dat.open(QIODevice::WriteOnly));
            dat.write("#\r\n\r\n\r\n;\r\n");
        }
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        Form7 &form = *fixture.form;
        QGuiApplication::clipboard()->setText(u"before"_s);
        if (how == u"click"_s) {
            QTest::mouseClick(fixture.control("Command1"), Qt::LeftButton);
        } else {
            QWidget *control = fixture.control(how.toLatin1().constData());
            tabInto(control);
            QTest::keyClick(control, Qt::Key_C, Qt::AltModifier);
            // The shortcut sets off the button without taking the focus away from the control the
            // user is in.
            QCOMPARE(QApplication::focusWidget(), control);
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), u"#102030;"_s);
        // For the row with the focus in Text2 this shows that the C of the shortcut was not typed
        // over the selected text.
        QCOMPARE(fixture.control<QLineEdit>("Text2")->text(), u"32"_s);
        QVERIFY(form.isVisible());
    }

    void codePageBytesSurviveClipAndConfiguration()
    {
        // A clip format file written on Windows: B0 is a degree sign there, A4 a currency sign.
        const QByteArray written = "\xB0\r\n\r\n\r\n\xA4\r\n";
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        fixture.writeDat(written);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        Form7 &form = *fixture.form;
        QTest::mouseClick(fixture.control("Command1"), Qt::LeftButton);
        // Both characters have the same number in Unicode as in the Windows code page: B0 becomes
        // U+00B0 and A4 becomes U+00A4. Neither byte is valid UTF-8 on its own, so reading the
        // file as UTF-8 would lose them.
        QCOMPARE(QGuiApplication::clipboard()->text(), u"\u00B0102030\u00A4"_s);

        QString prefixShown;
        // Has to be set up before the click on Command3, which does not return until the dialog is
        // closed. The names Text1 and Command1 are looked up inside the dialog here; the main
        // window has controls with the same names.
        whenModalOpens([&prefixShown](QWidget &dialog) {
            prefixShown = dialog.findChild<QLineEdit *>(u"Text1"_s)->text();
            QTest::mouseClick(dialog.findChild<QPushButton *>(u"Command1"_s), Qt::LeftButton);
        });
        QTest::mouseClick(fixture.control("Command3"), Qt::LeftButton);
        QCOMPARE(prefixShown, u"\u00B0"_s);
        QTest::mouseClick(fixture.control("Command1"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"\u00B0102030\u00A4"_s);

        form.close();
        QFile dat(fixture.datPath());
        QVERIFY(dat.open(QIODevice::ReadOnly));
        // The bytes must come back unchanged, one per character, after being loaded, passed
        // through the dialog and saved.
        QCOMPARE(dat.readAll(), written);
    }

    void clipInDecimalWithSeparators()
    {
        Form7Fixture fixture;
        QStringList ini = kTwoSlots;
        // Position 1 is directly below the section header, so the line counts as part of that
        // section.
        ini.insert(1, u"CScale=DEC"_s);
        fixture.writeIni(ini);
        // An empty prefix, comma and space twice, an empty suffix. The space at the end of a line
        // belongs to the separator and must survive loading.
        fixture.writeDat("\r\n, \r\n, \r\n\r\n");
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        QTest::mouseClick(fixture.control("Command1"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"16, 32, 48"_s);
    }

    // `how` selects the way to close and `focus` the control that is active at that moment. The
    // Escape rows vary the focus, since the key must close the window from a field, a slider and a
    // button alike.
    void closingSavesEverything_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("focus");
        QTest::newRow("Escape in a field") << u"escape"_s << u"Text5"_s;
        QTest::newRow("Escape on a slider") << u"escape"_s << u"HScroll2"_s;
        QTest::newRow("Escape on Clip") << u"escape"_s << u"Command1"_s;
        QTest::newRow("Close clicked") << u"close button"_s << u"Text1"_s;
        QTest::newRow("close box") << u"close box"_s << u"Text1"_s;
    }

    void closingSavesEverything()
    {
        QFETCH(QString, how);
        QFETCH(QString, focus);
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        Form7 &form = *fixture.form;
        // Something to save: a pick into slot 0, a stored user cell, slot 1 current.
        QTest::mouseClick(fixture.control("Picture2"), Qt::LeftButton, {}, QPoint(9 * 8 + 4, 32));
        // The order of these clicks matters. Shift and right stores the current colour, so the
        // pick has to come first for cell 35 to receive 663366, and the switch to slot 1 has to
        // come last, or C0B0A0 would be stored instead.
        QTest::mouseClick(fixture.control("Picture3"), Qt::RightButton, Qt::ShiftModifier,
                          QPoint(9 * 35 + 4, 6));
        QTest::mouseClick(fixture.control("Picture6"), Qt::LeftButton);
        tabInto(fixture.control(focus.toLatin1().constData()));

        if (how == u"escape"_s)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (how == u"close button"_s)
            QTest::mouseClick(fixture.control("Command2"), Qt::LeftButton);
        else
            form.close();

        QVERIFY(!form.isVisible());
        // Comparing the complete key lists catches a missing key as well as an unexpected one.
        QCOMPARE(savedKeys(fixture.readIni()), allSettingKeys());
        QCOMPARE(fixture.iniValue(u"Loupe"_s), u"1"_s);
        QCOMPARE(fixture.iniValue(u"BackPal"_s), u"663366"_s);
        QCOMPARE(fixture.iniValue(u"ForePal"_s), u"C0B0A0"_s);
        QCOMPARE(fixture.iniValue(u"StartPal"_s), u"1"_s);
        QCOMPARE(fixture.iniValue(u"TopMost"_s), u"0"_s);
        QCOMPARE(fixture.iniValue(u"035"_s), u"663366"_s);
        // The position of the frame is saved, not that of the area inside it; the two differ by
        // the title bar and border.
        QCOMPARE(fixture.iniValue(u"Left"_s), QString::number(form.frameGeometry().x()));
        QCOMPARE(fixture.iniValue(u"Top"_s), QString::number(form.frameGeometry().y()));
        QVERIFY(QFile::exists(fixture.datPath()));
    }

    // `stored` is a complete settings line, or empty for no line at all. 4 and 16 are zooms and
    // are kept; anything else is saved as 8, also a number such as 10 that lies between two zooms,
    // which is not rounded to a neighbour.
    void loupeZoomIsKeptWhenItIsOne_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        QTest::newRow("missing") << QString() << u"8"_s;
        QTest::newRow("a zoom") << u"LoupeZoom=16"_s << u"16"_s;
        QTest::newRow("smallest") << u"LoupeZoom=4"_s << u"4"_s;
        QTest::newRow("between two zooms") << u"LoupeZoom=10"_s << u"8"_s;
        QTest::newRow("too large") << u"LoupeZoom=200"_s << u"8"_s;
        QTest::newRow("zero") << u"LoupeZoom=0"_s << u"8"_s;
        QTest::newRow("no number") << u"LoupeZoom=big"_s << u"8"_s;
    }

    void loupeZoomIsKeptWhenItIsOne()
    {
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        Form7Fixture fixture;
        QStringList lines = kTwoSlots;
        if (!stored.isEmpty())
            lines.insert(1, stored);
        fixture.writeIni(lines);
        // This needs neither focus nor keys, so plain open() is enough and the test does not have
        // to skip. Opening reads the value and closing writes back what was made of it.
        fixture.open().close();
        QCOMPARE(fixture.iniValue(u"LoupeZoom"_s), saved);
    }

    void theSaveRunsOnce()
    {
        // The session's end may close a window that is already closing: one save, not two.
        Form7Fixture fixture;
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        Form7 &form = *fixture.form;
        form.close();
        // Removing the file proves that the first close wrote it, and makes a second save visible:
        // the file would be there again.
        QVERIFY(QFile::remove(fixture.iniPath()));
        form.close();
        QVERIFY(!QFile::exists(fixture.iniPath()));
    }

    void check1SetsOnTop()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        Form7 &form = *fixture.form;
        auto *check = fixture.control<QCheckBox>("Check1");
        // Changing the flags of a shown widget makes Qt hide it, so the window has to be shown
        // again in the same place. The geometry is compared after switching on and after switching
        // off.
        const QRect placed = form.geometry();
        // Five pixels from the left at half the height hits the box itself, whatever the length of
        // the label.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        QCOMPARE(check->checkState(), Qt::Checked);
        // OnTop() gives -1 for on and 0 for off, so compare with -1 and not with 1.
        QCOMPARE(int(form.OnTop()), -1);
        QVERIFY(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(form.isVisible());
        QCOMPARE(form.geometry(), placed);
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        QCOMPARE(int(form.OnTop()), 0);
        QVERIFY(!form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(form.geometry(), placed);

        // Grayed is left to the user's last choice.
        check->setCheckState(Qt::PartiallyChecked);
        QCOMPARE(int(form.OnTop()), 0);
    }

    void modalWindowsTakeTheWindowOutOfTheTopmostBand_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("topmost");
        QTest::newRow("Configuration, topmost") << u"Command3"_s << true;
        QTest::newRow("Configuration, normal") << u"Command3"_s << false;
        QTest::newRow("picker, topmost") << u"Image1"_s << true;
        QTest::newRow("picker, normal") << u"Image1"_s << false;
    }

    void modalWindowsTakeTheWindowOutOfTheTopmostBand()
    {
        QFETCH(QString, opener);
        QFETCH(bool, topmost);
        Form7Fixture fixture;
        QStringList ini = kTwoSlots;
        // As with StartPal above, kTwoSlots must contain the exact line "TopMost=0" for this
        // replacement to work.
        ini.replace(ini.indexOf(u"TopMost=0"_s), topmost ? u"TopMost=1"_s : u"TopMost=0"_s);
        fixture.writeIni(ini);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        Form7 &form = *fixture.form;

        bool opened = false;
        // Starts at 1, which OnTop() gives for neither state, so the check for 0 cannot pass if
        // the action never ran.
        int onTopWhileOpen = 1;
        whenModalOpens([&](QWidget &modal) {
            // The type of the modal window shows that the button opened the right one: Form5 for
            // Command3, Form1 for Image1.
            opened = opener == u"Command3"_s
                    ? qobject_cast<tintwell::ui::Form5 *>(&modal) != nullptr
                    : qobject_cast<tintwell::ui::Form1 *>(&modal) != nullptr;
            onTopWhileOpen = form.OnTop();
            QTest::keyClick(&modal, Qt::Key_Escape);
        });
        // Returns only after the Escape sent by the action has closed the modal window, so the
        // locals captured by reference are still alive when it runs.
        QTest::mouseClick(fixture.control(opener.toLatin1().constData()), Qt::LeftButton);

        QVERIFY(opened);
        QCOMPARE(onTopWhileOpen, 0);
        // WasOnTop keeps the state from before the window opened, -1 or 0, and the main window
        // returns to it afterwards. A window that was not topmost must not become so.
        QCOMPARE(int(fixture.WasOnTop), topmost ? -1 : 0);
        QCOMPARE(int(form.OnTop()), topmost ? -1 : 0);
        QCOMPARE(fixture.control<QCheckBox>("Check1")->isChecked(), topmost);
    }
};

// Supplies main() with a QApplication and runs the private slots. The moc include below is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestForm7Wiring)
#include "tst_form7wiring.moc"
