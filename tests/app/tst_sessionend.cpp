// The end of the session as the program meets it: each ending signal and the application's
// Quit event close the main window unattended, in the event loop and not inside the signal.

#include "app/sessionend.h"

#include <QGuiApplication>
#include <QtTest>

#include <csignal>

using tintwell::app::SessionEnd;

class TestSessionEnd : public QObject
{
    Q_OBJECT

    int m_commits = 0;
    int m_closes = 0;

    SessionEnd::MainWindow counting()
    {
        return { [this] {
                    ++m_commits;
                    return true;
                },
                 [this] { ++m_closes; } };
    }

private slots:
    void init() { m_commits = m_closes = 0; }

    void anEndingSignalClosesInTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT (Ctrl+C)") << SIGINT;
    }

    void anEndingSignalClosesInTheEventLoop()
    {
        QFETCH(int, signalNumber);
        const SessionEnd sessionEnd(counting());
        QCOMPARE(std::raise(signalNumber), 0);
        QCOMPARE(m_closes, 0); // not inside the handler
        QTRY_COMPARE(m_closes, 1);
        QCOMPARE(m_commits, 0);
    }

    void theApplicationsQuitClosesUnattended()
    {
        // What Qt delivers when the session manager ends the session.
        const SessionEnd sessionEnd(counting());
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        QCOMPARE(m_closes, 1);
        QCOMPARE(m_commits, 0);
    }
};

QTEST_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
