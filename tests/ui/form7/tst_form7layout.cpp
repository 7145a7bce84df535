// The main window as it opens: places and sizes, captions, tooltips, focus order, pictures, the
// first fill of both slots, the "Always on Top" start-up rule and the window's placement.

#include "tests/ui/form7/form7fixture.h"

#include "ui/mainwindow/picturebox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <array>
#include <cmath>
#include <map>
#include <set>

using tintwell::ui::Form7;
using tintwell::ui::PictureBox;
using tintwell::ui::test::Form7Fixture;
using namespace Qt::StringLiterals;

namespace {

// The 23 names drive two checks: tooltips_data() makes one row per name, and
// everyControlHasAnAccessibleName() walks the list. A control left out here is covered by neither,
// while a name the window lacks gives the tests nothing to look at. placesAfterSetup_data() keeps
// its own table, so a new control has to be added in both places.
const QStringList kControls { u"Picture1"_s, u"Label1"_s,   u"Label2"_s,   u"Label3"_s,
                              u"HScroll1"_s, u"HScroll2"_s, u"HScroll3"_s, u"Text1"_s,
                              u"Text2"_s,    u"Text3"_s,    u"Text4"_s,    u"Text5"_s,
                              u"Text6"_s,    u"Check1"_s,   u"Command3"_s, u"Command1"_s,
                              u"Command2"_s, u"Picture2"_s, u"Picture3"_s, u"Picture4"_s,
                              u"Picture6"_s, u"Picture7"_s, u"Image1"_s };

QColor rgb(int red, int green, int blue)
{
    return QColor(red, green, blue);
}

// The standard 16-colour palette, the only colours the window's pictures may use.
bool isOneOfSixteen(QRgb pixel)
{
    // Built once on the first call and kept, since the check runs for every pixel. The entries
    // come from qRgb(), which sets alpha to 255, so a lookup key must be opaque too.
    static const std::set<QRgb> sixteen {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    // A fully transparent pixel passes whatever colour lies under it. Otherwise alpha is forced to
    // 255 before the lookup, so a half-transparent red 0x80FF0000 is looked up as 0xFFFF0000 and
    // is accepted.
    return qAlpha(pixel) == 0 || sixteen.count(pixel | 0xFF000000u) == 1;
}

// Counts the pixels that isOneOfSixteen() rejects, so 0 means the picture keeps to the palette. An
// image without pixels also gives 0, which is why the callers check the size or the available
// sizes first.
int countOutsideSixteen(const QImage &image)
{
    // Indexed and other formats are brought to one form with an alpha channel, so the transparency
    // test works the same for any source.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int outside = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            outside += isOneOfSixteen(argb.pixel(x, y)) ? 0 : 1;
    return outside;
}

} // namespace

// QtTest runs the private slots as tests and feeds each X() from the rows of X_data() where there
// is one. Tests that need a window create their own Form7Fixture, so settings and widget state do
// not carry over from one row to the next. Settings must be written before open(), because the
// window takes its first values from them.
class TestForm7Layout : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before the other slots, and a failure here keeps them from running. With
    // 1440 twips to the inch, 96 dpi gives 1440 / 96 = 15 twips per pixel; on another resolution
    // the pixel positions below would not apply.
    void initTestCase()
    {
        // Every value below is in pixels at 15 twips per pixel.
        QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInchX(), 96.0);
    }

    // Rectangles are x, y, width, height. Neighbours fit together by these numbers: Picture2
    // starts at 68 and is 79 high, so Picture3 begins at 147, and Text1 ends at 268 + 33 = 301,
    // one pixel into Text4 at 300. Moving one control usually means checking the next.
    void placesAfterSetup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("expected");
        // The size must match the number of entries. One entry too many does not compile, but one
        // too few does, and leaves a pair whose name is a null pointer.
        const std::array<std::pair<const char *, QRect>, 23> rows { {
                { "Picture1", { 4, 4, 57, 57 } },     { "Label1", { 80, 7, 9, 17 } },
                { "Label2", { 80, 27, 9, 17 } },      { "Label3", { 80, 47, 9, 17 } },
                { "HScroll1", { 90, 4, 175, 18 } },   { "HScroll2", { 90, 24, 175, 18 } },
                { "HScroll3", { 90, 44, 175, 18 } },  { "Text1", { 268, 4, 33, 18 } },
                { "Text2", { 268, 24, 33, 18 } },     { "Text3", { 268, 44, 33, 18 } },
                { "Text4", { 300, 4, 29, 18 } },      { "Text5", { 300, 24, 29, 18 } },
                { "Text6", { 300, 44, 29, 18 } },     { "Check1", { 4, 170, 97, 17 } },
                { "Command3", { 132, 166, 25, 25 } }, { "Command1", { 164, 166, 81, 25 } },
                { "Command2", { 248, 166, 81, 25 } }, { "Picture2", { 4, 68, 325, 79 } },
                { "Picture3", { 4, 147, 325, 14 } },  { "Picture4", { 24, 24, 17, 17 } },
                { "Picture6", { 64, 49, 11, 11 } },   { "Picture7", { 64, 36, 11, 11 } },
                { "Image1", { 108, 170, 16, 16 } },
        } };
        for (const auto &[name, rect] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << rect;
    }

    void placesAfterSetup()
    {
        QFETCH(QString, name);
        QFETCH(QRect, expected);
        Form7Fixture fixture;
        fixture.open();
        // geometry() is relative to the parent, so the expected numbers also require that the
        // parent's origin is the one the table assumes.
        QCOMPARE(fixture.control(name.toLatin1().constData())->geometry(), expected);
    }

    // The size is the client area without the frame. It follows from the table of places: the
    // palettes end at 4 + 325 = 329 and the buttons at 166 + 25 = 191, and a margin of 4 gives 333
    // by 195.
    void windowIsFixedAtTheFittedClientArea()
    {
        Form7Fixture fixture;
        Form7 &form = fixture.open();
        QCOMPARE(form.size(), QSize(333, 195));
        // Equal minimum and maximum sizes leave nothing to resize, which goes with the absent
        // maximize button checked below.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(form.windowTitle(), QStringLiteral("Tintwell 1.04"));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Picture4 lies inside Picture1 and is drawn above it.
        QCOMPARE(form.childAt(32, 32), fixture.control("Picture4"));
    }

    // Compares the raw text, so the ampersand in "&Clip" is part of the expected value: Qt takes
    // it as the mnemonic marker and does not draw it. Command3 has no text because it shows only
    // its icon.
    void captions()
    {
        Form7Fixture fixture;
        fixture.open();
        QCOMPARE(fixture.control<QLabel>("Label1")->text(), QStringLiteral("R"));
        QCOMPARE(fixture.control<QLabel>("Label2")->text(), QStringLiteral("G"));
        QCOMPARE(fixture.control<QLabel>("Label3")->text(), QStringLiteral("B"));
        QCOMPARE(fixture.control<QCheckBox>("Check1")->text(), QStringLiteral("Always on Top"));
        QCOMPARE(fixture.control<QPushButton>("Command1")->text(), QStringLiteral("&Clip"));
        QCOMPARE(fixture.control<QPushButton>("Command2")->text(), QStringLiteral("Close"));
        QCOMPARE(fixture.control<QPushButton>("Command3")->text(), QString());
    }

    void tooltips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The swatches and the indicator add the slots' contrast on a second line.
        const std::map<QString, QString> tips {
            { u"Picture1"_s, u"Background colour"_s },
            { u"Picture4"_s, u"Foreground colour"_s },
            { u"Picture2"_s, u"CommonPalette"_s },
            { u"Picture3"_s, u"UserPalette / Set : Shift+R-Button"_s },
            { u"Picture6"_s, u"SwapObject"_s },
            { u"Picture7"_s, u"CurrentColor"_s },
            { u"Command3"_s, u"Configuration"_s },
            { u"Image1"_s, u"ColorPicker"_s },
        };
        // Goes through all the controls rather than only those with a tip, so a control missing
        // from the map gets a row that expects an empty tooltip. A tip added by mistake therefore
        // fails as well.
        for (const QString &name : kControls) {
            const auto tip = tips.find(name);
            QTest::newRow(name.toLatin1().constData())
                    << name << (tip == tips.end() ? QString() : tip->second);
        }
    }

    void tooltips()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Form7Fixture fixture;
        fixture.open();
        // Only the part before the first line break is compared, which leaves the contrast line
        // out. For a control without a tooltip, section() gives an empty string, matching the
        // empty expectation.
        QCOMPARE(fixture.control(name.toLatin1().constData())->toolTip().section(u'\n', 0, 0),
                 expected);
    }

    // Compares the complete list of tab stops, so a stop that is missing, added or moved fails.
    // Six of the names in kControls are not stops: Picture1, Picture4, Picture7 and the three
    // labels.
    void tabOrderFollowsTheDesign()
    {
        Form7Fixture fixture;
        Form7 &form = fixture.open();
        QStringList stops;
        // The focus chain is a ring through the window itself, so the walk starts at the form and
        // ends when it comes back to it. The do loop is needed because the start and the end are
        // the same widget.
        QWidget *widget = &form;
        do {
            widget = widget->nextInFocusChain();
            // TabFocus is one bit that StrongFocus and WheelFocus also contain, so the mask finds
            // these policies too. Widgets that take focus by click only, or not at all, are passed
            // over.
            if (widget->focusPolicy() & Qt::TabFocus)
                stops << widget->objectName();
        } while (widget != &form);
        // The design's stops in their order, with the palettes and the pipette where they lie
        // on the window. The window still starts on the red slider; the slot indicator is the
        // stop before it, the last of the round.
        const QStringList expected { u"HScroll1"_s, u"HScroll2"_s, u"HScroll3"_s, u"Text1"_s,
                                     u"Text2"_s,    u"Text3"_s,    u"Text4"_s,    u"Text5"_s,
                                     u"Text6"_s,    u"Picture2"_s, u"Picture3"_s, u"Check1"_s,
                                     u"Image1"_s,   u"Command3"_s, u"Command1"_s, u"Command2"_s,
                                     u"Picture6"_s };
        QCOMPARE(stops, expected);
    }

    // Requires a name for every entry of kControls and that no two are equal, since a screen
    // reader could not tell such controls apart.
    void everyControlHasAnAccessibleName()
    {
        Form7Fixture fixture;
        fixture.open();
        QSet<QString> names;
        for (const QString &name : kControls) {
            QWidget *control = fixture.control(name.toLatin1().constData());
            // Only a label may fall back on its visible text, as Label1 may be known as "R". A
            // button or check box without an explicit accessible name ends up with an empty string
            // and fails, even if it has a caption.
            const QString accessible = control->accessibleName().isEmpty()
                    ? qobject_cast<QLabel *>(control) ? qobject_cast<QLabel *>(control)->text()
                                                      : QString()
                    : control->accessibleName();
            QVERIFY2(!accessible.isEmpty(), qPrintable(name));
            QVERIFY2(!names.contains(accessible), qPrintable(accessible));
            names.insert(accessible);
        }
        // Text5 is in the green row of hexadecimal fields, and the decimal field Text2 beside it
        // must differ in name. The full wording is checked for this one control as a sample.
        QCOMPARE(fixture.control("Text5")->accessibleName(), QStringLiteral("Green, hexadecimal"));
    }

    void picturesAreOurSixteenColourArt()
    {
        Form7Fixture fixture;
        Form7 &form = fixture.open();
        const QIcon icon = form.windowIcon();
        // Both sizes must be present in the icon itself. If one were missing, pixmap() could
        // deliver a picture scaled from another size, and the colour count below would judge that
        // one instead.
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        QCOMPARE(countOutsideSixteen(icon.pixmap(QSize(16, 16)).toImage()), 0);
        QCOMPARE(countOutsideSixteen(icon.pixmap(QSize(32, 32)).toImage()), 0);

        auto *configuration = fixture.control<QPushButton>("Command3");
        QCOMPARE(configuration->iconSize(), QSize(15, 15));
        const QImage gear = configuration->icon().pixmap(QSize(15, 15)).toImage();
        // The size comes before the colour count, because an absent icon would give an empty image
        // and so a count of 0.
        QCOMPARE(gear.size(), QSize(15, 15));
        QCOMPARE(countOutsideSixteen(gear), 0);

        const QImage pipette = fixture.control<PictureBox>("Image1")->image();
        QCOMPARE(pipette.size(), QSize(16, 16));
        QCOMPARE(countOutsideSixteen(pipette), 0);
    }

    // The stored colours are RRGGBB in hexadecimal: 102030 is 16, 32, 48 and C0B0A0 is 192, 176,
    // 160. Only the current slot and the three decimal fields change with StartPal; both swatches
    // must show their own colour in each row.
    void firstFillLoadsBothSlots_data()
    {
        QTest::addColumn<QString>("startPal");
        QTest::addColumn<int>("currentSlot");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("foreground");
        // BackPal 102030 and ForePal C0B0A0 in every row.
        QTest::newRow("slot 0 current") << u"0"_s << 0 << QStringList { u"16"_s, u"32"_s, u"48"_s }
                                        << rgb(16, 32, 48) << rgb(192, 176, 160);
        QTest::newRow("slot 1 current")
                << u"1"_s << 1 << QStringList { u"192"_s, u"176"_s, u"160"_s } << rgb(16, 32, 48)
                << rgb(192, 176, 160);
        // A hand-edited slot number: slot 1 ends current, and both slots keep their colours.
        QTest::newRow("slot 2 from the file")
                << u"2"_s << 1 << QStringList { u"192"_s, u"176"_s, u"160"_s } << rgb(16, 32, 48)
                << rgb(192, 176, 160);
        // The largest value a byte holds ends in the same state as 2, so any number taken from the
        // file has to be brought down to slot 1 before it selects anything.
        QTest::newRow("slot 255 from the file")
                << u"255"_s << 1 << QStringList { u"192"_s, u"176"_s, u"160"_s } << rgb(16, 32, 48)
                << rgb(192, 176, 160);
    }

    // Follows the out-of-range slot number through a whole session, from the file to the window
    // and back into the file.
    void aSlotNumberAboveOneKeepsBothStoredColoursThroughAClose()
    {
        Form7Fixture fixture;
        fixture.writeIni(
                { u"[Properties]"_s, u"BackPal=102030"_s, u"ForePal=C0B0A0"_s, u"StartPal=2"_s });
        fixture.open().close();
        QCOMPARE(fixture.iniValue(u"BackPal"_s), u"102030"_s);
        QCOMPARE(fixture.iniValue(u"ForePal"_s), u"C0B0A0"_s);
        // The test wrote 2, so finding 1 proves the file was written again. The two colours above
        // are then what the window saved, not merely the lines left over from the test.
        QCOMPARE(fixture.iniValue(u"StartPal"_s), u"1"_s);
    }

    void firstFillLoadsBothSlots()
    {
        QFETCH(QString, startPal);
        QFETCH(int, currentSlot);
        QFETCH(QStringList, fields);
        QFETCH(QColor, background);
        QFETCH(QColor, foreground);
        Form7Fixture fixture;
        fixture.writeIni({ u"[Properties]"_s, u"BackPal=102030"_s, u"ForePal=C0B0A0"_s,
                           u"StartPal="_s + startPal });
        Form7 &form = fixture.open();

        QCOMPARE(int(form.editor().CurrentSlot()), currentSlot);
        const QStringList shown { fixture.control<QLineEdit>("Text1")->text(),
                                  fixture.control<QLineEdit>("Text2")->text(),
                                  fixture.control<QLineEdit>("Text3")->text() };
        QCOMPARE(shown, fields);
        // The red slider and the hexadecimal field must agree with the decimal one. For slot 1 the
        // field "192" means slider position 192 and "C0" in Text4; the other two channels are
        // checked only through their decimal fields.
        QCOMPARE(fixture.control<QScrollBar>("HScroll1")->value(), fields[0].toInt());
        // The hexadecimal field has two digits in capitals: 16 becomes "10" and 192 becomes "c0",
        // then "C0". The zero fill would matter for values below 16.
        QCOMPARE(fixture.control<QLineEdit>("Text4")->text(),
                 QStringLiteral("%1").arg(fields[0].toInt(), 2, 16, QLatin1Char('0')).toUpper());
        QCOMPARE(fixture.control<PictureBox>("Picture1")->backColor(), background);
        QCOMPARE(fixture.control<PictureBox>("Picture4")->backColor(), foreground);
        // Picture7 follows the current slot, whereas Picture1 and Picture4 stay with the
        // background and the foreground.
        QCOMPARE(fixture.control<PictureBox>("Picture7")->backColor(),
                 currentSlot == 0 ? background : foreground);
        // The indicator's black marks the current slot: the ring for 0, the centre for 1.
        const QImage indicator = fixture.control<PictureBox>("Picture6")->image();
        // The picture is 11 by 11, so (5, 5) is its centre, and (1, 1) lies on the ring near the
        // corner. Testing both catches an indicator that is drawn in one colour or the wrong way
        // round.
        QCOMPARE(QColor(indicator.pixel(5, 5)), currentSlot == 0 ? Qt::white : Qt::black);
        QCOMPARE(QColor(indicator.pixel(1, 1)), currentSlot == 0 ? Qt::black : Qt::white);
    }

    // The range of 0 to 255 is that of one colour channel. Without tracking, a drag reports its
    // value when the slider is released and not at each position on the way.
    void slidersGetTheirRange()
    {
        Form7Fixture fixture;
        fixture.open();
        for (const char *name : { "HScroll1", "HScroll2", "HScroll3" }) {
            auto *slider = fixture.control<QScrollBar>(name);
            QCOMPARE(slider->minimum(), 0);
            QCOMPARE(slider->maximum(), 255);
            QCOMPARE(slider->singleStep(), 1);
            QCOMPARE(slider->pageStep(), 10);
            QVERIFY(!slider->hasTracking());
        }
    }

    // Cells repeat every 9 pixels across and 13 down, with one more pixel for the closing grid
    // line: 36 columns give 36 * 9 + 1 = 325 and 6 rows give 6 * 13 + 1 = 79. The user palette is
    // a single row, hence 13 + 1 = 14. Adding 4 and 6 to a cell's corner lands inside it, clear of
    // the lines.
    void palettesAreShownAsDrawn()
    {
        Form7Fixture fixture;
        fixture.writeIni({ u"[UserPalette]"_s, u"003=12AB34"_s });
        fixture.open();
        const QImage common = fixture.control<PictureBox>("Picture2")->image();
        QCOMPARE(common.size(), QSize(325, 79));
        // Row 2, column 8: red 102, green 51, blue 102; cell 215 is white; grid lines black.
        QCOMPARE(QColor(common.pixel(9 * 8 + 4, 13 * 2 + 6)), rgb(102, 51, 102));
        // Column 35 of row 5 is the last cell: 5 * 36 + 35 = 215.
        QCOMPARE(QColor(common.pixel(9 * 35 + 4, 13 * 5 + 6)), rgb(255, 255, 255));
        QCOMPARE(QColor(common.pixel(9 * 8, 13 * 2 + 6)), rgb(0, 0, 0));
        const QImage user = fixture.control<PictureBox>("Picture3")->image();
        QCOMPARE(user.size(), QSize(325, 14));
        // The key 003 counts from zero, so the stored colour appears in the fourth cell, at x = 9
        // * 3 + 4 = 31. The next cell has no entry in the file and stays white.
        QCOMPARE(QColor(user.pixel(9 * 3 + 4, 6)), rgb(0x12, 0xAB, 0x34));
        QCOMPARE(QColor(user.pixel(9 * 4 + 4, 6)), rgb(255, 255, 255));
    }

    // A stored number other than 0 means on, and OnTop() then reports -1 whatever the number was.
    // The rows for 1 and 2 also show that the value is not taken as a Qt::CheckState, where 1
    // would be PartiallyChecked. Text that is not a number counts as 0, while a missing file means
    // on.
    void topMostAtStart_data()
    {
        QTest::addColumn<QStringList>("ini");
        QTest::addColumn<Qt::CheckState>("check");
        QTest::addColumn<int>("onTop");
        QTest::newRow("no settings file") << QStringList() << Qt::Checked << -1;
        QTest::newRow("stored 1") << QStringList { u"[Properties]"_s, u"TopMost=1"_s }
                                  << Qt::Checked << -1;
        QTest::newRow("stored 0") << QStringList { u"[Properties]"_s, u"TopMost=0"_s }
                                  << Qt::Unchecked << 0;
        QTest::newRow("stored 2") << QStringList { u"[Properties]"_s, u"TopMost=2"_s }
                                  << Qt::Checked << -1;
        QTest::newRow("not a number")
                << QStringList { u"[Properties]"_s, u"TopMost=yes"_s } << Qt::Unchecked << 0;
    }

    void topMostAtStart()
    {
        QFETCH(QStringList, ini);
        QFETCH(Qt::CheckState, check);
        QFETCH(int, onTop);
        Form7Fixture fixture;
        // An empty list stands for no settings file, so nothing is written; the defaults are
        // tested only if the file is really absent.
        if (!ini.isEmpty())
            fixture.writeIni(ini);
        Form7 &form = fixture.open();
        QCOMPARE(fixture.control<QCheckBox>("Check1")->checkState(), check);
        QCOMPARE(int(form.OnTop()), onTop);
        // The check box, OnTop() and the window flag have to agree from the start, without a click
        // on the box.
        QCOMPARE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop == -1);
    }

    // All values are twips. A saved edge is kept if it is not negative and the window still ends
    // on the screen; otherwise the window is centred in the room that is left, which is rounded to
    // a whole number, halved and cut towards zero. With 19200 and 5025 the room is 14175, half of
    // it 7087.5, and the result 7087.
    void placeAxis_data()
    {
        QTest::addColumn<double>("saved");
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("expected");
        QTest::newRow("nothing stored") << -15.0 << 19200.0 << 5025.0 << 7087.0;
        QTest::newRow("left edge 0") << 0.0 << 19200.0 << 5025.0 << 0.0;
        // The limit itself is allowed: 14175 + 5025 is exactly 19200. The next two rows go past it
        // by one twip and by half a twip, and both are centred.
        QTest::newRow("right edge on the screen's") << 14175.0 << 19200.0 << 5025.0 << 14175.0;
        QTest::newRow("one twip beyond") << 14176.0 << 19200.0 << 5025.0 << 7087.0;
        QTest::newRow("fraction of a twip beyond") << 14175.5 << 19200.0 << 5025.0 << 7087.0;
        // The window does not fit even at 0, so it is centred with negative room: (5010 - 5025) /
        // 2 is -7.5, which is cut towards zero to -7, not rounded down to -8.
        QTest::newRow("wider than the screen") << 0.0 << 5010.0 << 5025.0 << -7.0;
        QTest::newRow("room rounded half to even") << -1.0 << 100.5 << 0.0 << 50.0;
        QTest::newRow("room of 2.5 rounds down to 2") << -1.0 << 2.5 << 0.0 << 1.0;
        // Shows that the rounding comes before the halving: 3.5 becomes 4 and then 2, whereas
        // halving first would give 1.75 and a cut to 1.
        QTest::newRow("room of 3.5 rounds up to 4") << -1.0 << 3.5 << 0.0 << 2.0;
        // The window reports pixels, which become twips as floats, the way they are loaded and
        // measured: at a factor no float holds, a window at the right edge stays there.
        for (const float dpi : { 110.0F, 168.0F }) {
            const float factor = 1440.0F / dpi;
            // The product is formed in float and widened only afterwards. Multiplying in double
            // would give slightly different numbers, and the right edge row would no longer test
            // the sums the window really compares.
            const auto twips = [factor](int pixels) {
                return static_cast<double>(static_cast<float>(pixels) * factor);
            };
            QTest::addRow("right edge at %g dpi", double(dpi))
                    << twips(1280 - 300) << twips(1280) << twips(300) << twips(1280 - 300);
            // A left edge of 981 pixels plus a width of 300 is 1281, one more than the screen, so
            // the result is the centred place. At 168 dpi the room is 980 pixels or 8400 twips,
            // which gives 4200.
            QTest::addRow("one pixel beyond at %g dpi", double(dpi))
                    << twips(1280 - 299) << twips(1280) << twips(300)
                    << std::trunc(std::nearbyint(twips(1280) - twips(300)) / 2.0);
        }
    }

    void placeAxis()
    {
        QFETCH(double, saved);
        QFETCH(double, screen);
        QFETCH(double, window);
        QFETCH(double, expected);
        // placeAxis() is static and needs no window. QCOMPARE allows doubles a tiny relative
        // difference, far smaller than one twip.
        QCOMPARE(Form7::placeAxis(saved, screen, window), expected);
    }

    // Each axis is decided on its own: a bad Top leaves a good Left in place and the other way
    // round. Left and Top are in pixels in the file, and the frame's corner is what gets restored.
    void placementFromSettings_data()
    {
        QTest::addColumn<QStringList>("ini");
        QTest::addColumn<bool>("leftRestored");
        QTest::addColumn<bool>("topRestored");
        QTest::newRow("no settings file") << QStringList() << false << false;
        QTest::newRow("both stored")
                << QStringList { u"[Properties]"_s, u"Left=40"_s, u"Top=30"_s } << true << true;
        QTest::newRow("top off the screen")
                << QStringList { u"[Properties]"_s, u"Left=40"_s, u"Top=100000"_s } << true
                << false;
        QTest::newRow("left negative")
                << QStringList { u"[Properties]"_s, u"Left=-2"_s, u"Top=30"_s } << false << true;
    }

    void placementFromSettings()
    {
        QFETCH(QStringList, ini);
        QFETCH(bool, leftRestored);
        QFETCH(bool, topRestored);
        Form7Fixture fixture;
        if (!ini.isEmpty())
            fixture.writeIni(ini);
        Form7 &form = fixture.open();
        // The whole screen is used, not the area left by a task bar, and the size includes the
        // window frame where there is one.
        const QSize screen = form.screen()->geometry().size();
        const QSize frame = form.frameGeometry().size();
        // Repeats the centring in twips with whole numbers, cutting after each division. For a
        // spare width of 467 pixels this is 467 * 15 = 7005, then 3502, then 233.
        const int centredLeft = (screen.width() - frame.width()) * 15 / 2 / 15;
        const int centredTop = (screen.height() - frame.height()) * 15 / 2 / 15;
        QCOMPARE(form.frameGeometry().left(), leftRestored ? 40 : centredLeft);
        QCOMPARE(form.frameGeometry().top(), topRestored ? 30 : centredTop);
    }
};

// Creates the QApplication that widgets need and runs the slots. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestForm7Layout)
#include "tst_form7layout.moc"
