#include "desktop/currentdesktop.h"

#include <QGuiApplication>
#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#    include <sys/socket.h>
#    include <sys/un.h>
#    include <unistd.h>

#    include <cerrno>
#    include <cstring>
#endif

namespace tintwell::desktop {

Desktop currentDesktop()
{
    static const Desktop desktop = decideDesktop(
            qEnvironmentVariable("TINTWELL_DESKTOP").toStdString(),
            QGuiApplication::platformName().toStdString(), [] {
                return waylandDisplayAnswers(qEnvironmentVariable("WAYLAND_DISPLAY").toStdString(),
                                             qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString());
            });
    return desktop;
}

bool screencopyAllowed()
{
    return screencopyAllowedBy(qEnvironmentVariable("TINTWELL_SCREENCOPY").toStdString());
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

bool waylandDisplayAnswers(const std::string &display, const std::string &runtimeDir)
{
    if (display.empty())
        return false;
    // As libwayland-client finds the socket: an absolute name as it stands, any other one in
    // the runtime folder, which must then be set.
    if (display.front() != '/' && runtimeDir.empty())
        return false;
    const std::string path = display.front() == '/' ? display : runtimeDir + '/' + display;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool connected =
            ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    // A compositor whose queue of connections is full is there all the same.
    const bool answers = connected || errno == EAGAIN || errno == EINPROGRESS;
    ::close(socket);
    return answers;
}

#else

bool waylandDisplayAnswers(const std::string &, const std::string &)
{
    return false;
}

#endif

} // namespace tintwell::desktop
