// Qt's own texts follow the desktop's language: this test runs with LANG=de_DE.UTF-8 (and
// neither LANGUAGE nor LC_ALL nor LC_MESSAGES), as a German desktop would start the program.

#include "ui/translations.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

/// The texts of a field's standard context menu, without the shortcuts after the tab.
QStringList contextMenuTexts()
{
    QLineEdit field;
    field.setText(u"FF"_s);
    field.selectAll();
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0);
    }
    return texts;
}

} // namespace

class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void aFieldsContextMenuFollowsTheDesktopsLanguage()
    {
        QCOMPARE(qgetenv("LANG"), QByteArray("de_DE.UTF-8"));
        const QString german = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                                       .filePath(u"qtbase_de.qm"_s);
        QVERIFY2(QFile::exists(german),
                 "Qt's German texts are missing: scripts/deps.sh installs qt6-translations-l10n");
        QVERIFY(contextMenuTexts().contains(u"Cu&t"_s));

        QVERIFY(tintwell::ui::installQtTranslations(*qApp));
        const QStringList texts = contextMenuTexts();
        QVERIFY2(texts.contains(u"&Ausschneiden"_s), qPrintable(texts.join(u", "_s)));
        QVERIFY2(!texts.contains(u"Cu&t"_s), qPrintable(texts.join(u", "_s)));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
