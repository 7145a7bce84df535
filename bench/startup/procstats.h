#pragma once

#include <sys/types.h>

#include <cstdint>

namespace tintwell::bench {

/// What /proc tells about a running process.
class ProcStats
{
public:
    /// Peak resident set size (VmHWM), in KiB; -1 when unreadable.
    static std::int64_t peakResidentKiB(pid_t pid);
    /// User plus system CPU time so far, in milliseconds; -1 when unreadable.
    static double cpuMilliseconds(pid_t pid);
    /// Voluntary plus involuntary context switches of all its threads so far: every wake-up of
    /// an otherwise idle program counts, even one too short to show as CPU time.
    static std::int64_t contextSwitches(pid_t pid);
};

} // namespace tintwell::bench
