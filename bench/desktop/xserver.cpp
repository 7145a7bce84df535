/*
 * Brings up a throwaway X desktop and waits until it is usable. Both constructors run in the same
 * order: start a server, learn its display number through a pipe, then start openbox on that
 * display and poll until it has announced itself. The display number links the steps, since the
 * environment given to openbox and to later programs is built from it. Any step that fails or
 * exceeds its time limit throws, and the members built so far then clean up after themselves.
 */
#include "bench/desktop/xserver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace tintwell::bench {

namespace {

constexpr const char *xorgProgram = "/usr/lib/xorg/Xorg";
constexpr const char *dummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

// Collects the number piece by piece, as a pipe may deliver "12\n" in several reads; the newline
// marks it complete. The 20 seconds cover the whole loop, not each read.
std::string readDisplayNumber(int fd, const std::string &server)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
        pollfd entry { fd, POLLIN, 0 };
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            throw std::runtime_error(server + " did not report its display");
        std::array<char, 16> chunk {};
        const ssize_t got = read(fd, chunk.data(), chunk.size());
        // Zero means that no process holds the write end any more, so the server has ended.
        if (got <= 0)
            throw std::runtime_error(server + " ended before reporting its display");
        number.append(chunk.data(), static_cast<size_t>(got));
    }
    number.pop_back();
    return number;
}

/// What Xorg's log gives as the reason it ended (and the first module it failed to load, the
/// usual cause), after ": ", or nothing.
std::string fatalErrorIn(const std::filesystem::path &log)
{
    // A log that was never written yields no lines, and so an empty reason.
    std::ifstream in(log);
    std::string failedLoad;
    bool fatal = false;
    for (std::string line; std::getline(in, line);) {
        // The mark is five characters long: "(EE) no screens found(EE)" becomes "no screens
        // found(EE)" here, and the next step cuts the closing mark.
        const std::size_t mark = line.find("(EE) ");
        std::string text = mark == std::string::npos ? std::string {} : line.substr(mark + 5);
        if (const std::size_t end = text.find("(EE)"); end != std::string::npos)
            text.erase(end);
        // This line just announces the failure; the reason is the next marked line that has text.
        // A failed module load is logged earlier, so it is remembered until then.
        if (line.find("Fatal server error") != std::string::npos)
            fatal = true;
        else if (failedLoad.empty() && text.starts_with("Failed to load /"))
            failedLoad = "; " + text;
        else if (fatal && !text.empty())
            return ": " + text + failedLoad;
    }
    return {};
}

// Asks for the root window property by which a window manager following the EWMH convention
// announces itself. A display that cannot be opened counts as not running.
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
    // A missing property is also reported as Success, with a count of 0, so the count must be
    // tested too.
    const bool found = status == Success && count == 1;
    if (data)
        XFree(data);
    XCloseDisplay(connection);
    return found;
}

} // namespace

XServer::Folder::Folder()
{
    std::string pattern =
            (std::filesystem::temp_directory_path() / "tintwell-bench-XXXXXX").string();
    // mkdtemp replaces the X letters in place, so the string holds the real name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path = pattern;
    for (const char *sub : { "home/.config", "home/.cache", "home/.local/share", "runtime" })
        std::filesystem::create_directories(path / sub);
    // The XDG rules require a runtime folder that its owner alone can access.
    std::filesystem::permissions(path / "runtime", std::filesystem::perms::owner_all);
}

XServer::Folder::~Folder()
{
    // The error code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

XServer::XServer(int width, int height, const std::string &openboxConfig)
{
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    startServer({ "/usr/bin/Xvfb", "-screen", "0", screen, "-dpi", "96", "-nolisten", "tcp",
                  "-noreset", "-displayfd" },
                "Xvfb");
    startWindowManager(openboxConfig);
}

XServer::XServer(const std::vector<Monitor> &monitors, const std::string &openboxConfig)
{
    for (const char *file : { xorgProgram, dummyDriver })
        if (!std::filesystem::exists(file))
            throw std::runtime_error(std::string(file)
                                     + " is missing (packages xserver-xorg-core, "
                                       "xserver-xorg-video-dummy)");
    const std::filesystem::path config = m_folder.path / "xorg.conf";
    // The temporary stream is closed at the end of this statement, so the configuration is
    // complete on disk before Xorg reads it.
    std::ofstream(config) << desktops::dummyXorgConfig(monitors);
    // An empty folder in place of /etc/X11/xorg.conf.d, so the machine's own settings stay out.
    const std::filesystem::path configFolder = m_folder.path / "xorg.conf.d";
    std::filesystem::create_directory(configFolder);
    const std::filesystem::path log = m_folder.path / "Xorg.log";
    try {
        startServer({ xorgProgram, "-config", config.string(), "-configdir", configFolder.string(),
                      "-logfile", log.string(), "-dpi", "96", "-nolisten", "tcp", "-noreset",
                      "-novtswitch", "-displayfd" },
                    "Xorg");
    } catch (const std::runtime_error &error) {
        // The log lies in the private folder, so it must be read here, before the unwinding
        // constructor removes that folder.
        throw std::runtime_error(error.what() + fatalErrorIn(log));
    }
    startWindowManager(openboxConfig);
}

XServer::~XServer()
{
    // openbox ends while its server still runs; the folder, a member declared earlier, outlives
    // both.
    m_openbox.reset();
    m_server.reset();
}

void XServer::startServer(std::vector<std::string> argv, const std::string &name)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    // Completes the option, so the caller's list must end with "-displayfd".
    argv.push_back(std::to_string(fds[1]));
    m_server = std::make_unique<ChildProcess>(
            argv, std::vector<std::string> { "PATH=/usr/bin:/bin" }, std::string {}, fds[1]);
    // The server now has its own copy. Were this one left open, a server that died early would not
    // show as end of file, and the read would wait out its full time limit.
    close(fds[1]);
    try {
        const std::string number = readDisplayNumber(fds[0], name);
        m_display = ":" + number;
    } catch (...) {
        close(fds[0]);
        throw;
    }
    close(fds[0]);
}

void XServer::startWindowManager(const std::string &openboxConfig)
{
    m_openbox = std::make_unique<ChildProcess>(
            std::vector<std::string> { "/usr/bin/openbox", "--config-file", openboxConfig,
                                       "--sm-disable" },
            environment());
    // Starting the process is not enough: a program that opened a window before openbox took over
    // would find it unmanaged.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!windowManagerRuns(m_display)) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("openbox did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The complete environment, not additions to the caller's, so the user's own settings do not reach
// the programs. It needs m_display, so it is useful once startServer has returned.
std::vector<std::string> XServer::environment() const
{
    const std::filesystem::path home = m_folder.path / "home";
    return {
        "PATH=/usr/bin:/bin",
        "DISPLAY=" + m_display,
        "HOME=" + home.string(),
        "XDG_CONFIG_HOME=" + (home / ".config").string(),
        "XDG_CACHE_HOME=" + (home / ".cache").string(),
        "XDG_DATA_HOME=" + (home / ".local/share").string(),
        "XDG_RUNTIME_DIR=" + (m_folder.path / "runtime").string(),
        // A session bus where none listens: without an address, Qt (its accessibility bridge)
        // has dbus-launch start a bus, which can outlive the desktop.
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (m_folder.path / "runtime/bus").string(),
        "LANG=C.UTF-8",
        "QT_QPA_PLATFORM=xcb",
    };
}

} // namespace tintwell::bench
