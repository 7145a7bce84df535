#pragma once

#include "desktop/rules/portalshotmap.h"

#include <chrono>
#include <vector>

namespace tintwell::desktop {

/// The outputs of the Wayland compositor this session runs on (WAYLAND_DISPLAY) as it lays them
/// out: each one's rectangle in logical pixels (xdg-output) and its device pixels per logical
/// pixel (its current mode over its logical size, so a fractional scale is exact). Asked over a
/// connection of its own, so a program on XWayland, to which X11 tells only logical sizes, learns
/// them too. Empty when no compositor answers within `timeout` or it does not tell where its
/// outputs lie.
std::vector<CompositorOutput>
waylandOutputs(std::chrono::milliseconds timeout = std::chrono::seconds(2));

} // namespace tintwell::desktop
