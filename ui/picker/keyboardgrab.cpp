#include "ui/picker/keyboardgrab.h"

#include "desktop/desktopcapabilities.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#ifdef TINTWELL_HAVE_XCB
#    include <xcb/xcb.h>

#    include <cstdint>
#    include <cstdlib>
#    include <memory>
#endif

#include <algorithm>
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

/// The window that has the X11 input focus: XCB_NONE or XCB_INPUT_FOCUS_POINTER_ROOT where no
/// window has it.
xcb_window_t inputFocus(xcb_connection_t *connection)
{
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr),
            &std::free);
    return reply ? reply->focus : static_cast<xcb_window_t>(XCB_NONE);
}

bool isWindowOfThisProgram(xcb_window_t id)
{
    const QWindowList windows = QGuiApplication::allWindows();
    return id != XCB_NONE && id != XCB_INPUT_FOCUS_POINTER_ROOT
            && std::any_of(windows.begin(), windows.end(), [id](const QWindow *window) {
                   return window->handle() && window->winId() == id;
               });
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
    QCoreApplication::instance()->installNativeEventFilter(this);
}

KeyboardSink::~KeyboardSink()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

void KeyboardSink::keepKeyboard(bool mapNow)
{
    m_keeping = true;
    m_hold = mapNow ? Hold::Awaiting : Hold::None;
    if (mapNow)
        show();
}

void KeyboardSink::release()
{
    m_keeping = false;
    m_hold = Hold::None;
    hide();
}

void KeyboardSink::mapAgain()
{
    if (!m_keeping)
        return;
    // The compositor places a window that maps on the workspace it focuses, and gives it the
    // keyboard there.
    hide();
    show();
}

void KeyboardSink::takeFocusBack()
{
#ifdef TINTWELL_HAVE_XCB
    xcb_connection_t *connection = qtConnection();
    if (!m_keeping || m_hold != Hold::Holding || !connection || !isVisible())
        return;
    // The current time, so that a later request of Qt's own, stamped with the time of an
    // earlier event, does not undo it.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT,
                        static_cast<xcb_window_t>(internalWinId()), XCB_CURRENT_TIME);
    xcb_flush(connection);
#endif
}

bool KeyboardSink::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#ifdef TINTWELL_HAVE_XCB
    if (!m_keeping || m_hold == Hold::None || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const auto kind = static_cast<std::uint8_t>(event->response_type & ~0x80);
    if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT)
        return false;
    // Focus in and out share one layout. A grab's own events, and those only of where the
    // pointer is, do not move the focus.
    const auto *change = reinterpret_cast<const xcb_focus_in_event_t *>(event);
    if (change->event != internalWinId() || change->mode == XCB_NOTIFY_MODE_GRAB
        || change->mode == XCB_NOTIFY_MODE_UNGRAB || change->detail == XCB_NOTIFY_DETAIL_POINTER)
        return false;
    if (kind == XCB_FOCUS_IN) {
        m_hold = Hold::Holding;
        return false;
    }
    xcb_connection_t *connection = qtConnection();
    if (m_hold != Hold::Holding || !connection)
        return false;
    const xcb_window_t focus = inputFocus(connection);
    if (focus == internalWinId())
        return false;
    // What follows is queued: not from inside Qt's handling of an event of the server.
    if (isWindowOfThisProgram(focus)) {
        // Qt activates the picker's own window as it shows (a window no window manager manages
        // takes the focus itself). The compositor does not see such a change, and would later
        // take the keyboard from the sink without the sink hearing of it.
        QMetaObject::invokeMethod(this, &KeyboardSink::takeFocusBack, Qt::QueuedConnection);
        return false;
    }
    // No X11 window has the keyboard (the compositor gave it to something that is not X11), or
    // another program's has it, whose loss of it later the sink would not hear of.
    m_hold = Hold::Awaiting;
    QMetaObject::invokeMethod(this, &KeyboardSink::mapAgain, Qt::QueuedConnection);
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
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
