#pragma once

#include "desktop/rules/portalshotmap.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <vector>

namespace tintwell::desktop {

/// One output of the compositor as it showed: where it lies in logical pixels with its scale,
/// and its picture in its own device pixels, turned as the user sees it.
struct OutputPicture
{
    CompositorOutput layout;
    /// Laid out as Format_RGB32, but with the fourth byte of each pixel as the compositor left
    /// it: an XRGB copy's padding holds whatever the windows' buffers held there (0 over an X11
    /// window on sway). Whoever reads every pixel anyway sets it; makeOpaque() sets all of them.
    QImage image;
};

/// Sets the alpha byte of every pixel of a Format_RGB32 image to 0xFF, as Qt takes it to be.
void makeOpaque(QImage &image);

/// What the compositor's screen copy gave: a picture of every output, or why there is none.
struct ScreenCopy
{
    std::vector<OutputPicture> outputs;
    QString failure; ///< empty when `outputs` holds every output
    /// Where the compositor said its outputs lie, also when the copy failed; empty when it did
    /// not say (see waylandoutputs.h).
    std::vector<CompositorOutput> layout;

    bool ok() const { return failure.isEmpty(); }
};

/// Asks the compositor this session runs on (WAYLAND_DISPLAY) over a connection of its own to
/// copy every output into shared memory, without the pointer (wlr-screencopy, offered by sway,
/// Hyprland, river, labwc, Wayfire). Fails, and copies nothing, when the compositor offers no
/// screen copy, refuses any output, gives a pixel format this does not read, or has not copied
/// all of them within `timeout`, which bounds the connection and the copy together.
ScreenCopy copyWaylandOutputs(std::chrono::milliseconds timeout = std::chrono::seconds(3));

} // namespace tintwell::desktop
