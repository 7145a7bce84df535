// The three windows in each language the program ships, and in one it lacks (xx_XX, which
// stays English): their texts are those of the built-in translations, every caption fits its
// control as the program draws it, and no two controls of a window share a mnemonic.

#include "ui/configuration/form5.h"
#include "ui/contrasttext.h"
#include "ui/mainwindow/form7.h"
#include "ui/picker/form1.h"
#include "ui/picker/loupe.h"
#include "ui/programfont.h"
#include "ui/translations.h"

#include "clip/clipsettings.h"
#include "desktop/desktopsnapshot.h"
#include "tests/ui/form7/form7fixture.h"
#include "tests/ui/modal/modalhost.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTranslator>
#include <QtTest>

#include <array>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The contexts under which the .qm files keep these classes' texts. A lookup must spell them
// exactly, namespace included, or it finds nothing and Catalogue::text() falls back to English.
const char *const kForm7 = "tintwell::ui::Form7";
const char *const kForm5 = "tintwell::ui::Form5";
const char *const kForm1 = "tintwell::ui::Form1";

/// What the .qm of a language holds for a text: read from the file itself, not through the
/// program's loader, so a loader that picks the wrong file or none shows.
class Catalogue
{
public:
    explicit Catalogue(const QString &language)
    {
        // QTranslator::load() adds ".qm" itself and, when that file is missing, retries with the
        // name cut at its last '_' or '.': "tintwell_xx_XX" also tries "tintwell_xx".
        m_loaded = m_translator.load(u"tintwell_"_s + language,
                                     QString::fromLatin1(tintwell::ui::kProgramTranslationsFolder));
    }

    bool loaded() const { return m_loaded; }

    QString text(const char *context, const char *source, const char *comment = nullptr) const
    {
        // An empty result means the file has no such text. The English source then stands in for
        // it, as it does with tr(), so xx_XX needs no expectations of its own.
        const QString translated =
                m_loaded ? m_translator.translate(context, source, comment) : QString();
        return translated.isEmpty() ? QString::fromUtf8(source) : translated;
    }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

/// Takes away the program translations a previous row installed.
void removeProgramTranslations()
{
    // This reaches translators whose parent is the application. findChildren() returns a list of
    // its own, so deleting children inside the loop does not disturb it.
    for (QTranslator *translator : qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

/// The program in `language`: its translations, and numbers in that locale's notation.
void startIn(const QString &language)
{
    // The old translators go first: a translator left from a German row would still answer in
    // xx_XX, for which none is installed.
    removeProgramTranslations();
    // A name Qt does not know, such as xx_XX, gives the C locale, so numbers keep their decimal
    // point there.
    QLocale::setDefault(QLocale(language));
    tintwell::ui::installProgramTranslations(*qApp, QLocale(language));
}

/// Every language built into the program (a language added later is checked too), and xx_XX,
/// which it lacks.
void addLanguages()
{
    QTest::addColumn<QString>("language");
    const QStringList files = QDir(QString::fromLatin1(tintwell::ui::kProgramTranslationsFolder))
                                      .entryList({ u"tintwell_*.qm"_s }, QDir::Files, QDir::Name);
    QStringList languages;
    // "tintwell_de.qm" gives "de". Cutting at the first '_' alone keeps a region:
    // "tintwell_pt_BR.qm" would give "pt_BR".
    for (const QString &file : files)
        languages << file.section(u'_', 1).section(u'.', 0, 0);
    // Without this check a wrong folder or pattern would leave xx_XX as the sole row, and the
    // tests would pass in English without having seen a translation.
    for (const char *shipped : { "de", "es", "fr" })
        QVERIFY2(languages.contains(QString::fromLatin1(shipped)), shipped);
    for (const QString &language : languages)
        QTest::newRow(qPrintable(language)) << language;
    QTest::newRow("xx_XX") << u"xx_XX"_s;
}

/// A contrast ratio as the locale writes it: "7,83:1" in German.
QString ratioIn(const QString &language, const char *ratio)
{
    return QString::fromLatin1(ratio).replace(u'.', QLocale(language).decimalPoint());
}

// The text as drawn, for measuring: a single '&' marks a mnemonic and takes no width, while "&&"
// draws one ampersand.
QString withoutMnemonic(QString text)
{
    // The pairs are parked under a character no caption uses, or the next step would remove them
    // as well: "A && &B" becomes "A \x01 &B", then "A \x01 B", then "A & B".
    text.replace(u"&&"_s, u"\x01"_s);
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

/// The letter after a single '&', lower-cased; none without one.
QChar mnemonicOf(const QString &text)
{
    // The bound keeps text[at + 1] inside the text, so an empty text and an '&' at the very end
    // yield no mnemonic.
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text[at] == u'&') {
            if (text[at + 1] != u'&')
                return text[at + 1].toLower();
            // Steps over the second '&' of a pair. In "A && &B" it would otherwise be taken for a
            // marker and the blank after it for the mnemonic, instead of 'b'.
            ++at;
        }
    }
    return {};
}

/// Which controls of `window` use the same mnemonic, as "K: &Kopieren, &Klein".
QStringList mnemonicClashes(const QList<QString> &captions)
{
    // The keys are lower-cased by mnemonicOf(), so "&Kopieren" and "&klein" meet under one letter.
    // The map's order also keeps the failure message the same from run to run.
    std::map<QChar, QStringList> byLetter;
    for (const QString &caption : captions) {
        if (const QChar letter = mnemonicOf(caption); !letter.isNull())
            byLetter[letter] << caption;
    }
    QStringList clashes;
    for (const auto &[letter, users] : byLetter) {
        if (users.size() > 1)
            clashes << QString(letter) + u": "_s + users.join(u", "_s);
    }
    return clashes;
}

// Buttons and labels at every depth, shown or hidden. Captions without a mnemonic may stay in the
// list, as mnemonicClashes() passes over them. Menu items are actions, not buttons, and have to be
// gathered separately.
QList<QString> captionsOf(const QWidget &window)
{
    QList<QString> captions;
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
        captions << button->text();
    for (const QLabel *label : window.findChildren<QLabel *>())
        captions << label->text();
    return captions;
}

/// Every caption of `window` that its control cuts, with how wide it is and may be.
QStringList clippedCaptions(const QWidget &window)
{
    QStringList clipped;
    // `needed` is the full width the control must have, margins included, so it compares directly
    // with the control's own width. A caption that fits to the pixel is not reported.
    const auto check = [&clipped](const QWidget &control, const QString &text, int needed) {
        if (needed > control.width())
            clipped << u"%1 \"%2\": %3 > %4"_s.arg(control.objectName(), text)
                               .arg(needed)
                               .arg(control.width());
    };
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (button->text().isEmpty())
            continue;
        const int textWidth =
                button->fontMetrics().horizontalAdvance(withoutMnemonic(button->text()));
        // The style works out its rectangles from this option, not from the button: initFrom()
        // copies size, state and font, but the text has to be set by hand.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (qobject_cast<const QPushButton *>(button)) {
            // Centred inside the button's frame.
            const QRect inside =
                    button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            // What the frame takes is the button's width less its contents. With a button of 75,
            // contents of 69 and a text of 72, 72 + 75 - 69 = 78 is needed, and the caption is
            // reported as cut.
            check(*button, button->text(), textWidth + button->width() - inside.width());
        } else {
            // After the indicator of a check box or radio button, up to the control's edge.
            const QStyle::SubElement contents = qobject_cast<const QCheckBox *>(button)
                    ? QStyle::SE_CheckBoxContents
                    : QStyle::SE_RadioButtonContents;
            // The left edge of the contents already includes the indicator and its gap. Starting
            // at 20, a text of 100 needs 120. A button that is neither a push button nor a check
            // box is measured as a radio button.
            const QRect caption = button->style()->subElementRect(contents, &option, button);
            check(*button, button->text(), caption.left() + textWidth);
        }
    }
    // A label's text is measured as one line from edge to edge, with any '&' counted as a
    // character.
    for (const QLabel *label : window.findChildren<QLabel *>())
        check(*label, label->text(), label->fontMetrics().horizontalAdvance(label->text()));
    return clipped;
}

/// A control of a window, found by its object name.
QWidget &control(const QWidget &window, const char *name)
{
    auto *found = window.findChild<QWidget *>(QString::fromLatin1(name));
    // The function returns a reference and so has no way to report a miss: a renamed control ends
    // the whole test program here, with the name in the message.
    if (!found)
        qFatal("no control %s", name);
    return *found;
}

// The name must belong to a button or a label, since the last cast is used without a check.
QString captionOf(const QWidget &window, const char *name)
{
    const QWidget &found = control(window, name);
    if (const auto *button = qobject_cast<const QAbstractButton *>(&found))
        return button->text();
    return qobject_cast<const QLabel *>(&found)->text();
}

// A plain picture the size of the primary screen takes the place of a real grab, so the picker can
// be built whatever the desktop shows.
tintwell::desktop::ScreenSnapshots oneScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QImage image(screen->geometry().size(), QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x66, 0x99));
    tintwell::desktop::ScreenSnapshots snapshots;
    snapshots.push_back(tintwell::desktop::snapshotFromImage(screen, std::move(image)));
    return snapshots;
}

} // namespace

// The tests by language take their rows from addLanguages() and call startIn() before they build a
// window, so none of them relies on an open window changing its language. Expected texts come from
// Catalogue, which bypasses the program's loader. The last two tests need no such rows: one starts
// a helper process for each environment, the other feeds the loader unusable files.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The windows are measured in the font the program gives them.
        tintwell::ui::useProgramFont();
    }

    // QtTest calls this after each row, also after a failed one, so neither a translation nor a
    // decimal comma reaches the next test. The last test expects plain English and depends on it.
    void cleanup()
    {
        removeProgramTranslations();
        QLocale::setDefault(QLocale::c());
    }

    void theMainWindowShowsTheTranslatedTexts_data() { addLanguages(); }
    void theMainWindowShowsTheTranslatedTexts()
    {
        QFETCH(QString, language);
        const Catalogue catalogue(language);
        // Checks the reference itself first: a catalogue that failed to load would hand out
        // English as the expected text.
        QCOMPARE(catalogue.loaded(), language != u"xx_XX"_s);
        startIn(language);
        tintwell::ui::test::Form7Fixture fixture;
        fixture.writeIni(tintwell::ui::test::kTwoSlots);
        tintwell::ui::Form7 &form = fixture.open();
        form.show();

        // Each pair is what the window shows and what the file holds. "G" is looked up with the
        // comment "green", which tells this entry from any other use of the single letter.
        const std::array<std::pair<QString, QString>, 8> shownAndHeld { {
                { captionOf(form, "Command1"), catalogue.text(kForm7, "&Clip") },
                { captionOf(form, "Command2"), catalogue.text(kForm7, "Close") },
                { captionOf(form, "Check1"), catalogue.text(kForm7, "Always on Top") },
                { captionOf(form, "Label2"), catalogue.text(kForm7, "G", "green") },
                { control(form, "Picture2").toolTip(), catalogue.text(kForm7, "CommonPalette") },
                { control(form, "Command3").toolTip(), catalogue.text(kForm7, "Configuration") },
                { control(form, "Image1").accessibleName(),
                  catalogue.text(kForm7, "Pick a colour from the screen") },
                { control(form, "HScroll1").accessibleName(),
                  catalogue.text(kForm7, "Red slider") },
        } };
        for (const auto &[shown, held] : shownAndHeld)
            QCOMPARE(shown, held);
        // A language the program has no file for is English; the others really are translated.
        QCOMPARE(captionOf(form, "Command2") == u"Close"_s, language == u"xx_XX"_s);

        // The contrast tooltip: its words translated, its ratio in the locale's notation.
        const QString ratio = ratioIn(language, "7.83:1");
        const QString pass = catalogue.text("ContrastText", "pass");
        // At 7.83 all four grades pass, as the strictest limit is 7:1, hence the same word four
        // times. One arg() call fills all five places together.
        const QString contrast =
                catalogue
                        .text("ContrastText",
                              "Contrast %1: AA %2, AAA %3; large text AA %4, AAA %5")
                        .arg(ratio, pass, pass, pass, pass);
        // The colour's CSS name between them is a name, the same in every language.
        QCOMPARE(control(form, "Picture1").toolTip(),
                 catalogue.text(kForm7, "Background colour") + u"\n\u2248 midnightblue\n"_s
                         + contrast);
    }

    void theDialogShowsTheTranslatedTexts_data() { addLanguages(); }
    void theDialogShowsTheTranslatedTexts()
    {
        QFETCH(QString, language);
        const Catalogue catalogue(language);
        startIn(language);
        // Host and settings are declared before the dialog, so they are destroyed after it.
        tintwell::ui::test::ModalHost host;
        tintwell::clip::ClipSettings clip;
        tintwell::ui::Form5 dialog(host.owner(), clip);

        QCOMPARE(dialog.windowTitle(), catalogue.text(kForm5, "Configuration"));
        QCOMPARE(captionOf(dialog, "Command2"), catalogue.text(kForm5, "Cancel"));
        QCOMPARE(captionOf(dialog, "Option2"), catalogue.text(kForm5, "Hexadecimal"));
        // The source text is the key of the lookup, so it has to match to the character, including
        // the blank before the colon.
        QCOMPARE(captionOf(dialog, "Label5"), catalogue.text(kForm5, "Sample :"));
        QCOMPARE(control(dialog, "Text1").accessibleName(), catalogue.text(kForm5, "Prefix"));
    }

    void thePickerShowsTheTranslatedTexts_data() { addLanguages(); }
    void thePickerShowsTheTranslatedTexts()
    {
        QFETCH(QString, language);
        const Catalogue catalogue(language);
        startIn(language);
        tintwell::ui::test::ModalHost host;
        tintwell::clip::ClipSettings clip;
        bool showLoupe = true;
        // The notice is made after startIn(), so it is already in the row's language when the
        // picker receives it. The window title below is expected to show it.
        tintwell::ui::Form1 picker(host.owner(), oneScreen(), clip, showLoupe,
                                   tintwell::desktop::nothingCopiedNotice());

        QCOMPARE(picker.accessibleName(), catalogue.text(kForm1, "Screen colour picker"));
        QCOMPARE(picker.windowTitle(),
                 catalogue.text("DesktopSnapshot",
                                "The desktop did not share the screen: nothing can be picked"));
        // 336699 against white: 5.99...:1, AA.
        const QString ratio = ratioIn(language, "5.99:1");
        // The exact ratio is about 5.998. The expected 5.99 shows that it is cut after two places,
        // not rounded to 6.00.
        QCOMPARE(tintwell::ui::Loupe::contrastText(qRgb(0x33, 0x66, 0x99), { 255, 255, 255 }),
                 catalogue.text("ContrastText", "%1 AA").arg(ratio));
    }

    void noCaptionIsWiderThanItsControl_data() { addLanguages(); }
    void noCaptionIsWiderThanItsControl()
    {
        QFETCH(QString, language);
        startIn(language);
        tintwell::ui::test::Form7Fixture fixture;
        tintwell::ui::Form7 &form = fixture.open();
        form.show();
        QStringList clipped = clippedCaptions(form);

        tintwell::ui::test::ModalHost host;
        tintwell::clip::ClipSettings clip;
        tintwell::ui::Form5 dialog(host.owner(), clip);
        dialog.show();
        clipped << clippedCaptions(dialog);

        // The picker's loupe: the longest contrast line of each grade, beside its swatch.
        const QFontMetrics loupe(tintwell::ui::Loupe::lineFont(QFont()));
        // Each value lies just under a limit: 21 is the highest contrast there is, and 7, 4.5 and
        // 3 are the WCAG limits, so the four lines carry four different grades.
        for (const double ratio : { 20.99, 6.99, 4.49, 2.99 }) {
            const QString line = tintwell::ui::ContrastText::summary(ratio);
            if (loupe.horizontalAdvance(line) > tintwell::ui::Loupe::contrastTextWidth())
                clipped << u"loupe \"%1\": %2 > %3"_s.arg(line)
                                   .arg(loupe.horizontalAdvance(line))
                                   .arg(tintwell::ui::Loupe::contrastTextWidth());
        }
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u"; "_s)));
    }

    void mnemonicsDoNotClashWithinAWindow_data() { addLanguages(); }
    void mnemonicsDoNotClashWithinAWindow()
    {
        QFETCH(QString, language);
        startIn(language);
        tintwell::ui::test::Form7Fixture fixture;
        tintwell::ui::Form7 &form = fixture.open();
        QStringList clashes = mnemonicClashes(captionsOf(form));
        // A menu's own letters are chosen within the menu.
        for (const QMenu *menu : form.findChildren<QMenu *>()) {
            QList<QString> items;
            // Separators need no filter: their text is empty and yields no mnemonic.
            for (const QAction *action : menu->actions())
                items << action->text();
            clashes << mnemonicClashes(items);
        }
        tintwell::ui::test::ModalHost host;
        tintwell::clip::ClipSettings clip;
        const tintwell::ui::Form5 dialog(host.owner(), clip);
        clashes << mnemonicClashes(captionsOf(dialog));
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u"; "_s)));
    }

    void followsTheDesktopsLanguage_data()
    {
        // The rows follow gettext's order of precedence: LANGUAGE, then LC_ALL, LC_MESSAGES and
        // LANG. Where two variables are set, they name different languages, so the result tells
        // which one won.
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("LANG") << QStringList { u"LANG=fr_FR.UTF-8"_s } << u"fr"_s;
        QTest::newRow("LANG, a region of its own")
                << QStringList { u"LANG=de_AT.UTF-8"_s } << u"de"_s;
        QTest::newRow("LC_MESSAGES over LANG")
                << QStringList { u"LANG=de_DE.UTF-8"_s, u"LC_MESSAGES=es_ES.UTF-8"_s } << u"es"_s;
        QTest::newRow("LC_ALL over LC_MESSAGES")
                << QStringList { u"LC_MESSAGES=es_ES.UTF-8"_s, u"LC_ALL=fr_FR.UTF-8"_s } << u"fr"_s;
        QTest::newRow("LANGUAGE first")
                << QStringList { u"LANG=de_DE.UTF-8"_s, u"LANGUAGE=es:de"_s } << u"es"_s;
        QTest::newRow("LANGUAGE, an unknown one skipped")
                << QStringList { u"LANG=de_DE.UTF-8"_s, u"LANGUAGE=xx:fr"_s } << u"fr"_s;
        // English counts as a language the program has. Were it skipped like the unknown xx above,
        // the search would go on to "de".
        QTest::newRow("English before another language")
                << QStringList { u"LANG=de_DE.UTF-8"_s, u"LANGUAGE=en_GB:de"_s } << u"en"_s;
        QTest::newRow("English") << QStringList { u"LANG=en_US.UTF-8"_s } << u"en"_s;
        QTest::newRow("unknown") << QStringList { u"LANG=xx_XX.UTF-8"_s } << u"en"_s;
        QTest::newRow("C") << QStringList { u"LANG=C"_s } << u"en"_s;
    }
    void followsTheDesktopsLanguage()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, chosen);
        // The helper keeps the rest of the environment, which it may need to start at all, but
        // none of this machine's language variables, which would outrank or fill in for those of
        // the row.
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const char *name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" })
            variables.remove(QString::fromLatin1(name));
        for (const QString &variable : environment)
            variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        // A separate process is used because Qt and the C library read the locale from the
        // environment early on; changing the variables in this running program could come too
        // late.
        QProcess process;
        process.setProcessEnvironment(variables);
        const QString helper = qEnvironmentVariable("TINTWELL_PRINTLANGUAGE");
        QVERIFY2(!helper.isEmpty(), "TINTWELL_PRINTLANGUAGE names the printlanguage helper");
        process.start(helper, {});
        QVERIFY2(process.waitForStarted(60000), qPrintable(process.errorString()));
        // Waiting for the end comes before reading, so the output is complete. The limit of 60
        // seconds turns a hanging helper into a failure.
        QVERIFY2(process.waitForFinished(60000), "printlanguage did not end");
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed(), chosen);
    }

    void aFileThatIsNoTranslationLeavesEnglish()
    {
        QTemporaryDir folder;
        // The file has the name the loader looks for, so its content is the one reason left to
        // refuse it.
        QFile broken(folder.filePath(u"tintwell_de.qm"_s));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a translation, cut short");
        // Closing writes out the buffered bytes; before that the loader could find an empty file.
        broken.close();
        QVERIFY(!tintwell::ui::installProgramTranslations(*qApp, QLocale(u"de_DE"_s),
                                                          folder.path()));
        QVERIFY(!tintwell::ui::programTranslator(QLocale(u"de_DE"_s), folder.path()));
        // And a folder without the language's file.
        QVERIFY(!tintwell::ui::installProgramTranslations(*qApp, QLocale(u"de_DE"_s),
                                                          QDir::tempPath() + u"/none"_s));
        tintwell::ui::test::Form7Fixture fixture;
        // Beyond the return values, a real window shows that no refused file left a translator
        // behind.
        QCOMPARE(captionOf(fixture.open(), "Command1"), u"&Clip"_s);
    }
};

// Creates the QApplication behind qApp before any test function runs; fonts, widgets and
// translators all need it.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
