#pragma once

#include "desktop/screengrab.h"

#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

class QScreen;

namespace tintwell::desktop {

/// A copy of `screen` kept on the X server, in a pixmap of the screen's device size: the server
/// copies its own pixels, and a window covering the screen draws from it at every exposure with
/// another copy on the server; reading pixels asks the server for just those. Everything goes
/// out on Qt's own connection, so that the copy, the window's background and the map that Qt
/// sends next reach the server in that order, with no wait for an answer between them. Null
/// where there is no X server to keep it (other platforms, or Qt not on xcb): the caller copies
/// the screen into memory instead. The pixmap is freed with the snapshot.
std::unique_ptr<ScreenSnapshot> grabOnX11Server(const QScreen &screen);

/// The pixmaps the screens are copied into, kept on the X server from one opening of the picker
/// to the next. A new pixmap's memory is touched for the first time by the copy into it, which
/// costs several milliseconds at 3840 x 2160; a kept one is only written over. Each copy is
/// still taken at the click: the snapshot always shows the screen as it is then. The server
/// holds 4 bytes a device pixel of every screen for them (8 MB at 1920 x 1080, 33 MB at
/// 3840 x 2160) while they are kept, and frees them after an idle spell without a copy.
class ServerScreenImages
{
public:
    /// The idle spell after which the pixmaps are freed: TINTWELL_PICKER_KEEP_MS when it holds
    /// a number of milliseconds, else 30 s.
    static std::chrono::milliseconds idleSpell();

    ServerScreenImages();
    ~ServerScreenImages();
    ServerScreenImages(const ServerScreenImages &) = delete;
    ServerScreenImages &operator=(const ServerScreenImages &) = delete;

    /// Makes a pixmap for each of `screens` that has none of its place and size yet, and writes
    /// all of it once, so that the first copy costs what every later one does. Nothing where
    /// the screens are not on a plain X server.
    void prepare(const std::vector<QScreen *> &screens);
    /// Copies `screen` into its kept pixmap (made now where there is none); null where
    /// grabOnX11Server would give none.
    std::unique_ptr<ScreenSnapshot> grab(const QScreen &screen);
    /// Frees every kept pixmap that no snapshot still shows (those go with their snapshot).
    void release();

    struct Image;

private:
    std::shared_ptr<Image> imageFor(const QScreen &screen);
    void idleSpellOver();

    std::vector<std::shared_ptr<Image>> m_images;
    QTimer m_idle;
};

} // namespace tintwell::desktop
