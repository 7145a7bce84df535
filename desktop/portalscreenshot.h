#pragma once

#include "core/portalshotmap.h"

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

    bool ok() const { return failure.isEmpty(); }
};

/// Asks the desktop itself for a picture of the whole desktop, through the XDG desktop portal
/// (org.freedesktop.portal.Screenshot on the session bus), without any question to the user:
/// the way a Wayland desktop shares what every program shows. Returns once the portal answered,
/// or failed, or `timeout` passed; meanwhile only the portal's messages are handled, no input.
/// The picture is read into memory, taking at most `pictureLimitMiB` (see core/portalshotmap.h);
/// the file the portal wrote for it is removed only when it is plainly the shot just asked for
/// (see portalscreenshotfile.h).
PortalShot takePortalScreenshot(int pictureLimitMiB = core::kDefaultPictureLimitMiB,
                                std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace tintwell::desktop
