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
    /// Empty, or why nothing of the screen could be copied (on a Wayland desktop, natively or
    /// through XWayland, when neither the compositor nor the portal gave a picture): the screens
    /// are then black, and no pixel of them may be picked.
    QString nothingCopied;
    /// Whether the copy was given up, for the user (Escape while the desktop was asked) or for
    /// the end of the program: no picker is to be shown, nor anything told.
    bool cancelled = false;
    /// Whether the compositor copied its outputs for the picker itself (see waylandscreencopy.h).
    bool fromScreenCopy = false;
    /// Whether the desktop portal gave the copy, and how long it took to answer.
    bool fromPortal = false;
    std::chrono::milliseconds portalAnswer { 0 };
};

/// The notice of a copy that holds nothing of the screen.
QString nothingCopiedNotice();

/// How long the compositor's own copy may take in all, from the connection to the last output's
/// picture (wlr-screencopy, then KWin's): a compositor that does not answer costs this once.
constexpr std::chrono::seconds kCompositorCopyBound { 3 };

/// Copies the desktop as it shows now. On a Wayland desktop the compositor copies its outputs
/// into shared memory where it offers that and screencopyAllowed() holds; otherwise, or when
/// that copy fails, the picture comes from the desktop portal, whose answer may wait for the
/// user (the desktop may ask whether the program may take screenshots). Either is cut into one
/// snapshot per screen at that screen's own device pixels. When neither gives a picture the
/// screens are black and `nothingCopied` says why; only a plain X server's screens are grabbed
/// as they are. Every wait ends at once when the program is to end, or the user gives the
/// portal's up (Escape), which leaves the copy `cancelled`. Off Wayland no D-Bus call is made
/// and no Wayland connection opened at all. On a plain X server the screens are copied into the
/// pixmaps `kept` holds, where it is given.
DesktopSnapshot snapshotDesktop(ServerScreenImages *kept = nullptr);

} // namespace tintwell::desktop
