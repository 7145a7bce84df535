#pragma once

#include <QRgb>
#include <QSize>
#include <QWindow>

#include <memory>

class QScreen;

namespace tintwell::ui {

/// A still copy of the screen kept on the X server, in a pixmap of the screen's device size:
/// the server copies its own pixels and shows them as a window's background, so not one pixel
/// has to travel to the program and back. Reading a pixel asks the server for that one pixel.
/// The copy exists as long as this object.
class ScreenGrabPixmap
{
public:
    /// The copy of `screen`, or null where there is no X server to keep it (other platforms,
    /// or Qt not on xcb); the caller then copies the screen into memory instead.
    static std::unique_ptr<ScreenGrabPixmap> grab(const QScreen &screen);
    ~ScreenGrabPixmap();
    ScreenGrabPixmap(const ScreenGrabPixmap &) = delete;
    ScreenGrabPixmap &operator=(const ScreenGrabPixmap &) = delete;

    /// Device pixels.
    QSize size() const { return m_size; }
    /// The colour at a device pixel, opaque.
    QRgb pixel(int x, int y) const;
    /// Makes the copy the background of a native window, drawn by the server whenever any part
    /// of the window is shown.
    void showAsBackgroundOf(WId window) const;

private:
    struct Connection;
    explicit ScreenGrabPixmap(std::unique_ptr<Connection> connection, QSize size);

    std::unique_ptr<Connection> m_connection;
    QSize m_size;
};

} // namespace tintwell::ui
