#include "keeper/handoff.h"

#if TINTWELL_CLIPBOARD_KEEPER
#    include "keeper/keepermode.h"

#    include <QByteArray>
#    include <QClipboard>
#    include <QGuiApplication>
#    include <QMimeData>

#    include <xcb/xcb.h>

#    include <fcntl.h>
#    include <spawn.h>
#    include <sys/wait.h>
#    include <unistd.h>

#    include <cerrno>
#    include <chrono>
#    include <csignal>
#    include <cstdlib>
#    include <cstring>
#    include <memory>
#    include <string>
#    include <string_view>
#    include <thread>

extern char **environ;
#endif

namespace tintwell::keeper {

#if TINTWELL_CLIPBOARD_KEEPER
namespace {

/// The running program's own executable: a copy of the one file keeps the clipboard too, and a
/// program replaced on disk while it runs still starts the keeper of its own version.
constexpr char kOwnExecutable[] = "/proc/self/exe";

/// How long the program waits for the keeper to hold the clipboard before it gives up on it.
constexpr auto kKeeperDeadline = std::chrono::seconds(3);

struct FreeDeleter
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename Reply>
using XcbReply = std::unique_ptr<Reply, FreeDeleter>;

bool clipboardManagerRuns(xcb_connection_t *connection)
{
    static constexpr char kName[] = "CLIPBOARD_MANAGER";
    const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    return owner && owner->owner != XCB_NONE;
}

/// Writes all of `bytes` to a pipe without letting a reader that died raise SIGPIPE, which
/// would end the whole program: the signal is blocked in this thread and, if raised, taken.
bool writeAll(int fd, const std::string &bytes)
{
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);

    bool written = true;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            written = false;
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    if (!written) {
        const timespec now {};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return written;
}

/// Waits for the keeper's first process, which exits once the clipboard is held; kills it
/// when it takes too long, so the program's exit never hangs on it.
bool keeperHolds(pid_t keeper)
{
    const auto deadline = std::chrono::steady_clock::now() + kKeeperDeadline;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(keeper, &status, WNOHANG);
        if (ended == keeper)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0 && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(keeper, SIGKILL);
            waitpid(keeper, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

/// Starts the keeper with `text` on its standard input; true once it holds the clipboard.
bool handToKeeper(const std::string &input)
{
    int toKeeper[2];
    if (pipe2(toKeeper, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toKeeper[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The program's blocked signals and ignored ones must not become the keeper's.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char *const argv[] = { const_cast<char *>(kKeeperProcessName),
                           const_cast<char *>(kKeeperArgument), nullptr };
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, kOwnExecutable, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(toKeeper[0]);
    if (spawned != 0) {
        close(toKeeper[1]);
        return false;
    }
    const bool sent = writeAll(toKeeper[1], input);
    close(toKeeper[1]);
    const bool holds = keeperHolds(pid);
    return sent && holds;
}

} // namespace
#endif

ClipboardKeeping keepClipboardAfterExit()
{
#if !TINTWELL_CLIPBOARD_KEEPER
    // Windows keeps the clipboard of a program that has exited; other systems have no keeper.
    return ClipboardKeeping::NothingToKeep;
#else
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (x11 == nullptr || !clipboard->ownsClipboard())
        return ClipboardKeeping::NothingToKeep;
    const QMimeData *data = clipboard->mimeData(QClipboard::Clipboard);
    // An empty text leaves nothing on the clipboard to keep; the keeper refuses one anyway.
    const QByteArray text =
            data != nullptr && data->hasText() ? data->text().toUtf8() : QByteArray();
    if (text.isEmpty())
        return ClipboardKeeping::NothingToKeep;

    if (clipboardManagerRuns(x11->connection()))
        return ClipboardKeeping::ByManager;

    return handToKeeper(keeperInput(std::string_view(text.constData(), text.size())))
            ? ClipboardKeeping::ByKeeper
            : ClipboardKeeping::Lost;
#endif
}

bool handTextToKeeper(std::string_view text)
{
#if TINTWELL_CLIPBOARD_KEEPER
    return handToKeeper(keeperInput(text));
#else
    (void)text;
    return false;
#endif
}

} // namespace tintwell::keeper
