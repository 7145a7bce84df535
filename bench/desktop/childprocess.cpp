/*
 * Forks and executes a program as the leader of its own process group, so that signals sent to the
 * negative pid also reach whatever it started that stayed in the group. running() reaps without
 * blocking and terminate() builds on it. They share m_reaped and m_status: once the child is
 * reaped, waitpid is not called for it again.
 */
#include "bench/desktop/childprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace tintwell::bench {

namespace {

// The result points into texts, which must outlive it unchanged; the null at the end is how execve
// finds the end of the array.
std::vector<char *> pointers(const std::vector<std::string> &texts)
{
    std::vector<char *> result;
    for (const std::string &text : texts)
        result.push_back(const_cast<char *>(text.c_str()));
    result.push_back(nullptr);
    return result;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string> &argv,
                           const std::vector<std::string> &environment, const std::string &folder,
                           int keepFd)
{
    // Everything the child needs is prepared before the fork: after it only async-signal-safe
    // calls are allowed.
    std::vector<char *> args = pointers(argv);
    std::vector<char *> env = pointers(environment);
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died between fork and prctl, and then the death signal would never
        // come; a changed parent pid shows it.
        if (getppid() != parent)
            _exit(127);
        setpgid(0, 0);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (keepFd >= 0)
            fcntl(keepFd, F_SETFD, 0);
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(127);
        execve(args[0], args.data(), env.data());
        _exit(127);
    }
    setpgid(m_pid, m_pid); // also from here, so the group exists before any signal is sent to it
}

ChildProcess::~ChildProcess()
{
    terminate();
}

bool ChildProcess::running()
{
    if (m_reaped)
        return false;
    if (waitpid(m_pid, &m_status, WNOHANG) == m_pid)
        m_reaped = true;
    return !m_reaped;
}

int ChildProcess::terminate(std::chrono::milliseconds grace)
{
    // The grace period is polled in steps of 10 ms, so a program that exits early is not waited
    // for any longer.
    if (running()) {
        kill(-m_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + grace;
        while (running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (running()) {
            kill(-m_pid, SIGKILL);
            if (waitpid(m_pid, &m_status, 0) == m_pid)
                m_reaped = true;
        }
    }
    kill(-m_pid, SIGKILL); // whatever the program left in its group
    return m_status;
}

} // namespace tintwell::bench
