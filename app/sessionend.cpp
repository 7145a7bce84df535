#include "app/sessionend.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#ifndef _WIN32
#    include <csignal>
#    include <sys/socket.h>
#    include <unistd.h>
#endif

namespace tintwell::app {

#ifndef _WIN32
namespace {

int signalSockets[2] = { -1, -1 };

extern "C" void writeSignalByte(int signalNumber)
{
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const auto written = ::write(signalSockets[0], &byte, 1);
}

} // namespace
#endif

SessionEnd::SessionEnd(std::function<void()> closeMainWindow, QObject *parent)
    : QObject(parent), m_closeMainWindow(std::move(closeMainWindow))
{
    // The session manager's quit arrives as a request to commit data; closing the window saves.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] { m_closeMainWindow(); });

#ifndef _WIN32
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0)
        return;
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionEnd::onSignal);

    struct sigaction action = {};
    action.sa_handler = writeSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
#endif
}

SessionEnd::~SessionEnd()
{
#ifndef _WIN32
    if (signalSockets[0] < 0)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
#endif
}

void SessionEnd::onSignal()
{
#ifndef _WIN32
    char byte = 0;
    [[maybe_unused]] const auto read = ::read(signalSockets[1], &byte, 1);
#endif
    m_closeMainWindow();
}

} // namespace tintwell::app
