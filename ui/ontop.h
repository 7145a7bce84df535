#pragma once

#include <cstdint>

class QWidget;

namespace tintwell::ui {

/// The OnTop property of a top-level window: the window's place in the desktop's always-on-top
/// band. Both the main window and the screen picker hold one.
///
/// set(core::kFlagTrue) enters the band, any other value leaves it; the value is then stored as
/// given, so get() returns what was last set even when the window system ignored the request. The
/// window is neither moved, resized nor hidden and shown again: on X11 only _NET_WM_STATE_ABOVE
/// changes.
class OnTop
{
public:
    /// `window` must outlive this object.
    explicit OnTop(QWidget &window);

    std::int16_t get() const { return m_OnTopState; }
    void set(std::int16_t settop);

    /// Puts `window` into the always-on-top band or takes it out, without re-creating it.
    static void applyTopmost(QWidget &window, bool topmost);

private:
    QWidget &m_window;
    std::int16_t m_OnTopState = 0;
};

} // namespace tintwell::ui
