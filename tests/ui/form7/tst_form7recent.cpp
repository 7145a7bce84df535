// "Recent colours" on the pipette: the list as [Recent] holds it, a choice that sets the current
// slot as a palette pick does, the clear, and the save that merges with another copy's list.

#include "tests/ui/form7/form7fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <functional>

using tintwell::ui::test::Form7Fixture;
using tintwell::ui::test::kTwoSlots;
using namespace Qt::StringLiterals;

namespace {

/// A right click on the pipette, through the window system as a user's click comes.
QMenu *openRecentMenu(Form7Fixture &fixture)
{
    // Returns null if the window has no such menu or it does not appear in time, so a caller must
    // check the result before using it.
    auto *menu = fixture.form->findChild<QMenu *>(u"RecentMenu"_s);
    if (!menu)
        return nullptr;
    QWidget *pipette = fixture.control("Image1");
    // The click goes to the native window, not to the pipette widget, so the pipette's centre has
    // to be converted to window coordinates first.
    QTest::mouseClick(fixture.form->windowHandle(), Qt::RightButton, {},
                      pipette->mapTo(fixture.form.get(), pipette->rect().center()));
    // The menu opens through the event loop, after the click has returned; the wait lets events
    // run for up to five seconds.
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
        return nullptr;
    return menu;
}

// A separator has no text and yields an empty string, so its place in the menu can be checked as
// well.
QStringList itemTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts << action->text();
    return texts;
}

// Builds settings with both slots and a recent list. The position becomes a three-digit key, so
// the second colour 008080 is written as 001=008080. The [Recent] section comes last, and a line
// appended to the result would belong to it.
QStringList withRecent(const QStringList &recent)
{
    QStringList lines = kTwoSlots;
    lines << u"[Recent]"_s;
    for (int i = 0; i < recent.size(); ++i)
        lines << QString::number(i).rightJustified(3, QLatin1Char('0')) + u"="_s + recent[i];
    return lines;
}

/// Runs `action` on the modal window once its exec() has started.
void whenModalOpens(std::function<void(QWidget &)> action, int triesLeft = 200)
{
    // Must be called before the step that opens the window, since exec() does not return until the
    // window closes. It looks every 10 ms and sets itself up again, about two seconds in all;
    // after that it gives up without running the action.
    QTimer::singleShot(10, qApp, [action = std::move(action), triesLeft] {
        if (QWidget *modal = QApplication::activeModalWidget())
            action(*modal);
        else if (triesLeft > 0)
            whenModalOpens(action, triesLeft - 1);
    });
}

// The item must belong to this menu, which has to be open so that the item has a place to click
// on. Waiting for the menu to close lets the choice take effect before the test reads the fields.
void choose(QMenu &menu, QAction *item)
{
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
    QTRY_VERIFY(!menu.isVisible());
}

} // namespace

// The tests share one order: write the settings, open the window, act, close, then read the file.
// Real clicks and keys need an active window, so a platform that cannot activate one skips the
// test instead of failing it.
class TestForm7Recent : public QObject
{
    Q_OBJECT

private slots:
    void anEmptyListSaysSo()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        QMenu *menu = openRecentMenu(fixture);
        QVERIFY(menu);
        // The only entry is a disabled note, without a separator or a clear item. Closing with
        // nothing in the list must not leave an empty [Recent] section behind.
        QCOMPARE(itemTexts(*menu), QStringList { u"No recent colours"_s });
        QVERIFY(!menu->actions().at(0)->isEnabled());
        menu->close();
        fixture.form->close();
        QVERIFY(!fixture.readIni().contains(u"[Recent]"_s));
    }

    void aChoiceSetsTheCurrentSlotAsAPalettePick()
    {
        // The items name each colour as "&Clip" writes it, here in decimal.
        Form7Fixture fixture;
        QStringList lines = withRecent({ u"FF8000"_s, u"008080"_s });
        // Goes in near the top because the list ends with [Recent], and an appended line would be
        // read as part of that section.
        lines.insert(1, u"CScale=dec"_s);
        fixture.writeIni(lines);
        // The four lines are the pieces placed before, between and after the three numbers, so
        // FF8000 becomes "rgb(255, 128, 0)".
        fixture.writeDat("rgb(\r\n, \r\n, \r\n)\r\n");
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        QMenu *menu = openRecentMenu(fixture);
        QVERIFY(menu);
        QCOMPARE(itemTexts(*menu),
                 QStringList({ u"rgb(255, 128, 0)"_s, u"rgb(0, 128, 128)"_s, QString(),
                               u"Clear recent colours"_s }));
        QVERIFY(!menu->actions().at(0)->icon().isNull());
        // The foreground slot is current: the pick goes there, the background keeps its colour.
        QTest::keyClick(fixture.control("Text1"), Qt::Key_X, Qt::ControlModifier);
        // The second entry, 008080, is chosen, so the fields must read 00, 80 and 80. After the
        // close only ForePal has the new value.
        choose(*menu, menu->actions().at(1));
        QCOMPARE(fixture.control<QLineEdit>("Text4")->text(), u"00"_s);
        QCOMPARE(fixture.control<QLineEdit>("Text5")->text(), u"80"_s);
        QCOMPARE(fixture.control<QLineEdit>("Text6")->text(), u"80"_s);
        fixture.form->close();
        QCOMPARE(fixture.iniValue(u"ForePal"_s), u"008080"_s);
        QCOMPARE(fixture.iniValue(u"BackPal"_s), u"102030"_s);
    }

    void aPickFromTheScreenComesFirst()
    {
        Form7Fixture fixture;
        fixture.writeIni(withRecent({ u"FF8000"_s }));
        fixture.writeDat("#\r\n\r\n\r\n\r\n");
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        // Whatever the offscreen screen shows, once the fields are set apart from it.
        QTest::keyClick(fixture.control("Text1"), Qt::Key_X, Qt::ControlModifier);
        // Set up before the click, which opens the modal picker; Return then accepts the colour
        // there.
        whenModalOpens([](QWidget &modal) { QTest::keyClick(&modal, Qt::Key_Return); });
        QTest::mouseClick(fixture.control("Image1"), Qt::LeftButton);
        const QString picked = u"#"_s + fixture.control<QLineEdit>("Text4")->text()
                + fixture.control<QLineEdit>("Text5")->text()
                + fixture.control<QLineEdit>("Text6")->text();
        // The foreground slot held C0B0A0, so any other value shows that the pick reached the
        // fields.
        QVERIFY(picked != u"#C0B0A0"_s);
        QMenu *menu = openRecentMenu(fixture);
        QVERIFY(menu);
        QCOMPARE(menu->actions().at(0)->text(), picked);
        // If the screen happened to show FF8000, the pick would equal the older entry, and a
        // second line could not be expected.
        if (picked != u"#FF8000"_s)
            QCOMPARE(menu->actions().at(1)->text(), u"#FF8000"_s);
        menu->close();
        fixture.form->close();
        // The file holds the colour without the "#", so mid(1) drops it before the comparison with
        // key 000.
        QVERIFY2(fixture.readIni().contains(u"[Recent]\r\n000="_s + picked.mid(1) + u"\r\n"_s),
                 qPrintable(fixture.readIni()));
    }

    void theMenuKeyOnThePipetteOpensIt()
    {
        Form7Fixture fixture;
        fixture.writeIni(withRecent({ u"FF8000"_s }));
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        QWidget *pipette = fixture.control("Image1");
        auto *menu = fixture.form->findChild<QMenu *>(u"RecentMenu"_s);
        for (const auto &[key, modifiers] : { std::pair { Qt::Key_Menu, Qt::NoModifier },
                                              std::pair { Qt::Key_F10, Qt::ShiftModifier } }) {
            // Focus is set again in each round, because the keys act on the focused pipette and
            // the menu has taken the keyboard in between.
            pipette->setFocus(Qt::TabFocusReason);
            QTest::keyClick(pipette, key, modifiers);
            QTRY_VERIFY(menu->isVisible());
            QTest::keyClick(menu, Qt::Key_Escape);
            QTRY_VERIFY(!menu->isVisible());
            // Escape must close the menu alone and leave the window open.
            QVERIFY(fixture.form->isVisible());
        }
    }

    void clearEmptiesTheListAndTheFile()
    {
        Form7Fixture fixture;
        fixture.writeIni(withRecent({ u"FF8000"_s, u"008080"_s }));
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        QMenu *menu = openRecentMenu(fixture);
        QVERIFY(menu);
        // Found by its object name, so the test does not depend on how many colours stand above
        // it.
        choose(*menu, menu->findChild<QAction *>(u"ClearRecent"_s));
        // The background slot 102030 is current, and its red part is still 10.
        QCOMPARE(fixture.control<QLineEdit>("Text4")->text(), u"10"_s); // nothing picked
        menu = openRecentMenu(fixture);
        QVERIFY(menu);
        QCOMPARE(itemTexts(*menu), QStringList { u"No recent colours"_s });
        menu->close();
        fixture.form->close();
        // Read after the close, since that is when the list is saved. The equals sign limits the
        // search to stored values, under whatever key they might stand.
        const QString ini = fixture.readIni();
        QVERIFY(!ini.contains(u"=FF8000"_s));
        QVERIFY(!ini.contains(u"=008080"_s));
    }
};

QTEST_MAIN(TestForm7Recent)
#include "tst_form7recent.moc"
