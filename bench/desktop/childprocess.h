#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tintwell::bench {

/// A program started by the benchmark, in a process group of its own. The kernel kills it should
/// the benchmark die first; the destructor ends it (SIGTERM, then SIGKILL) if it still runs.
class ChildProcess
{
public:
    /// Starts argv[0] with exactly the given environment ("NAME=value"), in folder (when not
    /// empty), keeping keepFd open across the exec (when not -1).
    ChildProcess(const std::vector<std::string> &argv, const std::vector<std::string> &environment,
                 const std::string &folder = {}, int keepFd = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t pid() const { return m_pid; }
    bool running();

    /// SIGTERM to the group, SIGKILL after grace; returns the wait status.
    int terminate(std::chrono::milliseconds grace = std::chrono::seconds(5));

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_status = 0;
};

} // namespace tintwell::bench
