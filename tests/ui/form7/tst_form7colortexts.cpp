// What the main window tells of its two colours beyond "&Clip": the contrast of the two slots in
// the tooltips and accessible descriptions of both swatches and the indicator, the menu on
// "&Clip" that copies the colour as #RRGGBB, rgb(), hsl(), hsv(), oklch() or its name and sets the
// case of hexadecimal digits, and the other slot's colour that the picker's loupe compares with.

#include "tests/ui/form7/form7fixture.h"

#include "ui/form1.h"
#include "ui/loupe.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <functional>

using tintwell::ui::Form1;
using tintwell::ui::Form7;
using tintwell::ui::Loupe;
using tintwell::ui::test::Form7Fixture;
using tintwell::ui::test::kTwoSlots;
using namespace Qt::StringLiterals;

namespace {

const char *const kContrastShown[] = { "Picture1", "Picture4", "Picture6" };

QString accessibleDescription(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

/// Types a pair into a hexadecimal field as a user does: the field selects its text on entry.
void typeHex(Form7Fixture &fixture, const char *field, const QString &pair)
{
    auto *edit = fixture.control<QLineEdit>(field);
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, pair);
    QCOMPARE(edit->text(), pair);
}

/// Runs `action` on the modal window once its exec() has started.
void whenModalOpens(std::function<void(QWidget &)> action, int triesLeft = 200)
{
    QTimer::singleShot(10, qApp, [action = std::move(action), triesLeft] {
        if (QWidget *modal = QApplication::activeModalWidget())
            action(*modal);
        else if (triesLeft > 0)
            whenModalOpens(action, triesLeft - 1);
    });
}

/// A right click on "&Clip", through the window system as a user's click comes: that is where
/// the context menu event is made.
QMenu *openClipMenu(Form7Fixture &fixture)
{
    auto *menu = fixture.form->findChild<QMenu *>(u"ClipMenu"_s);
    if (!menu)
        return nullptr;
    QWidget *clip = fixture.control("Command1");
    QTest::mouseClick(fixture.form->windowHandle(), Qt::RightButton, {},
                      clip->mapTo(fixture.form.get(), clip->rect().center()));
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
        return nullptr;
    return menu;
}

} // namespace

class TestForm7ColorTexts : public QObject
{
    Q_OBJECT

private slots:
    void contrastFollowsBothSlots()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        // Each swatch's tooltip names its colour between what it is and the contrast.
        const auto expectContrast = [&fixture](const QString &background, const QString &foreground,
                                               const QString &contrast) {
            QCOMPARE(fixture.control("Picture1")->toolTip(),
                     u"Background colour\n"_s + background + u"\n"_s + contrast);
            QCOMPARE(fixture.control("Picture4")->toolTip(),
                     u"Foreground colour\n"_s + foreground + u"\n"_s + contrast);
            // The indicator's own tooltip stays its first line.
            QCOMPARE(fixture.control("Picture6")->toolTip(), u"SwapObject\n"_s + contrast);
            // After what the control shows: its colour, or the indicator's key.
            for (const char *name : kContrastShown)
                QVERIFY(accessibleDescription(fixture.control(name)).endsWith(u". "_s + contrast));
        };
        expectContrast(u"\u2248 midnightblue"_s, u"\u2248 tan"_s,
                       u"Contrast 7.83:1: AA pass, AAA pass; large text AA pass, AAA pass"_s);
        QVERIFY(accessibleDescription(fixture.control("Picture1"))
                        .startsWith(u"#102030, red 16, green 32, blue 48, nearest name "
                                    "midnightblue. "_s));

        // The background becomes white, field by field: #767676 would be 4.54:1 against it,
        // C0B0A0 passes nothing.
        typeHex(fixture, "Text4", u"FF"_s);
        typeHex(fixture, "Text5", u"FF"_s);
        typeHex(fixture, "Text6", u"FF"_s);
        expectContrast(u"white"_s, u"\u2248 tan"_s,
                       u"Contrast 2.10:1: AA fail, AAA fail; large text AA fail, AAA fail"_s);
        QVERIFY(accessibleDescription(fixture.control("Picture1"))
                        .startsWith(u"#FFFFFF, red 255, green 255, blue 255, named white. "_s));

        // The other slot, after a switch.
        QTest::keyClick(fixture.control("Text6"), Qt::Key_X, Qt::ControlModifier);
        typeHex(fixture, "Text4", u"76"_s);
        typeHex(fixture, "Text5", u"76"_s);
        typeHex(fixture, "Text6", u"76"_s);
        expectContrast(u"white"_s, u"\u2248 gray"_s,
                       u"Contrast 4.54:1: AA pass, AAA fail; large text AA pass, AAA pass"_s);
    }

    void clipMenuCopiesEachForm_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("copied");
        QTest::newRow("hex") << 0 << u"#102030"_s;
        QTest::newRow("rgb") << 1 << u"rgb(16 32 48)"_s;
        QTest::newRow("hsl") << 2 << u"hsl(210 50% 13%)"_s;
        QTest::newRow("hsv") << 3 << u"hsv(210, 67%, 19%)"_s;
        QTest::newRow("oklch") << 4 << u"oklch(23.8% 0.038 250)"_s;
        QTest::newRow("name") << 5 << u"midnightblue"_s;
    }

    void clipMenuCopiesEachForm()
    {
        QFETCH(int, entry);
        QFETCH(QString, copied);
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        fixture.writeDat("[\r\n,\r\n,\r\n]\r\n");
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        QGuiApplication::clipboard()->setText(u"before"_s);
        QMenu *menu = openClipMenu(fixture);
        QVERIFY(menu);
        QStringList labels;
        for (const QAction *action : menu->actions())
            labels << action->text();
        // Each item shows what it copies.
        QCOMPARE(
                labels,
                QStringList({ u"Copy as #102030"_s, u"Copy as rgb(16 32 48)"_s,
                              u"Copy as hsl(210 50% 13%)"_s, u"Copy as hsv(210, 67%, 19%)"_s,
                              u"Copy as oklch(23.8% 0.038 250)"_s, u"Copy as \u2248 midnightblue"_s,
                              QString(), u"Lower-case hexadecimal"_s }));
        QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s); // opening copies nothing

        QAction *chosen = menu->actions().at(entry);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);

        // The left click still copies the clip format.
        QTest::mouseClick(fixture.control("Command1"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"[10,20,30]"_s);
        QVERIFY(!menu->isVisible());
    }

    void anExactNameIsShownWithoutTheSign()
    {
        Form7Fixture fixture;
        fixture.writeIni({ u"[Properties]"_s, u"BackPal=FFA500"_s });
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        QMenu *menu = openClipMenu(fixture);
        QVERIFY(menu);
        QCOMPARE(menu->findChild<QAction *>(u"CopyAs_name"_s)->text(), u"Copy as orange"_s);
        menu->close();
    }

    void lowerCaseHexReachesEveryHexText()
    {
        // The check item turns the digits of "&Clip", of "Copy as #..." and of the loupe to lower
        // case, never the fields' own, nor the letters of the user's own format; it is saved.
        Form7Fixture fixture;
        fixture.writeIni({ u"[Properties]"_s, u"BackPal=ABCDEF"_s });
        fixture.writeDat("RGB: \r\n-\r\n-\r\n;\r\n");
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        QMenu *menu = openClipMenu(fixture);
        QVERIFY(menu);
        QAction *lower = menu->findChild<QAction *>(u"LowerCaseHex"_s);
        QVERIFY(lower && lower->isCheckable() && !lower->isChecked());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(lower).center());
        QTRY_VERIFY(!menu->isVisible());

        QTest::mouseClick(fixture.control("Command1"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"RGB: ab-cd-ef;"_s);
        QCOMPARE(fixture.control<QLineEdit>("Text4")->text(), u"AB"_s);
        menu = openClipMenu(fixture);
        QVERIFY(menu);
        QCOMPARE(menu->actions().at(0)->text(), u"Copy as #abcdef"_s);
        QVERIFY(menu->findChild<QAction *>(u"LowerCaseHex"_s)->isChecked());
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(menu->actions().at(0)).center());
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(QGuiApplication::clipboard()->text(), u"#abcdef"_s);

        fixture.form->close();
        QCOMPARE(fixture.iniValue(u"HexCase"_s), u"lower"_s);
        // The next run reads it back.
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        menu = openClipMenu(fixture);
        QVERIFY(menu);
        QVERIFY(menu->findChild<QAction *>(u"LowerCaseHex"_s)->isChecked());
        QCOMPARE(menu->actions().at(0)->text(), u"Copy as #abcdef"_s);
        menu->close();
    }

    void clipMenuFromTheKeyboardAndEscapeClosesOnlyTheMenu()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        auto *clip = fixture.control<QPushButton>("Command1");
        clip->setFocus(Qt::TabFocusReason);
        auto *menu = fixture.form->findChild<QMenu *>(u"ClipMenu"_s);
        QVERIFY(menu);
        // The desktop's platform turns the menu key into a keyboard context menu event for
        // the focused control (the offscreen one has no such key): that event opens the menu.
        const auto pressMenuKey = [clip] {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, clip->rect().center(),
                                    clip->mapToGlobal(clip->rect().center()));
            QApplication::sendEvent(clip, &event);
        };
        pressMenuKey();
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(QGuiApplication::clipboard()->text(), u"rgb(16 32 48)"_s);

        // Escape in the menu is the menu's: the window, whose Escape presses "Close", stays.
        pressMenuKey();
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(fixture.form->isVisible());
    }

    void loupeComparesWithTheSlotNotCurrent()
    {
        Form7Fixture fixture;
        fixture.writeIni(kTwoSlots);
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        for (const QColor &expected : { QColor(192, 176, 160), QColor(16, 32, 48) }) {
            QColor shown;
            whenModalOpens([&shown](QWidget &modal) {
                auto *picker = qobject_cast<Form1 *>(&modal);
                if (picker) {
                    QTest::mouseMove(picker, QPoint(200, 150));
                    if (QTest::qWaitFor([picker] { return picker->loupeRect().has_value(); }))
                        shown = picker->grab().toImage().pixelColor(
                                (QPointF(picker->loupeRect()->topLeft()
                                         + Loupe::contrastSwatch().center())
                                 * picker->devicePixelRatioF())
                                        .toPoint());
                }
                QTest::keyClick(&modal, Qt::Key_Escape);
            });
            QTest::mouseClick(fixture.control("Image1"), Qt::LeftButton);
            QCOMPARE(shown, expected);
            // Next time the foreground is current, and the loupe compares with the background.
            QTest::keyClick(fixture.control("Text1"), Qt::Key_X, Qt::ControlModifier);
        }
    }
};

QTEST_MAIN(TestForm7ColorTexts)
#include "tst_form7colortexts.moc"
