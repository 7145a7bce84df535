#pragma once

#include "desktop/rules/portalshotmap.h"

#include <QImage>
#include <QString>

#include <chrono>

namespace tintwell::desktop {

/// What the desktop portal gave for one request: the picture of the whole desktop, or why there
/// is none. `answerTime` is how long the portal took, from the call to its answer.
struct PortalShot
{
    QImage image;
    QString failure; ///< empty when image holds the desktop
    std::chrono::milliseconds answerTime { 0 };
    /// Whether the desktop (or the user through it) refused the screenshot.
    bool refused = false;
    /// Whether the wait was given up for the user (Escape) or for the end of the program: no
    /// failure to tell anyone.
    bool cancelled = false;

    bool ok() const { return failure.isEmpty(); }
};

/// How long the portal's answer is waited for at most. The desktop may first ask the user
/// whether the program may take screenshots, and the user takes what time they need to read
/// and answer; this only keeps a portal that never answers from holding the picker for ever.
constexpr std::chrono::minutes kPortalAnswerBound { 5 };
/// How long the picture's file may take to read and decode: a picture of the largest desktop
/// decodes within seconds even on a busy machine; a file system that answers slower than this
/// (the document portal's is served by a process of its own) is not waited for.
constexpr std::chrono::seconds kPortalPictureBound { 20 };

/// Asks the desktop itself for a picture of the whole desktop, through the XDG desktop portal
/// (org.freedesktop.portal.Screenshot on the session bus), without any question of the
/// program's own: the way a Wayland desktop shares what every program shows. Returns once the
/// portal answered, or failed, or `answerTimeout` passed, or the wait was cancelled: by Escape
/// in one of the program's windows, or because the program is to end (see programending.h);
/// the portal is then asked to close the request. Meanwhile the program's windows are drawn but
/// take no other input. The picture is read into memory within `pictureTimeout`, taking at most
/// `pictureLimitMiB` (see core/portalshotmap.h); the file the portal wrote for it is removed
/// only when it is plainly the shot just asked for (see portalscreenshotfile.h).
PortalShot takePortalScreenshot(int pictureLimitMiB = kDefaultPictureLimitMiB,
                                std::chrono::milliseconds answerTimeout = kPortalAnswerBound,
                                std::chrono::milliseconds pictureTimeout = kPortalPictureBound);

} // namespace tintwell::desktop
