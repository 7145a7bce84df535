#include "bench/desktop/xserver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace tintwell::bench {

namespace {

std::string readDisplayNumber(int fd)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
        pollfd entry { fd, POLLIN, 0 };
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            throw std::runtime_error("Xvfb did not report its display");
        std::array<char, 16> chunk {};
        const ssize_t got = read(fd, chunk.data(), chunk.size());
        if (got <= 0)
            throw std::runtime_error("Xvfb ended before reporting its display");
        number.append(chunk.data(), static_cast<size_t>(got));
    }
    number.pop_back();
    return number;
}

bool windowManagerRuns(const std::string &display)
{
    Display *connection = XOpenDisplay(display.c_str());
    if (!connection)
        return false;
    const Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(connection, XDefaultRootWindow(connection), check, 0, 1,
                                          False, XA_WINDOW, &type, &format, &count, &after, &data);
    const bool found = status == Success && count == 1;
    if (data)
        XFree(data);
    XCloseDisplay(connection);
    return found;
}

} // namespace

XServer::XServer(int width, int height, const std::string &openboxConfig)
{
    std::string pattern =
            (std::filesystem::temp_directory_path() / "tintwell-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_folder = pattern;
    for (const char *sub : { "home/.config", "home/.cache", "home/.local/share", "runtime" })
        std::filesystem::create_directories(m_folder / sub);
    std::filesystem::permissions(m_folder / "runtime", std::filesystem::perms::owner_all);

    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    m_xvfb = std::make_unique<ChildProcess>(
            std::vector<std::string> { "/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]),
                                       "-screen", "0", screen, "-dpi", "96", "-nolisten", "tcp",
                                       "-noreset" },
            std::vector<std::string> { "PATH=/usr/bin:/bin" }, std::string {}, fds[1]);
    close(fds[1]);
    try {
        m_display = ":" + readDisplayNumber(fds[0]);
    } catch (...) {
        close(fds[0]);
        throw;
    }
    close(fds[0]);

    m_openbox = std::make_unique<ChildProcess>(
            std::vector<std::string> { "/usr/bin/openbox", "--config-file", openboxConfig,
                                       "--sm-disable" },
            environment());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!windowManagerRuns(m_display)) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("openbox did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

XServer::~XServer()
{
    m_openbox.reset();
    m_xvfb.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::vector<std::string> XServer::environment() const
{
    const std::filesystem::path home = m_folder / "home";
    return {
        "PATH=/usr/bin:/bin",
        "DISPLAY=" + m_display,
        "HOME=" + home.string(),
        "XDG_CONFIG_HOME=" + (home / ".config").string(),
        "XDG_CACHE_HOME=" + (home / ".cache").string(),
        "XDG_DATA_HOME=" + (home / ".local/share").string(),
        "XDG_RUNTIME_DIR=" + (m_folder / "runtime").string(),
        "LANG=C.UTF-8",
        "QT_QPA_PLATFORM=xcb",
    };
}

} // namespace tintwell::bench
