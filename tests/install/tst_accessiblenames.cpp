// Every control of the three windows has an accessible name, so that a screen reader can say it
// and accessibility-based automation can find it: its caption where it has one, else its
// tooltip. The test prints the list of (window, control, role, name) it checked.

#include "ui/form1.h"
#include "ui/form5.h"
#include "ui/form7.h"
#include "ui/modalowner.h"

#include "clip/clipsettings.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMetaEnum>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <memory>
#include <vector>

using namespace tintwell;

namespace {

struct Named
{
    QWidget *widget;
    QAccessible::Role role;
    QString name;
};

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

    void checkWindow(QWidget &window, int expectedControls)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const std::vector<Named> controls = publishedControls(window);
        QSet<QString> names;
        for (const Named &control : controls) {
            const QString who =
                    window.objectName() + QLatin1Char('.') + control.widget->objectName();
            qInfo().noquote() << who.leftJustified(16)
                              << QString::fromLatin1(
                                         QMetaEnum::fromType<QAccessible::Role>().valueToKey(
                                                 control.role))
                                         .leftJustified(14)
                              << control.name;
            QVERIFY2(!control.widget->objectName().isEmpty(), qPrintable(who));
            QVERIFY2(!control.name.trimmed().isEmpty(), qPrintable(who + u" has no name"_qs));
            QVERIFY2(!names.contains(control.name), qPrintable(who + u" repeats a name"_qs));
            names.insert(control.name);
            const QString shown = caption(control.widget);
            const QString tip = control.widget->toolTip();
            if (!shown.isEmpty())
                QCOMPARE(control.name, shown);
            else if (!tip.isEmpty())
                QVERIFY2(tip.startsWith(control.name), qPrintable(who + u": "_qs + tip));
        }
        QCOMPARE(static_cast<int>(controls.size()), expectedControls);
        QVERIFY(!QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Name).isEmpty());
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

    // The counts are the controls of each window's design: a walk that missed some would
    // check nothing about them.
    void mainWindow() { checkWindow(*m_form7, 23); }

    void configurationDialog()
    {
        ui::Form5 form5(owner(), m_clip);
        checkWindow(form5, 14);
    }

    void screenPicker()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        QImage snapshot(screen->size(), QImage::Format_RGB32);
        snapshot.fill(Qt::gray);
        ui::ScreenSnapshots snapshots;
        snapshots.push_back(ui::snapshotFromImage(screen, snapshot));
        bool showLoupe = true;
        ui::Form1 form1(
                owner(), std::move(snapshots), [](int, const std::string &) {}, m_clip, showLoupe);
        checkWindow(form1, 0);
    }

    void cleanupTestCase() { m_form7.reset(); }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
