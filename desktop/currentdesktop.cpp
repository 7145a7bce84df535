/*
 * Settles once per run which kind of desktop the program is on. The environment and Qt's platform
 * name decide; only when the platform is xcb and no override applies is a socket path built and a
 * connection tried, to tell XWayland from plain X11. Where the Unix branch is not compiled, the
 * path is empty and the test answers no.
 */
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
    // Kept for the whole run, so the first call must come after QGuiApplication exists: before
    // that the platform name is empty and, without an override, Other would stick.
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

std::string waylandSocketPath(const std::string &display, const std::string &runtimeDir)
{
    if (display.empty() || (display.front() != '/' && runtimeDir.empty()))
        return {};
    std::string path = display.front() == '/' ? display : runtimeDir + '/' + display;
    // An equal length is refused too, because the copy below includes the terminating NUL: where
    // sun_path has 108 bytes, 107 characters fit.
    if (path.size() >= sizeof(sockaddr_un::sun_path))
        return {};
    return path;
}

bool waylandDisplayAnswers(const std::string &display, const std::string &runtimeDir)
{
    const std::string path = waylandSocketPath(display, runtimeDir);
    if (path.empty())
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // errno means something only after a failed connect, and is read before close() can change it.
    const bool connected =
            ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    // A compositor whose queue of connections is full is there all the same.
    const bool answers = connected || errno == EAGAIN || errno == EINPROGRESS;
    ::close(socket);
    return answers;
}

#else

std::string waylandSocketPath(const std::string &, const std::string &)
{
    return {};
}

bool waylandDisplayAnswers(const std::string &, const std::string &)
{
    return false;
}

#endif

} // namespace tintwell::desktop
