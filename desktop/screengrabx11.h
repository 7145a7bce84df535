#pragma once

#include "desktop/screengrab.h"

#include <memory>

class QScreen;

namespace tintwell::desktop {

/// A copy of `screen` kept on the X server, in a pixmap of the screen's device size: the server
/// copies its own pixels, and a window covering the screen draws from it at every exposure with
/// another copy on the server; reading pixels asks the server for just those. Null where there is
/// no X server to keep it (other platforms, or Qt not on xcb): the caller copies the screen into
/// memory instead.
std::unique_ptr<ScreenSnapshot> grabOnX11Server(const QScreen &screen);

} // namespace tintwell::desktop
