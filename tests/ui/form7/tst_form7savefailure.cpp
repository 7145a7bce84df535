// A close that cannot save: the user is told which file, where and why, and chooses between
// "Retry" and "Close without saving"; with nobody there to answer, the close reports instead of
// asking. The session manager's request to commit data saves and leaves the window open.

#include "tests/ui/form7/form7fixture.h"

#include <QDir>
#include <QLabel>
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
        QCOMPARE(buttons, QStringList({ u"Close without saving"_s, u"Retry"_s }));
    }

    void retrySavesOnceTheCauseIsGone()
    {
        MissingFolder fixture;
        Form7 &form = fixture.openActiveInMissingFolder();
        int asked = 0;
        closeAndAnswer(form, [&](QMessageBox &box) {
            if (++asked == 1) {
                // The first Retry fails again and asks again; the second finds the folder.
                button(box, "Retry")->click();
                return;
            }
            QVERIFY(QDir().mkpath(fixture.folderPath()));
            button(box, "Retry")->click();
        });
        QTRY_VERIFY(!form.isVisible());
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

    void escapeAndTheCloseBoxDoNotAnswer()
    {
        MissingFolder fixture;
        Form7 &form = fixture.openActiveInMissingFolder();
        closeAndAnswer(form, [&](QMessageBox &box) {
            QTest::keyClick(&box, Qt::Key_Escape);
            box.close();
            QVERIFY(box.isVisible());
            button(box, "CloseWithoutSaving")->click();
        });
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
        bool asked = false;
        QTimer::singleShot(0, qApp, [&] { asked = QApplication::activeModalWidget() != nullptr; });
        form.closeUnattended();
        QVERIFY(!form.isVisible());
        QVERIFY(!asked);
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
