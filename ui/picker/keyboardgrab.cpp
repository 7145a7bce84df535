#include "ui/picker/keyboardgrab.h"

#include "desktop/desktopcapabilities.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#ifdef TINTWELL_HAVE_XCB
#    include <xcb/xcb.h>

#    include <cstdlib>
#    include <memory>
#endif

#include <utility>

namespace tintwell::ui {

#ifdef TINTWELL_HAVE_XCB

namespace {

xcb_connection_t *qtConnection()
{
    if (!desktop::desktopCapabilities().grabsKeyboard)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

bool grabX11Keyboard(QWindow &window)
{
    xcb_connection_t *connection = qtConnection();
    if (!connection)
        return false;
    // Every key goes to this window (owner_events off), and neither device is frozen.
    const xcb_grab_keyboard_cookie_t cookie =
            xcb_grab_keyboard(connection, 0, static_cast<xcb_window_t>(window.winId()),
                              XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    const std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> reply(
            xcb_grab_keyboard_reply(connection, cookie, nullptr), &std::free);
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void releaseX11Keyboard()
{
    if (xcb_connection_t *connection = qtConnection()) {
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
}

#else

bool grabX11Keyboard(QWindow &)
{
    return false;
}

void releaseX11Keyboard() { }

#endif

KeyboardSink::KeyboardSink(QWidget &target, std::function<void()> focused)
    : QWidget(&target, Qt::Window | Qt::FramelessWindowHint),
      m_target(&target),
      m_focused(std::move(focused))
{
    setObjectName(QStringLiteral("Form1KeyboardSink"));
    setFixedSize(1, 1);
}

bool KeyboardSink::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_focused)
        m_focused();
    return QWidget::event(event);
}

void KeyboardSink::keyPressEvent(QKeyEvent *event)
{
    if (m_target)
        QCoreApplication::sendEvent(m_target, event);
}

void KeyboardSink::keyReleaseEvent(QKeyEvent *event)
{
    if (m_target)
        QCoreApplication::sendEvent(m_target, event);
}

} // namespace tintwell::ui
