#pragma once

// Tests of what permission bits forbid, which bind root no more than a closed door binds its
// locksmith: as root they run in a child process that has become "nobody". POSIX only.

#include <functional>
#include <string>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tintwell::test {

inline constexpr uid_t kNobody = 65534;

/// Runs check as a user without root's powers: as root in a child that has dropped to nobody,
/// otherwise right here. check returns what went wrong, empty when nothing did; so does this,
/// with its own words when the child could not be arranged or did not finish.
inline std::string runWithoutRootPowers(const std::function<std::string()> &check)
{
    if (::geteuid() != 0)
        return check();

    int channel[2];
    if (::pipe(channel) != 0)
        return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string failure;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            failure = "cannot drop to nobody";
        else
            failure = check();
        if (!failure.empty()) [[maybe_unused]]
            auto written = ::write(channel[1], failure.data(), failure.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string failure;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        failure.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "the unprivileged check crashed";
    return failure;
}

} // namespace tintwell::test
