#pragma once

#include <QPointer>

#include <QWidget>
#include <functional>

class QWindow;

namespace tintwell::ui {

/// The whole keyboard for one window on X11, whoever has the focus: the way a window that no
/// window manager gives the focus (an override-redirect window) gets the keys at all.
/// Elsewhere, or before the window is viewable, the grab is refused.
///
/// Returns whether the grab is held.
bool grabX11Keyboard(QWindow &window);
/// Gives the keyboard back, if this program held it.
void releaseX11Keyboard();

/// A compositor of a Wayland desktop gives the keyboard to XWayland only while one of the
/// program's managed windows has it, and never to an override-redirect window, which is what
/// the picker's windows must be there to lie exactly over their screens. This one-pixel window
/// is managed: the compositor focuses it as it maps, under the picker that covers every screen,
/// so the keys reach XWayland, where the picker's grab takes them. A key that reaches the sink
/// itself (no grab) is handed to `target`, the picker, whose window it belongs to, so that the
/// picker's modality does not block it.
class KeyboardSink : public QWidget
{
public:
    /// `focused` runs each time the compositor has given the sink the keyboard: the window
    /// manager raises the window it focuses, and the picker must go back on top.
    KeyboardSink(QWidget &target, std::function<void()> focused);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QPointer<QWidget> m_target;
    std::function<void()> m_focused;
};

} // namespace tintwell::ui
