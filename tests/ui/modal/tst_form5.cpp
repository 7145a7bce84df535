/*
 * Drives the Form5 configuration dialog as a user would, by mouse, keyboard and clipboard, and
 * checks its geometry, tab order, sample text and what it writes back into the ClipSettings it was
 * given. Many tests build the dialog over a ModalHost and inspect it directly. Those about closing
 * it run showConfiguration instead, after registering a callback with whenModalOpens that acts
 * inside the open dialog. Widgets are looked up by object name through control(), so renaming one
 * breaks the tests that use it. Each function ending in _data supplies the rows for the test of
 * the same name, which runs once per row.
 */
#include "ui/configuration/form5.h"
#include "ui/twips.h"

#include "clip/clipsettings.h"
#include "tests/ui/modal/modalhost.h"

#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using tintwell::clip::ClipSettings;
using tintwell::ui::Form5;
using tintwell::ui::twipsPerPixel;
using tintwell::ui::test::ModalHost;
using tintwell::ui::test::whenModalOpens;

Q_DECLARE_METATYPE(ClipSettings)

using namespace Qt::StringLiterals;

namespace {

// Finds a descendant of the dialog by object name, at whatever depth it sits. A widget of that
// name but another type than T counts as not found. The dialog keeps ownership of the result.
template<typename T = QWidget>
T *control(QWidget &dialog, const char *name)
{
    auto *found = dialog.findChild<T *>(QString::fromLatin1(name));
    // Aborts the whole run and names the missing control, so callers can use the returned pointer
    // without testing it.
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Text6 is the read-only sample line that shows how a copied colour will look with the current
// base and texts.
QString sampleText(QWidget &dialog)
{
    return control<QLineEdit>(dialog, "Text6")->text();
}

/// How a user closes the dialog without OK.
enum class Dismiss { CancelButton, EscapeKey, CloseBox };

// Closes an open dialog in one of the three ways that must not save anything.
void dismiss(QWidget &dialog, Dismiss how)
{
    switch (how) {
    case Dismiss::CancelButton:
        QTest::mouseClick(control(dialog, "Command2"), Qt::LeftButton);
        break;
    case Dismiss::EscapeKey:
        // The key goes to a text field, not to the dialog itself, so this also proves that the
        // field lets Escape through to the dialog.
        QTest::keyClick(control(dialog, "Text2"), Qt::Key_Escape);
        break;
    case Dismiss::CloseBox:
        // Takes the same close event path as the window's close box, without needing a window
        // manager to draw one.
        dialog.close();
        break;
    }
}

} // namespace

// Lets the enum travel through addColumn and QFETCH. The macro specialises a Qt template, so it
// has to stand outside the unnamed namespace that holds Dismiss.
Q_DECLARE_METATYPE(Dismiss)

class TestForm5 : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void windowAndTabOrder();
    void placedByTheCentringFormula_data();
    void placedByTheCentringFormula();
    void dialogCentredOverTheMainWindow();
    void sample_data();
    void sample();
    void sampleFollowsEveryChange();
    void baseOpensAndSaves_data();
    void baseOpensAndSaves();
    void okStoresTheTextsUntrimmed();
    void okKeepsTheBytesOfUneditedFields();
    void noLengthIsCut();
    void pastedLineBreaksAreLeftOut_data();
    void pastedLineBreaksAreLeftOut();
    void enterInAFieldPressesOk();
    void dismissingStoresNothing_data();
    void dismissingStoresNothing();
    void focusSelectsTheWholeText();
    void topmostRestoredHoweverItCloses_data();
    void topmostRestoredHoweverItCloses();
    void notTopmostStaysSo();
};

void TestForm5::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // pixels, relative to the control's container

    // The frame starts 4 pixels above its container's top edge and ends at -4 + 73 = 69, which
    // leaves 5 pixels before the buttons at 74.
    QTest::newRow("Frame1") << u"Frame1"_s << QRect(4, -4, 325, 73);
    QTest::newRow("Option1") << u"Option1"_s << QRect(8, 12, 101, 17);
    QTest::newRow("Option2") << u"Option2"_s << QRect(8, 28, 101, 17);
    QTest::newRow("Text1") << u"Text1"_s << QRect(8, 48, 137, 18);
    QTest::newRow("Label2") << u"Label2"_s << QRect(144, 51, 17, 17);
    QTest::newRow("Text2") << u"Text2"_s << QRect(160, 48, 25, 18);
    QTest::newRow("Label3") << u"Label3"_s << QRect(184, 51, 17, 17);
    QTest::newRow("Text3") << u"Text3"_s << QRect(200, 48, 25, 18);
    QTest::newRow("Label4") << u"Label4"_s << QRect(224, 51, 17, 17);
    QTest::newRow("Text4") << u"Text4"_s << QRect(240, 48, 77, 18);
    QTest::newRow("Label5") << u"Label5"_s << QRect(116, 14, 49, 17);
    QTest::newRow("Text6") << u"Text6"_s << QRect(164, 14, 153, 18);
    QTest::newRow("Command1") << u"Command1"_s << QRect(164, 74, 81, 25);
    // Ends at 248 + 81 = 329 across and 74 + 25 = 99 down, leaving a margin of 4 pixels on both
    // sides of a 333 x 103 dialog.
    QTest::newRow("Command2") << u"Command2"_s << QRect(248, 74, 81, 25);
}

// Checks one control per row. The dialog is never shown, so its constructor alone has to set every
// size and position.
void TestForm5::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    ModalHost host;
    ClipSettings clip;
    Form5 dialog(host.owner(), clip);
    // The expected rectangles are pixels at 15 twips each. Checking the scale first makes a
    // different screen resolution fail here instead of as a puzzling mismatch in the geometry.
    QCOMPARE(twipsPerPixel(&dialog), QPointF(15.0, 15.0));
    // The temporary Latin-1 copy of the name lives until the end of this full expression, which is
    // long enough for the lookup.
    QCOMPARE(control(dialog, name.toLatin1().constData())->geometry(), geometry);
    QCOMPARE(dialog.size(), QSize(333, 103));
}

void TestForm5::windowAndTabOrder()
{
    ModalHost host;
    ClipSettings clip;
    Form5 dialog(host.owner(), clip);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Configuration"));
    QVERIFY(!dialog.windowIcon().isNull());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // Equal limits are what keep the user from resizing the window.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());

    const std::pair<const char *, const char *> captions[] = {
        { "Option1", "Decimal" }, { "Option2", "Hexadecimal" },
        { "Label2", "R" },        { "Label3", "G" },
        { "Label4", "B" },        { "Label5", "Sample :" },
        { "Command1", "OK" },     { "Command2", "Cancel" },
    };
    for (auto [name, caption] : captions) {
        QWidget *widget = control(dialog, name);
        QCOMPARE(widget->accessibleName(), QString::fromLatin1(caption));
        // Reading the caption as a property goes through the meta-object, so labels, radio buttons
        // and push buttons can share this loop without casts. The comparison is exact, so a
        // mnemonic ampersand in a caption would fail it.
        const QVariant text = widget->property("text");
        QCOMPARE(text.toString(), QString::fromLatin1(caption));
    }
    QVERIFY(control<QPushButton>(dialog, "Command1")->isDefault());
    QVERIFY(control<QLineEdit>(dialog, "Text6")->isReadOnly());
    // Tab must pass over the sample, though it is a line edit like the four fields around it.
    QVERIFY(!(control(dialog, "Text6")->focusPolicy() & Qt::TabFocus));
    QVERIFY(control<QGroupBox>(dialog, "Frame1")->title().isEmpty());

    // Tab walks the options first, then the four fields in their row, then OK and Cancel;
    // the sample is skipped.
    const char *order[] = { "Option1", "Option2", "Text1",    "Text2",
                            "Text3",   "Text4",   "Command1", "Command2" };
    QWidget *widget = control(dialog, order[0]);
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // The focus chain also holds widgets that Tab does not stop at, such as the sample. At
        // least one step is always taken, because the current widget accepts Tab itself and would
        // otherwise be found again.
        do {
            widget = widget->nextInFocusChain();
        } while (!(widget->focusPolicy() & Qt::TabFocus));
        QCOMPARE(widget->objectName(), QString::fromLatin1(order[i]));
    }
}

void TestForm5::placedByTheCentringFormula_data()
{
    QTest::addColumn<QRectF>("owner");
    QTest::addColumn<QSizeF>("dialog");
    QTest::addColumn<QPointF>("expected");

    // Half the owner less half the dialog is added to the owner's corner: 3000 + 2520 - 2520 =
    // 3000 and 1500 + 1710 - 810 = 2400.
    QTest::newRow("even sizes") << QRectF(3000, 1500, 5040, 3420) << QSizeF(5040, 1620)
                                << QPointF(3000, 2400);
    // Each half is cut to a whole twip before subtracting: 2527 - 2512 = 15 across and 1717 - 787
    // = 930 down.
    QTest::newRow("odd sizes drop the remainder")
            << QRectF(0, 0, 5055, 3435) << QSizeF(5025, 1575) << QPointF(15, 930);
    // Ties go to the even neighbour before the halving: 4.5 becomes 4 and 2.5 becomes 2, giving 2
    // - 1, while 5.5 becomes 6 and 3.5 becomes 4, giving 3 - 2.
    QTest::newRow("half twips round to even first")
            << QRectF(0, 0, 4.5, 5.5) << QSizeF(2.5, 3.5) << QPointF(2 - 1, 3 - 2);
    // The result is not pulled back onto the screen: -4000 + 2527 - 2512 = -3985 and -2000 + 1717
    // - 787 = -1070.
    QTest::newRow("partly off the screen stays off")
            << QRectF(-4000, -2000, 5055, 3435) << QSizeF(5025, 1575) << QPointF(-3985, -1070);
}

// Tests the formula by itself, in twips and without any window, so no screen or window manager can
// affect the result.
void TestForm5::placedByTheCentringFormula()
{
    QFETCH(QRectF, owner);
    QFETCH(QSizeF, dialog);
    QFETCH(QPointF, expected);
    QCOMPARE(Form5::centredOver(owner, dialog.width(), dialog.height()), expected);
}

void TestForm5::dialogCentredOverTheMainWindow()
{
    ModalHost host;
    // Set before the dialog is built, because the position is read straight after construction,
    // without showing it.
    host.frame = QRectF(3000, 1500, 5055, 3435); // 337 x 229 pixels at 15 twips per pixel
    ClipSettings clip;
    Form5 dialog(host.owner(), clip);
    // 333 x 103 pixels are 4995 x 1545 twips: left 3000 + 2527 - 2497, top 1500 + 1717 - 772.
    QCOMPARE(dialog.pos(), QPoint(3030 / 15, 2445 / 15));
}

// The sample is text 1, red, text 2, green, text 3, blue, text 4, with every channel at its
// maximum: FF in hexadecimal, 255 in decimal.
void TestForm5::sample_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QStringList>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty, hexadecimal")
            << u"hex"_s << QStringList { u""_s, u""_s, u""_s, u""_s } << u"FFFFFF"_s;
    QTest::newRow("empty, decimal")
            << u"dec"_s << QStringList { u""_s, u""_s, u""_s, u""_s } << u"255255255"_s;
    QTest::newRow("number sign, hexadecimal")
            << u"hex"_s << QStringList { u"#"_s, u""_s, u""_s, u""_s } << u"#FFFFFF"_s;
    QTest::newRow("comma and space, decimal")
            << u"dec"_s << QStringList { u""_s, u", "_s, u", "_s, u""_s } << u"255, 255, 255"_s;
    // The stored base is matched without regard to case, so DEC selects decimal.
    QTest::newRow("all four, decimal")
            << u"DEC"_s << QStringList { u"rgb("_s, u","_s, u","_s, u")"_s }
            << u"rgb(255,255,255)"_s;
    // Only the exact word dec selects decimal. A longer word that begins with it falls back to
    // hexadecimal.
    QTest::newRow("unknown base shows hexadecimal")
            << u"decimal"_s << QStringList { u"<"_s, u"-"_s, u"-"_s, u">"_s } << u"<FF-FF-FF>"_s;
    QTest::newRow("non-ASCII texts")
            << u"hex"_s << QStringList { u"«"_s, u"·"_s, u"·"_s, u"»"_s } << u"«FF·FF·FF»"_s;
}

void TestForm5::sample()
{
    QFETCH(QString, scale);
    QFETCH(QStringList, format);
    QFETCH(QString, expected);
    ModalHost host;
    // The settings hold bytes, not QStrings. The conversion yields UTF-8, which is how the
    // non-ASCII row reaches the dialog.
    ClipSettings clip { scale.toStdString(),
                        { format[0].toStdString(), format[1].toStdString(), format[2].toStdString(),
                          format[3].toStdString() } };
    Form5 dialog(host.owner(), clip);
    QCOMPARE(sampleText(dialog), expected);
}

// Makes the changes one after another on a single dialog, so each expected sample builds on the
// edits before it.
void TestForm5::sampleFollowsEveryChange()
{
    ModalHost host;
    ClipSettings clip { "hex", { "#", "", "", "" } };
    Form5 dialog(host.owner(), clip);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QTest::keyClicks(control(dialog, "Text4"), u";"_s);
    QCOMPARE(sampleText(dialog), QStringLiteral("#FFFFFF;"));
    QTest::mouseClick(control(dialog, "Option1"), Qt::LeftButton);
    QCOMPARE(sampleText(dialog), QStringLiteral("#255255255;"));
    // Text2 stands between red and green, so the slash appears after the first 255 only.
    QTest::keyClicks(control(dialog, "Text2"), u"/"_s);
    QCOMPARE(sampleText(dialog), QStringLiteral("#255/255255;"));
    QTest::mouseClick(control(dialog, "Option2"), Qt::LeftButton);
    QCOMPARE(sampleText(dialog), QStringLiteral("#FF/FFFF;"));
    // Switching the base changes only the filler; the fields keep their texts.
    QCOMPARE(control<QLineEdit>(dialog, "Text1")->text(), QStringLiteral("#"));
    QCOMPARE(control<QLineEdit>(dialog, "Text2")->text(), QStringLiteral("/"));
    QCOMPARE(control<QLineEdit>(dialog, "Text4")->text(), QStringLiteral(";"));
    // Emptying a field by the keyboard counts as a change too.
    control(dialog, "Text1")->setFocus();
    // Text1 holds just the number sign, so one Backspace empties it and the sample loses its
    // prefix.
    QTest::keyClick(control(dialog, "Text1"), Qt::Key_Backspace);
    QCOMPARE(sampleText(dialog), QStringLiteral("FF/FFFF;"));
}

void TestForm5::baseOpensAndSaves_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("decimalSelected");
    QTest::addColumn<QString>("savedByOk");

    QTest::newRow("dec") << u"dec"_s << true << u"dec"_s;
    QTest::newRow("DEC") << u"DEC"_s << true << u"dec"_s;
    QTest::newRow("Dec") << u"Dec"_s << true << u"dec"_s;
    QTest::newRow("hex") << u"hex"_s << false << u"hex"_s;
    QTest::newRow("empty") << u""_s << false << u"hex"_s;
    // OK writes back the base of the selected option, not the stored word: an unrecognised one is
    // replaced by hex, and DEC above becomes dec.
    QTest::newRow("decimal") << u"decimal"_s << false << u"hex"_s;
    // The stored base is not trimmed before it is compared, so a leading space is enough to make
    // it unrecognised.
    QTest::newRow("dec with a space") << u" dec"_s << false << u"hex"_s;
}

void TestForm5::baseOpensAndSaves()
{
    QFETCH(QString, stored);
    QFETCH(bool, decimalSelected);
    QFETCH(QString, savedByOk);
    ModalHost host;
    ClipSettings clip { stored.toStdString(), {} };
    Form5 dialog(host.owner(), clip);
    QCOMPARE(control<QRadioButton>(dialog, "Option1")->isChecked(), decimalSelected);
    QCOMPARE(control<QRadioButton>(dialog, "Option2")->isChecked(), !decimalSelected);
    QTest::mouseClick(control(dialog, "Command1"), Qt::LeftButton);
    QCOMPARE(QString::fromStdString(clip.ClipScale), savedByOk);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// Spaces are meaningful in a clip format, as in a separator of comma and space, so OK must store
// them at both ends of a text.
void TestForm5::okStoresTheTextsUntrimmed()
{
    ModalHost host;
    ClipSettings clip { "hex", { "old", "old", "old", "old" } };
    Form5 dialog(host.owner(), clip);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const char *names[] = { "Text1", "Text2", "Text3", "Text4" };
    const char *typed[] = { "  (", " , ", "", ") " };
    for (std::size_t i = 0; i < 4; ++i) {
        auto *field = control<QLineEdit>(dialog, names[i]);
        // Clears the old text by key, as a user would. This matters for Text3, where nothing is
        // typed afterwards and the stored text must end up empty, not old.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QString::fromUtf8(typed[i]));
    }
    QTest::mouseClick(control(dialog, "Option1"), Qt::LeftButton);
    QTest::mouseClick(control(dialog, "Command1"), Qt::LeftButton);
    QCOMPARE(clip.ClipScale, std::string("dec"));
    for (std::size_t i = 0; i < 4; ++i)
        QCOMPARE(clip.ClipFormat[i], std::string(typed[i]));
}

void TestForm5::okKeepsTheBytesOfUneditedFields()
{
    // A clip format written on Windows holds its code page's bytes: B0 is a degree sign there,
    // A4 a currency sign. Bytes that are UTF-8 already are shown as such.
    ModalHost host;
    // The third text ends in 80, the euro sign in code page 1252. The fourth is valid UTF-8 for a
    // degree sign and a C; its literal is split because the C would otherwise be read as another
    // digit of the hexadecimal escape.
    ClipSettings clip { "hex",
                        { "\xB0", "\xA4", "a\xB0\x80",
                          "\xC2\xB0"
                          "C" } };
    // OK overwrites clip, so the original bytes are kept here to compare with.
    const ClipSettings read = clip;
    Form5 dialog(host.owner(), clip);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(control<QLineEdit>(dialog, "Text1")->text(), u"\u00B0"_s);
    QCOMPARE(control<QLineEdit>(dialog, "Text2")->text(), u"\u00A4"_s);
    QCOMPARE(control<QLineEdit>(dialog, "Text3")->text(), u"a\u00B0\u20AC"_s);
    QCOMPARE(control<QLineEdit>(dialog, "Text4")->text(), u"\u00B0C"_s);
    QCOMPARE(sampleText(dialog), u"\u00B0FF\u00A4FFa\u00B0\u20ACFF\u00B0C"_s);

    // An edit made and taken back leaves the field as it was filled.
    auto *text2 = control<QLineEdit>(dialog, "Text2");
    text2->setFocus();
    text2->end(false);
    // Types a character and deletes it again. The field was touched but shows its initial text, so
    // its single byte A4 must be stored unchanged, not as the two bytes of its UTF-8 form.
    QTest::keyClicks(text2, u"x"_s);
    QTest::keyClick(text2, Qt::Key_Backspace);
    // An edited field is stored as what it shows.
    auto *text3 = control<QLineEdit>(dialog, "Text3");
    text3->setFocus();
    text3->end(false);
    QTest::keyClicks(text3, u"!"_s);

    QTest::mouseClick(control(dialog, "Command1"), Qt::LeftButton);
    QCOMPARE(clip.ClipFormat[0], read.ClipFormat[0]);
    QCOMPARE(clip.ClipFormat[1], read.ClipFormat[1]);
    // The edited field is saved as UTF-8 throughout: B0 becomes C2 B0, 80 becomes E2 82 AC, and
    // the typed exclamation mark follows.
    QCOMPARE(clip.ClipFormat[2], std::string("a\xC2\xB0\xE2\x82\xAC!"));
    QCOMPARE(clip.ClipFormat[3], read.ClipFormat[3]);
}

void TestForm5::noLengthIsCut()
{
    ModalHost host;
    // 40000 is above the 32767 characters that a QLineEdit accepts by default, so the fields need
    // a raised limit to pass.
    const std::string longText(40000, 'w');
    ClipSettings clip { "hex", { longText, "", "", longText + "\xB0" } };
    Form5 dialog(host.owner(), clip);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(control<QLineEdit>(dialog, "Text1")->text().size(), 40000);
    // Two long texts, one degree sign from the byte B0 and three channels of two digits: 80000 + 1
    // + 6 = 80007.
    QCOMPARE(sampleText(dialog).size(), 2 * 40000 + 1 + 3 * 2);
    auto *text1 = control<QLineEdit>(dialog, "Text1");
    text1->setFocus();
    text1->end(false);
    QTest::keyClicks(text1, u"x"_s);
    QTest::mouseClick(control(dialog, "Command1"), Qt::LeftButton);
    QCOMPARE(clip.ClipFormat[0], longText + "x");
    // Not edited, so the lone byte B0 comes back as it was, even behind 40000 other characters.
    QCOMPARE(clip.ClipFormat[3], longText + "\xB0");
}

void TestForm5::pastedLineBreaksAreLeftOut_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");

    QTest::newRow("CR LF") << u"a\r\nb"_s << u"ab"_s;
    QTest::newRow("lone CR") << u"a\rb"_s << u"ab"_s;
    QTest::newRow("lone LF") << u"a\nb"_s << u"ab"_s;
    QTest::newRow("trailing CR LF") << u", \r\n"_s << u", "_s;
    // A paste of nothing but breaks must insert nothing and leave the cursor where it was.
    QTest::newRow("only breaks") << u"\r\n\r\n\n\r"_s << u""_s;
    QTest::newRow("no break") << u"; "_s << u"; "_s;
}

void TestForm5::pastedLineBreaksAreLeftOut()
{
    // Each text is one line of the clip format file: a line break in it would shift the later
    // texts down by a line at the next start.
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    ModalHost host;
    ClipSettings clip { "hex", { "", "[]", "", "" } };
    Form5 dialog(host.owner(), clip);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *field = control<QLineEdit>(dialog, "Text2");
    field->setFocus();
    // Puts the cursor between the brackets, so the test sees that the paste lands there and leaves
    // the text on both sides alone.
    field->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(pasted);
    // Pastes with the keyboard shortcut, because setting the text from code would not pass through
    // the field's handling of a paste.
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), u"["_s + kept + u"]"_s);
    // The cursor advances by the characters kept, not by those pasted: for a, CR, LF, b it stands
    // at 1 + 2 = 3.
    QCOMPARE(field->cursorPosition(), 1 + kept.size());
    QTest::mouseClick(control(dialog, "Command1"), Qt::LeftButton);
    QCOMPARE(QString::fromStdString(clip.ClipFormat[1]), u"["_s + kept + u"]"_s);
}

void TestForm5::enterInAFieldPressesOk()
{
    ModalHost host;
    ClipSettings clip { "dec", { "", "", "", "" } };
    tintwell::ui::ModalOwner owner = host.owner();
    // The callback has to be registered before showConfiguration, which does not return until the
    // dialog has closed.
    whenModalOpens([](QWidget &dialog) {
        auto *field = control<QLineEdit>(dialog, "Text3");
        field->setFocus();
        QTest::keyClicks(field, u"+"_s);
        // Nothing else here closes the dialog, so Return in the field has to reach the default
        // button, OK.
        QTest::keyClick(field, Qt::Key_Return);
    });
    tintwell::ui::showConfiguration(owner, clip);
    QCOMPARE(clip.ClipFormat[2], std::string("+"));
}

void TestForm5::dismissingStoresNothing_data()
{
    QTest::addColumn<Dismiss>("how");
    QTest::newRow("Cancel") << Dismiss::CancelButton;
    QTest::newRow("Escape") << Dismiss::EscapeKey;
    QTest::newRow("close box") << Dismiss::CloseBox;
}

void TestForm5::dismissingStoresNothing()
{
    QFETCH(Dismiss, how);
    ModalHost host;
    // An unrecognised base survives a dialog that was not confirmed, edits and all.
    ClipSettings clip { "Decimal!", { "a", "b", "c", "d" } };
    // The dialog works on clip itself, so a copy is needed to tell whether dismissing it changed
    // anything.
    const ClipSettings before = clip;
    tintwell::ui::ModalOwner owner = host.owner();
    whenModalOpens([how](QWidget &dialog) {
        // Changes both the base and a text first, so that a dialog which stored edits as they are
        // made would be caught.
        QTest::mouseClick(control(dialog, "Option1"), Qt::LeftButton);
        auto *field = control<QLineEdit>(dialog, "Text2");
        field->setFocus();
        QTest::keyClicks(field, u"xyz"_s);
        dismiss(dialog, how);
    });
    tintwell::ui::showConfiguration(owner, clip);
    QCOMPARE(clip.ClipScale, before.ClipScale);
    QVERIFY(clip.ClipFormat == before.ClipFormat);

    // The next opening starts again from what is stored.
    Form5 again(owner, clip);
    QCOMPARE(control<QLineEdit>(again, "Text2")->text(), QStringLiteral("b"));
    // The base is still the unrecognised one, which opens as hexadecimal, although decimal was
    // chosen in the dismissed dialog.
    QVERIFY(control<QRadioButton>(again, "Option2")->isChecked());
}

void TestForm5::focusSelectsTheWholeText()
{
    ModalHost host;
    ClipSettings clip { "hex", { "prefix", "sep", "sep", "suffix" } };
    Form5 dialog(host.owner(), clip);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Text2 comes last on purpose: it keeps the focus, and the Tab pressed after the loop starts
    // from there.
    for (const char *name : { "Text4", "Text2" }) {
        auto *field = control<QLineEdit>(dialog, name);
        // A click in the middle of the text still selects all of it, so typing replaces it.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, field->height() / 2));
        // Retries for a while, since the selection may be made only after the click has been fully
        // processed.
        QTRY_COMPARE(field->selectedText(), field->text());
        QTest::keyClicks(field, u"!"_s);
        QCOMPARE(field->text(), QStringLiteral("!"));
    }
    // Tab into a field selects it as well.
    auto *field = control<QLineEdit>(dialog, "Text3");
    QTest::keyClick(control(dialog, "Text2"), Qt::Key_Tab);
    QTRY_VERIFY(field->hasFocus());
    QTRY_COMPARE(field->selectedText(), QStringLiteral("sep"));
}

void TestForm5::topmostRestoredHoweverItCloses_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<Dismiss>("how");
    // The Cancel given here applies to the second opening. The first is closed with OK.
    QTest::newRow("OK") << true << Dismiss::CancelButton;
    QTest::newRow("Cancel") << false << Dismiss::CancelButton;
    QTest::newRow("Escape") << false << Dismiss::EscapeKey;
    QTest::newRow("close box") << false << Dismiss::CloseBox;
}

// The host's topmost state must be dropped while the dialog is open and put back afterwards. Here
// -1 stands for topmost and 0 for not.
void TestForm5::topmostRestoredHoweverItCloses()
{
    QFETCH(bool, ok);
    QFETCH(Dismiss, how);
    ModalHost host;
    host.onTop = -1;
    ClipSettings clip;
    tintwell::ui::ModalOwner owner = host.owner();
    // Starts at 1, a value the host never has here, so the later comparison with 0 also proves
    // that the callback ran.
    std::int16_t onTopWhileOpen = 1;
    whenModalOpens([&](QWidget &dialog) {
        onTopWhileOpen = host.onTop;
        if (ok)
            QTest::mouseClick(control(dialog, "Command1"), Qt::LeftButton);
        else
            dismiss(dialog, how);
    });
    // Twice in a row: the second opening finds the window topmost again.
    for (int round = 0; round < 2; ++round) {
        // The second opening gets a callback of its own, which does not record the state and never
        // presses OK.
        if (round == 1)
            whenModalOpens([&](QWidget &dialog) { dismiss(dialog, how); });
        tintwell::ui::showConfiguration(owner, clip);
        QCOMPARE(host.onTop, std::int16_t(-1));
        QCOMPARE(host.WasOnTop, std::int16_t(-1));
    }
    QCOMPARE(onTopWhileOpen, std::int16_t(0));
    // The exact sequence of calls: each opening clears the state once and restores it once, with
    // no extra call in between.
    QCOMPARE(host.onTopCalls, (std::vector<std::int16_t> { 0, -1, 0, -1 }));
}

// A window that was not topmost must not become so when the dialog closes.
void TestForm5::notTopmostStaysSo()
{
    ModalHost host;
    host.WasOnTop = -1; // left over from an earlier opening; this one must overwrite it
    ClipSettings clip;
    tintwell::ui::ModalOwner owner = host.owner();
    whenModalOpens([](QWidget &dialog) { dismiss(dialog, Dismiss::CancelButton); });
    tintwell::ui::showConfiguration(owner, clip);
    QCOMPARE(host.WasOnTop, std::int16_t(0));
    // With nothing to drop or restore, the host's topmost state is not set even once, not even to
    // the value it already has.
    QVERIFY(host.onTopCalls.empty());
}

// Provides main() with an application object and runs the slots. The test class is declared in a
// source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestForm5)
#include "tst_form5.moc"
