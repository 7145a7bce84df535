#pragma once

#include <QAbstractNativeEventFilter>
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
///
/// The compositor may take the keyboard away again while the picker is open: sway, when the
/// pointer moves onto another output over windows it does not manage (the picker's), focuses
/// that output's workspace, which is no window of X11's. The sink hears of it as it loses the
/// X11 focus, and maps again, so that the compositor gives it the keyboard on the output it
/// focuses now; a key typed in the moment between is the compositor's. It hears of it only while
/// the X11 focus is its own, so it takes the focus back from the program's other windows, which
/// Qt activates behind the compositor's back.
class KeyboardSink : public QWidget, private QAbstractNativeEventFilter
{
public:
    /// `focused` runs each time the compositor has given the sink the keyboard: the window
    /// manager raises the window it focuses, and the picker must go back on top.
    KeyboardSink(QWidget &target, std::function<void()> focused);
    ~KeyboardSink() override;
    KeyboardSink(const KeyboardSink &) = delete;
    KeyboardSink &operator=(const KeyboardSink &) = delete;

    /// With `mapNow`, maps the sink and from then on wins the keyboard back whenever the
    /// compositor takes it from the sink; without, does nothing until release().
    void keepKeyboard(bool mapNow);
    /// Stops keeping the keyboard and unmaps the sink.
    void release();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    /// How the sink stands with the compositor's keyboard while it keeps it.
    enum class Hold {
        None, ///< unmapped, or not keeping: it waits for nothing
        Awaiting, ///< mapped for the keyboard and not given it yet
        Holding, ///< the compositor gave it the keyboard, and the X11 focus is the sink's
    };

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    void mapAgain();
    void takeFocusBack();

    QPointer<QWidget> m_target;
    std::function<void()> m_focused;
    bool m_keeping = false;
    Hold m_hold = Hold::None;
};

} // namespace tintwell::ui
