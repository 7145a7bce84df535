// The keeper mode: keeps Tintwell's copied text on the X11 clipboard after the program has
// exited, for desktops without a clipboard manager.
//
// The program re-runs its own executable in this mode at exit (handoff.h), with the text on
// standard input (keeperInput). The keeper reads the text, takes the CLIPBOARD selection and
// then exits with status 0 while a detached child of it goes on serving the text; so the program
// waits for that status and knows the clipboard is held before its own ownership ends. The child
// ends as soon as another program takes the clipboard, or the X server goes away. Exit statuses,
// as the program's own: 0 held; 2 the input is no whole text handed over (empty, cut short, or
// the hand-over of an empty text), and the clipboard is left as it is; 3 no display, the
// selection was not given, or the keeper could not detach.

#include "keeper/keepermode.h"

#include <charconv>
#include <string_view>
#include <utility>

#if TINTWELL_CLIPBOARD_KEEPER
#    include "keeper/clipboardkeeperserver.h"

#    include <fcntl.h>
#    include <sys/prctl.h>
#    include <unistd.h>

#    include <cerrno>
#    include <climits>
#    include <csignal>
#    include <cstdio>
#    include <string>
#endif

namespace tintwell::keeper {

#if TINTWELL_CLIPBOARD_KEEPER
namespace {

/// Drops every descriptor but the standard three: the program's own (its X connection, its
/// files) must not stay open in a process that outlives it.
void closeInheritedDescriptors()
{
    if (close_range(3, UINT_MAX, 0) == 0)
        return;
    const long last = sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (last > 0 ? last : 1024); ++fd)
        close(fd);
}

/// Reads standard input to its end; false when it fails.
bool readAll(std::string &input)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        input.append(buffer, static_cast<std::size_t>(got));
    }
}

void detachFromTerminalAndFolders()
{
    // Hold no folder busy (the program's may be unmounted) and keep nothing of the terminal.
    if (chdir("/") != 0)
        return;
    const int null = open("/dev/null", O_RDWR);
    if (null < 0)
        return;
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (null > STDERR_FILENO)
        close(null);
}

int runKeeper()
{
    // Started through /proc/self/exe, the process would be called "exe".
    prctl(PR_SET_NAME, kKeeperProcessName, 0, 0, 0);
    closeInheritedDescriptors();
    signal(SIGPIPE, SIG_IGN);
    signal(SIGHUP, SIG_IGN); // the terminal the program ran in may close long before we end

    std::string input;
    std::optional<std::string> text;
    if (readAll(input))
        text = textFromKeeperInput(std::move(input));
    if (!text) {
        std::fputs("tintwell-keeper: no text was handed over; the clipboard is left as it is\n",
                   stderr);
        return 2;
    }
    // Keep descriptor 0 taken (by /dev/null), or the X connection would get it and be
    // overwritten when the child detaches from the standard descriptors.
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0 && null != STDIN_FILENO) {
        dup2(null, STDIN_FILENO);
        close(null);
    }

    ClipboardKeeperServer server(std::move(*text));
    if (!server.acquire()) {
        std::fputs("tintwell-keeper: cannot take the clipboard\n", stderr);
        return 3;
    }

    const pid_t child = fork();
    if (child < 0)
        return 3;
    if (child > 0)
        _exit(0); // the connection and the selection now belong to the child alone

    setsid();
    detachFromTerminalAndFolders();
    server.serve();
    return 0;
}

} // namespace
#endif

std::optional<int> runKeeperModeIfAsked(int argc, char **argv)
{
    if (argc != 2 || std::string_view(argv[1]) != kKeeperArgument)
        return std::nullopt;
#if TINTWELL_CLIPBOARD_KEEPER
    return runKeeper();
#else
    return 2; // no X11 in this build: nothing to keep the clipboard on
#endif
}

std::string keeperInput(std::string_view text)
{
    std::string input = std::to_string(text.size());
    input.reserve(input.size() + 1 + text.size());
    return input.append(1, '\n').append(text);
}

std::optional<std::string> textFromKeeperInput(std::string input)
{
    const std::size_t lineEnd = input.find('\n');
    if (lineEnd == std::string::npos || lineEnd == 0)
        return std::nullopt;
    std::size_t length = 0;
    const char *digitsEnd = input.data() + lineEnd;
    const auto [end, error] = std::from_chars(input.data(), digitsEnd, length);
    if (error != std::errc() || end != digitsEnd || length == 0
        || input.size() - lineEnd - 1 != length)
        return std::nullopt;
    input.erase(0, lineEnd + 1);
    return input;
}

} // namespace tintwell::keeper
