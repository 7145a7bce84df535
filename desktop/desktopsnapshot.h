#pragma once

// The windows that show the copy learn from here which desktop they are on.
#include "desktop/currentdesktop.h"
#include "desktop/screengrab.h"

#include <QString>

#include <chrono>
#include <vector>

namespace tintwell::desktop {

class ServerScreenImages;

/// The still copy the picker opens over: every screen, the primary one first, and what the
/// user should be told about it.
struct DesktopSnapshot
{
    ScreenSnapshots screens;
    /// Empty, or why the copy shows less than the desktop (the portal gave no picture).
    QString notice;
    /// Empty, or why nothing of the screen could be copied (natively on Wayland without the
    /// portal's picture): the screens are then black, and no pixel of them may be picked.
    QString nothingCopied;
    /// Whether the compositor copied its outputs for the picker itself (see waylandscreencopy.h).
    bool fromScreenCopy = false;
    /// Whether the desktop portal gave the copy, and how long it took to answer.
    bool fromPortal = false;
    std::chrono::milliseconds portalAnswer { 0 };
};

/// The notice of a copy that only X11 could read.
QString x11OnlyNotice();
/// The notice of a copy that holds nothing of the screen.
QString nothingCopiedNotice();

/// Copies the desktop as it shows now. On a Wayland desktop the compositor copies its outputs
/// into shared memory where it offers that and screencopyAllowed() holds; otherwise, or when
/// that copy fails, the picture comes from the desktop portal. Either is cut into one snapshot
/// per screen at that screen's own device pixels; when the portal gives none, and everywhere
/// else, each screen is grabbed (on XWayland only X11 windows show there, which the notice says).
/// Off Wayland no D-Bus call is made and no Wayland connection opened at all. On a plain X server
/// the screens are copied into the pixmaps `kept` holds, where it is given.
DesktopSnapshot snapshotDesktop(ServerScreenImages *kept = nullptr);

} // namespace tintwell::desktop
