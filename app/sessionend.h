#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace tintwell::app {

/// Turns the end of the desktop session into an ordinary close of the main window, so the
/// settings are saved as at any close: SIGTERM and SIGHUP (logout, `kill`, a closed terminal)
/// and the session manager's request to quit. Signals are taken through a socket pair, the one
/// thing a signal handler may safely do, and acted on in the event loop.
class SessionEnd : public QObject
{
    Q_OBJECT

public:
    explicit SessionEnd(std::function<void()> closeMainWindow, QObject *parent = nullptr);
    ~SessionEnd() override;

private:
    void onSignal();

    std::function<void()> m_closeMainWindow;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tintwell::app
