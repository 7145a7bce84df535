// A close that cannot save: the user is told which file, where and why, and chooses between
// "Retry", "Close without saving" and "Cancel", which keeps the window open as it was; with
// nobody there to answer, the close reports instead of asking. The session manager's request to
// commit data saves and leaves the window open.

#include "tests/ui/form7/form7fixture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <functional>

using tintwell::ui::Form7;
using tintwell::ui::test::Form7Fixture;
using namespace Qt::StringLiterals;

namespace {

/// A main window whose files live in a folder that does not exist yet, so every save fails
/// with the system's "No such file or directory" until the test makes the folder.
struct MissingFolder : Form7Fixture
{
    QString folderPath() const { return folder.filePath(u"gone"_s); }

    Form7 &openActiveInMissingFolder()
    {
        form = std::make_unique<Form7>(tintwell::ui::Form7Context {
                QDir(folderPath()).filePath(u"twl.ini"_s).toStdString(),
                QDir(folderPath()).filePath(u"twl.dat"_s).toStdString(), clip, WasOnTop });
        form->show();
        return *form;
    }

    bool saved() const
    {
        return QFile::exists(QDir(folderPath()).filePath(u"twl.ini"_s))
                && QFile::exists(QDir(folderPath()).filePath(u"twl.dat"_s));
    }
};

/// Closes the window and runs `answer` on each question about the failed save while it is
/// open; returns what the last question said.
QString closeAndAnswer(Form7 &form, std::function<void(QMessageBox &)> answer)
{
    QString said;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible() && box->objectName() == u"SaveFailure"_s) {
            said = box->text();
            answer(*box);
        }
    });
    poll.start();
    form.close();
    return said;
}

/// Runs `close` and says whether it asked the user anything. A question that comes is closed
/// again, so that the fault fails the test instead of hanging it; the look ends with the call,
/// so it cannot meet the question of a later test.
bool asksWhile(const std::function<void()> &close)
{
    bool asked = false;
    QTimer look;
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QWidget *question = QApplication::activeModalWidget()) {
            asked = true;
            question->close();
        }
    });
    look.start(0);
    close();
    return asked;
}

QPushButton *button(QMessageBox &box, const char *name)
{
    auto *found = box.findChild<QPushButton *>(QString::fromLatin1(name));
    if (!found)
        qFatal("the question has no button %s", name);
    return found;
}

} // namespace

class TestForm7SaveFailure : public QObject
{
    Q_OBJECT

private slots:
    void theQuestionNamesEachFileItsFolderAndTheReason()
    {
        MissingFolder fixture;
        Form7 &form = fixture.openActiveInMissingFolder();
        QStringList buttons;
        const QString said = closeAndAnswer(form, [&](QMessageBox &box) {
            for (QAbstractButton *each : box.buttons())
                buttons << each->text();
            button(box, "CloseWithoutSaving")->click();
        });
        const QString where = QDir::toNativeSeparators(fixture.folderPath());
        const QString why = QString::fromLocal8Bit(std::strerror(ENOENT));
        QVERIFY2(said.contains(u"twl.ini in %1:\n%2"_s.arg(where, why)), qPrintable(said));
        QVERIFY2(said.contains(u"twl.dat in %1:\n%2"_s.arg(where, why)), qPrintable(said));
        buttons.sort();
        QCOMPARE(buttons, QStringList({ u"Cancel"_s, u"Close without saving"_s, u"Retry"_s }));
    }

    void theQuestionHasAFixedSizeAndNoMaximiseButton()
    {
        MissingFolder fixture;
        Form7 &form = fixture.openActiveInMissingFolder();
        closeAndAnswer(form, [&](QMessageBox &box) {
            QCOMPARE(box.minimumSize(), box.maximumSize());
            QCOMPARE(box.size(), box.minimumSize());
            QVERIFY(!box.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            QVERIFY(box.windowFlags().testFlag(Qt::WindowCloseButtonHint));
            button(box, "CloseWithoutSaving")->click();
        });
    }

    void retrySavesOnceTheCauseIsGone_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("the Retry button") << false;
        QTest::newRow("Enter, Retry being the default") << true;
    }

    void retrySavesOnceTheCauseIsGone()
    {
        QFETCH(bool, byEnter);
        MissingFolder fixture;
        Form7 &form = fixture.openActiveInMissingFolder();
        int asked = 0;
        closeAndAnswer(form, [&](QMessageBox &box) {
            // The first Retry fails again and asks again; the second finds the folder.
            if (++asked == 2)
                QVERIFY(QDir().mkpath(fixture.folderPath()));
            if (byEnter)
                QTest::keyClick(&box, Qt::Key_Return);
            else
                button(box, "Retry")->click();
        });
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(asked, 2);
        QVERIFY(fixture.saved());
        QCOMPARE(form.closedWithoutSaving(), false);
    }

    void closeWithoutSavingClosesAndSaysSo()
    {
        MissingFolder fixture;
        Form7 &form = fixture.openActiveInMissingFolder();
        closeAndAnswer(form, [&](QMessageBox &box) {
            QVERIFY(QDir().mkpath(fixture.folderPath())); // too late: the user let them go
            button(box, "CloseWithoutSaving")->click();
        });
        QVERIFY(!form.isVisible());
        QVERIFY(!fixture.saved());
        QCOMPARE(form.closedWithoutSaving(), true);
    }

    void cancelKeepsTheWindowAsItWasAndTheNextCloseSaves_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << u"Escape"_s;
        QTest::newRow("the close box") << u"close box"_s;
        QTest::newRow("the Cancel button") << u"Cancel"_s;
    }

    void cancelKeepsTheWindowAsItWasAndTheNextCloseSaves()
    {
        QFETCH(QString, how);
        MissingFolder fixture;
        Form7 &form = fixture.openActiveInMissingFolder();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.move(40, 50);
        // A colour from the common palette, stored into the user's fourth cell, in a clip format
        // the Configuration dialog would have left in memory.
        QTest::mouseClick(fixture.control("Picture2"), Qt::LeftButton, {}, QPoint(9 * 8 + 4, 32));
        QTest::mouseClick(fixture.control("Picture3"), Qt::RightButton, Qt::ShiftModifier,
                          QPoint(9 * 3 + 4, 6));
        fixture.clip.ClipFormat = { "<", ";", ";", ">" };
        const auto slotColors = form.editor().SlotColors();
        const auto userColors = form.palettes().UserColors();
        const QPoint place = form.frameGeometry().topLeft();

        int asked = 0;
        closeAndAnswer(form, [&](QMessageBox &box) {
            ++asked;
            if (how == u"Escape"_s)
                QTest::keyClick(&box, Qt::Key_Escape);
            else if (how == u"close box"_s)
                box.close();
            else
                button(box, "Cancel")->click();
        });
        QCOMPARE(asked, 1);
        QVERIFY(form.isVisible());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(form.closedWithoutSaving(), false);
        QCOMPARE(form.editor().SlotColors(), slotColors);
        QCOMPARE(form.palettes().UserColors(), userColors);
        QCOMPARE(form.frameGeometry().topLeft(), place);
        QCOMPARE(fixture.control<QLineEdit>("Text4")->text(), u"66"_s);
        QVERIFY(!fixture.saved());

        // The folder is there now: the next close saves without asking.
        QVERIFY(QDir().mkpath(fixture.folderPath()));
        closeAndAnswer(form, [&](QMessageBox &box) {
            ++asked;
            button(box, "CloseWithoutSaving")->click();
        });
        QCOMPARE(asked, 1);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.closedWithoutSaving(), false);
        QFile ini(QDir(fixture.folderPath()).filePath(u"twl.ini"_s));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString saved = QString::fromUtf8(ini.readAll());
        for (const QString &line : { u"BackPal=663366"_s, u"003=663366"_s,
                                     u"Left=%1"_s.arg(place.x()), u"Top=%1"_s.arg(place.y()) })
            QVERIFY2(saved.contains(line + u"\r\n"_s), qPrintable(line));
        QFile dat(QDir(fixture.folderPath()).filePath(u"twl.dat"_s));
        QVERIFY(dat.open(QIODevice::ReadOnly));
        QCOMPARE(dat.readAll(), QByteArray("<\r\n;\r\n;\r\n>\r\n"));
    }

    void aCloseAfterCancelAsksAgainWhileTheCauseStays()
    {
        MissingFolder fixture;
        Form7 &form = fixture.openActiveInMissingFolder();
        closeAndAnswer(form, [&](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); });
        QVERIFY(form.isVisible());
        int asked = 0;
        closeAndAnswer(form, [&](QMessageBox &box) {
            ++asked;
            button(box, "CloseWithoutSaving")->click();
        });
        QCOMPARE(asked, 1);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.closedWithoutSaving(), true);
    }

    void theEndOfTheSessionAfterCancelClosesWithoutAsking()
    {
        MissingFolder fixture;
        Form7 &form = fixture.openActiveInMissingFolder();
        closeAndAnswer(form, [&](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); });
        QVERIFY(form.isVisible());
        QVERIFY(!asksWhile([&] { form.closeUnattended(); }));
        QVERIFY(!form.isVisible());
        QCOMPARE(form.closedWithoutSaving(), true);
    }

    void theEndOfTheSessionTakesTheQuestionAway()
    {
        MissingFolder fixture;
        Form7 &form = fixture.openActiveInMissingFolder();
        closeAndAnswer(form, [&](QMessageBox &) { form.closeUnattended(); });
        QVERIFY(!form.isVisible());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(form.closedWithoutSaving(), true);
    }

    void anUnattendedCloseDoesNotAsk()
    {
        MissingFolder fixture;
        Form7 &form = fixture.openActiveInMissingFolder();
        QVERIFY(!asksWhile([&] { form.closeUnattended(); }));
        QVERIFY(!form.isVisible());
        QCOMPARE(form.closedWithoutSaving(), true);
    }

    void commitDataSavesAndTheWindowStaysOpen()
    {
        Form7Fixture fixture;
        if (!fixture.openActive())
            QSKIP(Form7Fixture::cannotActivate);
        Form7 &form = *fixture.form;
        QTest::mouseClick(fixture.control("Picture2"), Qt::LeftButton, {}, QPoint(9 * 8 + 4, 32));
        form.commitData();
        QVERIFY(form.isVisible());
        QCOMPARE(fixture.iniValue(u"BackPal"_s), u"663366"_s);
        QVERIFY(QFile::exists(fixture.datPath()));

        // The session goes on (a checkpoint, a cancelled logout): the close saves again.
        QTest::mouseClick(fixture.control("Picture2"), Qt::LeftButton, {}, QPoint(9 * 9 + 4, 32));
        form.close();
        QVERIFY(!form.isVisible());
        QCOMPARE(fixture.iniValue(u"BackPal"_s), u"663399"_s);
        QCOMPARE(form.closedWithoutSaving(), false);
    }
};

QTEST_MAIN(TestForm7SaveFailure)
#include "tst_form7savefailure.moc"
