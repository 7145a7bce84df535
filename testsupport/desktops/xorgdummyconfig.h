#pragma once

// The private desktops of the desktop tests and the benchmarks: an xorg.conf for Xorg's dummy
// video driver, which gives one RandR output per monitor (Xvfb gives one screen only).

#include <string>
#include <vector>

namespace tintwell::desktops {

/// One monitor of a benchmark desktop, in device pixels.
struct Monitor
{
    int width = 0;
    int height = 0;
};

/// The RandR output the dummy video driver gives the monitor at this index ("DUMMY0", ...).
std::string dummyOutputName(std::size_t index);

/// An xorg.conf for Xorg's dummy video driver: one RandR output per monitor, side by side from
/// left to right in the given order with their tops aligned, the first one primary, 24 bits.
/// No input devices are taken from the machine: pointer and keyboard are the server's virtual
/// ones, which XTest and XWarpPointer drive.
std::string dummyXorgConfig(const std::vector<Monitor> &monitors);

} // namespace tintwell::desktops
