// Every control of the three windows has an object name and an accessible name, so that tests
// find it and a screen reader can say it: its caption where it has one, else words that say what
// it is (never the identifiers of a tooltip). Each window is compared with a table of what it
// must publish, so a control that loses its name, changes it, or drops out of the accessibility
// tree fails. The test prints the list of (window, control, role, name) it checked.

#include "ui/configuration/form5.h"
#include "ui/mainwindow/form7.h"
#include "ui/modalowner.h"
#include "ui/picker/form1.h"

#include "clip/clipsettings.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QMetaEnum>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

using namespace tintwell;

namespace {

struct Named
{
    QWidget *widget;
    QAccessible::Role role;
    QString name;
};

/// What one control must publish.
struct Expected
{
    const char *objectName;
    QAccessible::Role role;
    const char *name;
};

/// What one window must publish: its own name, then every control.
struct WindowTable
{
    const char *objectName;
    const char *name;
    std::vector<Expected> controls;
};

const WindowTable mainWindowTable {
    "Form7",
    "Tintwell 1.04",
    {
            { "Picture1", QAccessible::Graphic, "Background colour" },
            { "Label1", QAccessible::StaticText, "R" },
            { "Label2", QAccessible::StaticText, "G" },
            { "Label3", QAccessible::StaticText, "B" },
            { "HScroll1", QAccessible::ScrollBar, "Red slider" },
            { "HScroll2", QAccessible::ScrollBar, "Green slider" },
            { "HScroll3", QAccessible::ScrollBar, "Blue slider" },
            { "Text1", QAccessible::EditableText, "Red" },
            { "Text2", QAccessible::EditableText, "Green" },
            { "Text3", QAccessible::EditableText, "Blue" },
            { "Text4", QAccessible::EditableText, "Red, hexadecimal" },
            { "Text5", QAccessible::EditableText, "Green, hexadecimal" },
            { "Text6", QAccessible::EditableText, "Blue, hexadecimal" },
            { "Check1", QAccessible::CheckBox, "Always on Top" },
            { "Command3", QAccessible::Button, "Configuration" },
            { "Command1", QAccessible::Button, "Clip" },
            { "Command2", QAccessible::Button, "Close" },
            { "Picture2", QAccessible::ColorChooser, "Web-safe colours" },
            { "Picture3", QAccessible::ColorChooser, "Your colours" },
            { "Picture4", QAccessible::Graphic, "Foreground colour" },
            { "Picture6", QAccessible::Button, "Current slot: background" },
            { "Picture7", QAccessible::Graphic, "Current colour" },
            { "Image1", QAccessible::Button, "Pick a colour from the screen" },
    }
};

const WindowTable configurationTable {
    "Form5",
    "Configuration",
    {
            { "Frame1", QAccessible::Grouping, "Clip format" },
            { "Command1", QAccessible::Button, "OK" },
            { "Command2", QAccessible::Button, "Cancel" },
            { "Option1", QAccessible::RadioButton, "Decimal" },
            { "Option2", QAccessible::RadioButton, "Hexadecimal" },
            { "Text1", QAccessible::EditableText, "Prefix" },
            { "Label2", QAccessible::StaticText, "R" },
            { "Text2", QAccessible::EditableText, "Separator 1" },
            { "Label3", QAccessible::StaticText, "G" },
            { "Text3", QAccessible::EditableText, "Separator 2" },
            { "Label4", QAccessible::StaticText, "B" },
            { "Text4", QAccessible::EditableText, "Suffix" },
            { "Label5", QAccessible::StaticText, "Sample :" },
            { "Text6", QAccessible::EditableText, "Sample" },
    }
};

// The picker is the frozen screen alone: the window is its one named part.
const WindowTable pickerTable { "Form1", "Screen colour picker", {} };

QString roleName(QAccessible::Role role)
{
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

/// Every widget of `window` that the accessibility tree shows, with the name it publishes.
std::vector<Named> publishedControls(QWidget &window)
{
    std::vector<Named> found;
    std::vector<QAccessibleInterface *> pending { QAccessible::queryAccessibleInterface(&window) };
    while (!pending.empty()) {
        QAccessibleInterface *node = pending.back();
        pending.pop_back();
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface *child = node->child(i);
            auto *widget = child ? qobject_cast<QWidget *>(child->object()) : nullptr;
            if (widget == nullptr || widget->window() != &window)
                continue; // parts of a control (a scroll bar's arrows) are named by the control
            found.push_back({ widget, child->role(), child->text(QAccessible::Name) });
            pending.push_back(child);
        }
    }
    return found;
}

/// The text a user sees on the control, without the mnemonic marker: "&Clip" reads "Clip".
QString caption(const QWidget *widget)
{
    QString text;
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    else if (auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (auto *group = qobject_cast<const QGroupBox *>(widget))
        text = group->title();
    return text.remove(QLatin1Char('&'));
}

} // namespace

class TestAccessibleNames : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    clip::ClipSettings m_clip;
    std::int16_t m_WasOnTop = 0;
    std::unique_ptr<ui::Form7> m_form7;

    void checkWindow(QWidget &window, const WindowTable &table)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.objectName(), QString::fromLatin1(table.objectName));
        QCOMPARE(QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Name),
                 QString::fromLatin1(table.name));

        QMap<QString, Named> published;
        QSet<QString> names;
        for (const Named &control : publishedControls(window)) {
            const QString who =
                    window.objectName() + QLatin1Char('.') + control.widget->objectName();
            qInfo().noquote() << who.leftJustified(16) << roleName(control.role).leftJustified(14)
                              << control.name;
            QVERIFY2(!control.widget->objectName().isEmpty(), qPrintable(who));
            QVERIFY2(!published.contains(control.widget->objectName()),
                     qPrintable(who + u" is published twice"_qs));
            published.insert(control.widget->objectName(), control);
            QVERIFY2(!names.contains(control.name), qPrintable(who + u" repeats a name"_qs));
            names.insert(control.name);
            // The name is what a user sees on the control.
            const QString shown = caption(control.widget);
            if (!shown.isEmpty())
                QCOMPARE(control.name, shown);
        }

        QSet<QString> expectedNames;
        for (const Expected &expected : table.controls) {
            const QString objectName = QString::fromLatin1(expected.objectName);
            const QString who = window.objectName() + QLatin1Char('.') + objectName;
            expectedNames.insert(objectName);
            QVERIFY2(published.contains(objectName), qPrintable(who + u" is not published"_qs));
            const Named &control = published.value(objectName);
            QCOMPARE(control.name, QString::fromUtf8(expected.name));
            QCOMPARE(roleName(control.role), roleName(expected.role));
        }
        for (const QString &objectName : published.keys())
            QVERIFY2(expectedNames.contains(objectName),
                     qPrintable(window.objectName() + QLatin1Char('.') + objectName
                                + u" is published but not in the table"_qs));
    }

    /// The main window as the modal windows see it; its topmost state plays no part here.
    ui::ModalOwner owner()
    {
        return ui::ModalOwner { m_form7.get(), [] { return std::int16_t { 0 }; },
                                [](std::int16_t) {}, [] { return QRectF(); }, m_WasOnTop };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_form7 = std::make_unique<ui::Form7>(ui::Form7Context {
                m_folder.filePath(u"twl.ini"_qs).toStdString(),
                m_folder.filePath(u"twl.dat"_qs).toStdString(), m_clip, m_WasOnTop });
    }

    void mainWindow() { checkWindow(*m_form7, mainWindowTable); }

    void configurationDialog()
    {
        ui::Form5 form5(owner(), m_clip);
        checkWindow(form5, configurationTable);
    }

    void screenPicker()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        QImage snapshot(screen->size(), QImage::Format_RGB32);
        snapshot.fill(Qt::gray);
        desktop::ScreenSnapshots snapshots;
        snapshots.push_back(desktop::snapshotFromImage(screen, snapshot));
        bool showLoupe = true;
        ui::Form1 form1(owner(), std::move(snapshots), m_clip, showLoupe);
        checkWindow(form1, pickerTable);
    }

    void cleanupTestCase() { m_form7.reset(); }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
