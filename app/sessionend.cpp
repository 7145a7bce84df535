#include "app/sessionend.h"

#include "desktop/programending.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <array>

#ifndef _WIN32
#    include <csignal>
#    include <sys/socket.h>
#    include <unistd.h>
#endif

namespace tintwell::app {

#ifndef _WIN32
namespace {

int signalSockets[2] = { -1, -1 };
constexpr std::array kEndingSignals { SIGTERM, SIGHUP, SIGINT };

extern "C" void writeSignalByte(int signalNumber)
{
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const auto written = ::write(signalSockets[0], &byte, 1);
}

void handleEndingSignals(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kEndingSignals)
        sigaction(signalNumber, &action, nullptr);
}

} // namespace
#endif

SessionEnd::SessionEnd(MainWindow mainWindow, QObject *parent)
    : QObject(parent), m_mainWindow(std::move(mainWindow))
{
    // Qt asks that an application not quit here: the session may go on after a checkpoint or a
    // cancelled logout. When it really ends, the session manager says so and Qt quits.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        // Cancelling is how Qt answers the session manager that the save failed.
        if (!m_mainWindow.commitData())
            manager.cancel();
    });
    qGuiApp->installEventFilter(this);

#ifndef _WIN32
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0)
        return;
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionEnd::onSignal);
    // The picker's waits outside the event loop wake on the signal too.
    desktop::ProgramEnding::instance().setSignalDescriptor(signalSockets[1]);
    handleEndingSignals(writeSignalByte);
#endif
}

SessionEnd::~SessionEnd()
{
    qGuiApp->removeEventFilter(this);
#ifndef _WIN32
    if (signalSockets[0] < 0)
        return;
    handleEndingSignals(SIG_DFL);
    desktop::ProgramEnding::instance().setSignalDescriptor(-1);
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
#endif
}

bool SessionEnd::eventFilter(QObject *watched, QEvent *event)
{
    // The end of the session (and the quit after the last window closed, when there is nothing
    // left to close): Qt goes on to close every window, the main window first closes unattended.
    if (watched == qGuiApp && event->type() == QEvent::Quit) {
        m_mainWindow.closeUnattended();
        desktop::ProgramEnding::instance().markEnding();
    }
    return false;
}

void SessionEnd::onSignal()
{
#ifndef _WIN32
    char byte = 0;
    [[maybe_unused]] const auto read = ::read(signalSockets[1], &byte, 1);
#endif
    m_mainWindow.closeUnattended();
    // A wait of the picker for the desktop ends too, once the files are saved.
    desktop::ProgramEnding::instance().markEnding();
}

} // namespace tintwell::app
