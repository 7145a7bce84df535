#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace tintwell::app {

/// Turns the end of the desktop session into an ordinary close of the main window, so the
/// settings are saved as at any close:
/// - SIGTERM, SIGHUP and SIGINT (logout, `kill`, a closed terminal, Ctrl+C in it) close it;
/// - the session manager's request to commit data, which also comes at checkpoints and before a
///   logout that the user may still cancel, saves both files and leaves the window open; a save
///   that failed is answered as a failure, so the session manager can tell the user;
/// - the session manager's end of the session reaches the application as a Quit event, which
///   closes it.
/// Nobody is there to answer at a signal or at the session's end, so those closes are
/// unattended. Signals are taken through a socket pair, the one thing a signal handler may
/// safely do, and acted on in the event loop.
class SessionEnd : public QObject
{
    Q_OBJECT

public:
    struct MainWindow
    {
        /// Saves both files and stays open; false when a file could not be saved.
        std::function<bool()> commitData;
        std::function<void()> closeUnattended; ///< close with nobody there to answer
    };

    explicit SessionEnd(MainWindow mainWindow, QObject *parent = nullptr);
    ~SessionEnd() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSignal();

    MainWindow m_mainWindow;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tintwell::app
