/*
 * Reads a process's counters from its /proc folder, afresh on each call and with no state kept.
 * Memory and context switches come from "name: value" lines found by statusField, CPU time from
 * the numbered fields of the stat file. Failures to open a file or find a field come back as -1.
 */
#include "bench/startup/procstats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tintwell::bench {

namespace {

std::int64_t statusField(const std::filesystem::path &file, const std::string &name)
{
    std::ifstream status(file);
    std::string line;
    while (std::getline(status, line)) {
        // The match starts at the line's beginning and includes the colon, so
        // "voluntary_ctxt_switches" does not hit the "nonvoluntary" line. stoll skips the blanks
        // before the number and stops at a unit after it.
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::stoll(line.substr(name.size() + 1));
    }
    return -1;
}

std::filesystem::path procFolder(pid_t pid)
{
    return std::filesystem::path("/proc") / std::to_string(pid);
}

} // namespace

std::int64_t ProcStats::peakResidentKiB(pid_t pid)
{
    return statusField(procFolder(pid) / "status", "VmHWM");
}

double ProcStats::cpuMilliseconds(pid_t pid)
{
    std::ifstream stat(procFolder(pid) / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces and parentheses: fields are counted after its last ')'.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Skips the parenthesis and the space after it, so the first field read is number 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            utime = std::stoll(field);
        if (index == 15) {
            stime = std::stoll(field);
            // Clock ticks to milliseconds: at 100 ticks per second, 7 ticks give 70.
            return 1000.0 * static_cast<double>(utime + stime)
                    / static_cast<double>(sysconf(_SC_CLK_TCK));
        }
    }
    return -1;
}

std::int64_t ProcStats::contextSwitches(pid_t pid)
{
    std::int64_t sum = 0;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator(procFolder(pid) / "task", error)) {
        for (const char *field : { "voluntary_ctxt_switches", "nonvoluntary_ctxt_switches" }) {
            const std::int64_t count = statusField(task.path() / "status", field);
            // A thread that ends after being listed makes the whole sum unknown, not merely
            // smaller.
            if (count < 0)
                return -1;
            sum += count;
        }
    }
    return error ? -1 : sum;
}

} // namespace tintwell::bench
