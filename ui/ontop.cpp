#include "ui/ontop.h"

#include "core/flag16.h"

#include <QWidget>
#include <QWindow>

namespace tintwell::ui {

OnTop::OnTop(QWidget &window) : m_window(window) { }

void OnTop::set(std::int16_t settop)
{
    applyTopmost(m_window, settop == core::kFlagTrue);
    m_OnTopState = settop;
}

void OnTop::applyTopmost(QWidget &window, bool topmost)
{
    // QWidget::setWindowFlag would re-create the native window, hiding it and showing it again
    // at a new place. The QWindow takes the hint in place, and overrideWindowFlags keeps the
    // widget's own record in step without telling the window system a second time. A window
    // not yet created simply picks the flag up when it is.
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
    window.overrideWindowFlags(flags);
    if (QWindow *handle = window.windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, topmost);
}

} // namespace tintwell::ui
