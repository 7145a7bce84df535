#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace tintwell::bench {

/// Sees from outside when a program's window is first painted: every new top-level window gets
/// an X DAMAGE object as soon as it is created, and the first damage report on a window whose
/// _NET_WM_PID is the program's is its first painted frame. Needs no code in the program.
class FirstFrameWatch
{
public:
    using Clock = std::chrono::steady_clock;

    explicit FirstFrameWatch(const std::string &display);
    ~FirstFrameWatch();
    FirstFrameWatch(const FirstFrameWatch &) = delete;
    FirstFrameWatch &operator=(const FirstFrameWatch &) = delete;

    /// Forgets the windows of earlier programs; call it before starting the next one.
    void reset();

    struct Frame
    {
        Clock::time_point time;
        unsigned long window = 0;
    };

    /// When the first frame of pid's window arrived, and on which window; nothing by the deadline.
    std::optional<Frame> waitForFirstFrame(pid_t pid, Clock::time_point deadline);

    /// Writes what the window shows now as a binary PPM (to check by eye what was detected).
    bool saveImage(unsigned long window, const std::string &path);

private:
    struct Connection;
    Connection *m_connection;
};

} // namespace tintwell::bench
