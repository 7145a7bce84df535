#include "ui/picker/form1.h"

#include "desktop/desktopcapabilities.h"
#include "desktop/desktopsnapshot.h"
#include "desktop/devicepointer.h"
#include "desktop/screengrabx11.h"
#include "ui/accessibleviews.h"
#include "ui/mousecodes.h"
#include "ui/picker/accessiblepicker.h"
#include "ui/picker/keyboardgrab.h"
#include "ui/picker/loupe.h"
#include "ui/picker/pickercursor.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tintwell::ui {

using desktop::DesktopSnapshot;
using desktop::moveNativePointer;
using desktop::nativePointerPosition;
using desktop::snapshotDesktop;

namespace {

Qt::WindowFlags pickerFlags()
{
#ifdef TINTWELL_DEBUG_PICKER
    // An ordinary window, so a debugger can be brought up over the picker.
    return Qt::Window;
#else
    // A Wayland compositor places the X11 windows it manages itself (sway centres them on one
    // output); the picker's windows must lie exactly over their screens, so there they are
    // left unmanaged, as menus are. Such a window gets the keyboard there only when it is not
    // typed as a utility window or a menu, so it is an ordinary one.
    if (desktop::desktopCapabilities().bypassesWindowManager)
        return Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint;
    // GNOME's shell lies over unmanaged windows: the first window is managed and full screen,
    // which the window manager allows an ordinary window, not a utility one.
    if (desktop::desktopCapabilities().fillsScreenOverShell)
        return Qt::Window | Qt::FramelessWindowHint;
    return Qt::Tool | Qt::FramelessWindowHint;
#endif
}

Qt::WindowFlags otherScreenFlags()
{
#ifdef TINTWELL_DEBUG_PICKER
    return pickerFlags();
#else
    // Natively on Wayland each window fills its own screen instead.
    if (!desktop::desktopCapabilities().placesWindows)
        return pickerFlags();
    // A utility window, which the compositor does not give the keyboard: it stays with the
    // picker's first window.
    return (pickerFlags() & ~Qt::WindowType_Mask) | Qt::Tool | Qt::BypassWindowManagerHint;
#endif
}

/// Logical pixels between the cursor and the loupe.
constexpr double kLoupeGap = 16;

desktop::ScreenLayout layoutOf(const ScreenSnapshots &snapshots)
{
    // The arrow keys cross from one screen to the next where the monitors touch: on X11 that is
    // in native pixels, which Qt's logical rectangles of screens at different scales are not.
    const bool onX11 = desktop::desktopCapabilities().screensMeetNatively;
    std::vector<desktop::ScreenArea> areas;
    for (const auto &snapshot : snapshots) {
        const QRectF area = snapshot->logicalArea();
        const desktop::LogicalRect logical { area.x(), area.y(), area.width(), area.height() };
        const QSize device = snapshot->size();
        areas.push_back(desktop::screenArea(logical, snapshot->ratio(),
                                            onX11 && snapshot->screen()
                                                    ? desktop::Placement::Native
                                                    : desktop::Placement::Logical,
                                            { device.width(), device.height() }));
    }
    return desktop::ScreenLayout(std::move(areas));
}

/// What every picker window shares: no frame, topmost, the pipette at its screen's scale, and a
/// paint that covers every pixel; it lies over its screen. `first` is the picker's own window,
/// on the primary screen.
void placePickerWindow(QWidget &window, const PickerScreen &covers, bool first)
{
    window.setAttribute(Qt::WA_OpaquePaintEvent);
    window.setAttribute(Qt::WA_NoSystemBackground);
    window.setMouseTracking(true);
    window.setCursor(PickerCursor::pipette().cursor(covers.ratio));
    if (QScreen *screen = covers.screen) {
        window.setScreen(screen);
        window.move(screen->geometry().topLeft());
        const QSize size = covers.size.isEmpty() ? screen->geometry().size() : covers.size;
        // A Wayland program cannot place its windows: each one asks to fill its own screen, and
        // takes the size the compositor gives it. GNOME sizes a new window at the scale of the
        // monitor under the pointer until it lies on its own: a fixed size would stay at that
        // scale, twice too large over both monitors. Nor can a window lie over the shell's
        // chrome on the primary screen of GNOME unless full screen.
        const desktop::DesktopCapabilities &can = desktop::desktopCapabilities();
        if (!can.placesWindows) {
            window.resize(size);
            window.setWindowState(Qt::WindowFullScreen);
        } else {
            window.setFixedSize(size);
            if (first && can.fillsScreenOverShell)
                window.setWindowState(Qt::WindowFullScreen);
        }
    }
}

std::vector<PickerScreen> screensOf(const ScreenSnapshots &snapshots)
{
    std::vector<PickerScreen> screens;
    for (const auto &snapshot : snapshots)
        screens.push_back(
                { snapshot->screen(), snapshot->ratio(), snapshot->logicalArea().size().toSize() });
    return screens;
}

} // namespace

/// The picker's window over one further screen: it draws that screen's snapshot and hands
/// the pointer to the picker. Window managers place a second window of a program where they
/// see fit (sway centres it on the first screen), so this one bypasses the window manager and
/// lies exactly on its screen; it needs no focus, since the picker holds the keyboard.
class PickerScreenWindow : public QWidget
{
public:
    PickerScreenWindow(Form1 &picker, int screen)
        : QWidget(&picker, otherScreenFlags()), m_picker(picker), m_screen(screen), m_OnTop(*this)
    {
        setObjectName(QStringLiteral("Form1Screen%1").arg(screen));
        setAccessibleName(Form1::tr("Screen colour picker, screen %1").arg(screen + 1));
    }

    ui::OnTop &onTop() { return m_OnTop; }

protected:
    QPaintEngine *paintEngine() const override
    {
        return m_picker.paintsOnScreen(m_screen) ? nullptr : QWidget::paintEngine();
    }
    void showEvent(QShowEvent *event) override
    {
        m_picker.attachSnapshot(m_screen, *this);
        m_picker.watchPointerEntering(*this);
        QWidget::showEvent(event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        m_picker.paintScreen(m_screen, *this, event->region());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        m_picker.pointerMoved(m_screen, event->scenePosition());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        m_picker.Form_MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                                m_screen, event->scenePosition());
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        m_picker.mouseDoubleClickEvent(event);
    }
    // Where the picker cannot take the keyboard (Wayland), a key may come to this window.
    void keyPressEvent(QKeyEvent *event) override { m_picker.keyPressEvent(event); }
    void wheelEvent(QWheelEvent *event) override { m_picker.wheelEvent(event); }

private:
    Form1 &m_picker;
    int m_screen;
    ui::OnTop m_OnTop;
};

Form1::Form1(const ModalOwner &owner, ScreenSnapshots snapshots, const clip::ClipSettings &clip,
             bool &showLoupe, QString notice, bool canPick, std::optional<core::Rgb> contrastWith)
    : Form1(owner, screensOf(snapshots), clip, showLoupe)
{
    load(std::move(snapshots), std::move(notice), canPick, contrastWith);
}

Form1::Form1(const ModalOwner &owner, std::vector<PickerScreen> screens,
             const clip::ClipSettings &clip, bool &showLoupe)
    : QDialog(owner.window, pickerFlags()),
      m_owner(owner),
      m_screens(std::move(screens)),
      m_layout(std::vector<desktop::ScreenArea> {}),
      m_clip(clip),
      m_showLoupe(showLoupe),
      m_canPick(false),
      m_OnTop(*this)
{
    setObjectName(QStringLiteral("Form1"));
    installAccessiblePicker();
    setAccessibleName(tr("Screen colour picker"));
    placePickerWindow(*this, m_screens.empty() ? PickerScreen {} : m_screens.front(), true);
    MoveToOrigin();
    for (std::size_t i = 1; i < m_screens.size(); ++i) {
        auto window = std::make_unique<PickerScreenWindow>(*this, static_cast<int>(i));
        placePickerWindow(*window, m_screens[i], false);
        m_otherScreens.push_back(std::move(window));
    }
}

void Form1::load(ScreenSnapshots snapshots, QString notice, bool canPick,
                 std::optional<core::Rgb> contrastWith)
{
    m_snapshots = std::move(snapshots);
    m_layout = layoutOf(m_snapshots);
    m_notice = std::move(notice);
    m_canPick = canPick;
    m_contrastWith = contrastWith;
    m_aim.reset();
    m_picked.reset();
    m_loupe.reset();
    m_aimSurroundings = QImage();
    m_wheelTurned = 0;
    m_pendingMoves.clear();
    // A seat without a pointer (a keyboard alone) tells of none: the keys aim from the first
    // screen's first pixel, as on a desktop whose pointer stands there.
    m_pointerKnown =
            desktop::desktopCapabilities().findsPointerAtOnce || !desktop::waylandSeatHasPointer();
    m_heldKeys.clear();
    m_keyboardAsked = false;
    m_keyboardGrabStarted = false;
    m_keyboardGrabTries = 0;
    m_unloaded = false;
    setAccessibleDescription(m_notice);
    setWindowTitle(m_notice);
    for (int i = 0; i < static_cast<int>(m_screens.size()); ++i) {
        // A snapshot on the X server is drawn there, past Qt's backing store.
        screenWindow(i)->setAttribute(Qt::WA_PaintOnScreen, paintsOnScreen(i));
    }
    if (!m_keyboardSink && desktop::desktopCapabilities().needsKeyboardWindow)
        m_keyboardSink = std::make_unique<KeyboardSink>(*this, [this] {
            raise();
            for (const auto &window : m_otherScreens)
                window->raise();
        });
    m_mapSinkAtOpen = sinkMapsAtOpen();
}

Form1::~Form1() = default;

bool Form1::sinkMapsAtOpen()
{
    // Where none of the program's windows has the keyboard (the picker of the command line),
    // only the sink can get it. Where one has, the sink takes the keyboard over from it, and so
    // keeps it wherever the pointer goes, but not where that window lies on another screen than
    // the pointer: the compositor would move the pointer along to the sink.
    const QWindow *focused = QGuiApplication::focusWindow();
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || !focused)
        return true;
    return focused->screen() == QGuiApplication::screenAt(QCursor::pos());
}

bool Form1::paintsOnScreen(int screen) const
{
    return static_cast<std::size_t>(screen) < m_snapshots.size()
            && m_snapshots[static_cast<std::size_t>(screen)]->paintsOnScreen();
}

QPaintEngine *Form1::paintEngine() const
{
    // The server draws the snapshot; Qt's painter would only draw over it.
    return paintsOnScreen(0) ? nullptr : QDialog::paintEngine();
}

void Form1::MoveToOrigin()
{
    move(screen() ? screen()->geometry().topLeft() : QPoint(0, 0));
}

void Form1::setOnTop(std::int16_t settop)
{
#ifdef TINTWELL_DEBUG_PICKER
    // Under a debugger the picker must not cover it.
    settop = 0;
#endif
    m_OnTop.set(settop);
    for (const auto &window : m_otherScreens)
        window->onTop().set(settop);
}

QWidget *Form1::screenWindow(int index)
{
    if (index == 0)
        return this;
    if (index < 1 || static_cast<std::size_t>(index) > m_otherScreens.size())
        return nullptr;
    return m_otherScreens[static_cast<std::size_t>(index - 1)].get();
}

std::optional<QRect> Form1::loupeRect() const
{
    return m_showLoupe ? m_loupe : std::nullopt;
}

std::optional<desktop::DevicePixel> Form1::pointerPixel() const
{
    if (m_snapshots.empty())
        return std::nullopt;
    // In native pixels where the platform says, so a pointer on an odd device pixel of a
    // screen scaled 2 is not rounded to its neighbour.
    if (const std::optional<QPoint> native = nativePointerPosition()) {
        if (const auto pixel = m_layout.pixelAtNative({ native->x(), native->y() }))
            return pixel;
    }
    const QPoint logical = QCursor::pos();
    return m_layout.pixelAt({ static_cast<double>(logical.x()), static_cast<double>(logical.y()) });
}

std::optional<QRect> Form1::placeLoupeAt(desktop::DevicePixel pixel) const
{
    const desktop::ScreenArea &area = m_layout.screens().at(static_cast<std::size_t>(pixel.screen));
    const desktop::LogicalRect hotSpot = m_layout.areaOf(pixel);
    // The cursor is drawn from the hot spot to the lower right; the loupe keeps clear of it.
    const QSize cursor = PickerCursor::pipette().logicalSize();
    const QSize loupe = Loupe::size(m_notice);
    const std::optional<desktop::LogicalRect> place =
            desktop::placeLoupe({ 0, 0, area.logical.width, area.logical.height },
                                { hotSpot.x - area.logical.x, hotSpot.y - area.logical.y,
                                  std::max<double>(cursor.width(), hotSpot.width),
                                  std::max<double>(cursor.height(), hotSpot.height) },
                                loupe.width(), loupe.height(), kLoupeGap);
    if (!place)
        return std::nullopt;
    return QRect(static_cast<int>(place->x), static_cast<int>(place->y), loupe.width(),
                 loupe.height());
}

void Form1::paintEvent(QPaintEvent *event)
{
    paintScreen(0, *this, event->region());
    takeKeyboard();
}

void Form1::paintScreen(int screen, QWidget &window, const QRegion &region)
{
    if (m_snapshots.empty()) {
        if (!paintEngine())
            return;
        QPainter painter(&window);
        painter.fillRect(region.boundingRect(), Qt::black);
        return;
    }
    const ScreenSnapshot &snapshot = *m_snapshots[static_cast<std::size_t>(screen)];
    if (window.size() != snapshot.logicalArea().size().toSize()) {
        // A compositor may size a new window otherwise for a moment: GNOME gives it the scale of
        // the monitor under the pointer first, and the window's own monitor's once it is there.
        // Until then the compositor stretches it over its monitor, and so is the whole picture.
        QPainter painter(&window);
        QRect covered;
        painter.drawImage(window.rect(),
                          snapshot.pixels(QRect(QPoint(0, 0), snapshot.size()), covered));
        return;
    }
    const bool withLoupe = m_showLoupe && m_aim && m_aim->screen == screen && m_loupe;
    snapshot.paint(window, window.windowHandle(), region, withLoupe ? *m_loupe : QRect(),
                   [this](QPainter &painter) {
                       Loupe::paint(painter, m_loupe->topLeft(), m_aimSurroundings,
                                    m_aimInSurroundings, m_clip, m_notice, m_contrastWith,
                                    m_loupeZoom, m_hexCase);
                   });
}

void Form1::readAimSurroundings()
{
    m_aimSurroundings = QImage();
    // A snapshot that holds nothing of the screen shows no colour in the loupe either.
    if (!m_canPick || !m_aim || static_cast<std::size_t>(m_aim->screen) >= m_snapshots.size())
        return;
    // The magnified pixels come from the snapshot, never from the live screen.
    const int across = Loupe::pixelsAcross(m_loupeZoom);
    const int half = across / 2;
    const QPoint centre(m_aim->x, m_aim->y);
    QRect covered;
    m_aimSurroundings = m_snapshots[static_cast<std::size_t>(m_aim->screen)]->pixels(
            QRect(centre - QPoint(half, half), QSize(across, across)), covered);
    m_aimInSurroundings = centre - covered.topLeft();
}

std::optional<QColor> Form1::aimColor() const
{
    if (m_aimSurroundings.isNull() || !m_aimSurroundings.rect().contains(m_aimInSurroundings))
        return std::nullopt;
    return QColor(m_aimSurroundings.pixel(m_aimInSurroundings));
}

void Form1::announceAim()
{
    // A line of text and an event that Qt drops at once while no assistive tool listens: next
    // to the loupe's repaint for the same move, nothing.
    const std::optional<QColor> color = aimColor();
    if (!color)
        return;
    QString description = colourWords(*color);
    if (!m_notice.isEmpty())
        description += QStringLiteral(". ") + m_notice;
    setAccessibleDescription(description);
    QAccessibleValueChangeEvent event(this, static_cast<int>(color->rgb() & 0xFFFFFFu));
    QAccessible::updateAccessibility(&event);
}

void Form1::aimAtPointer()
{
    if (m_aim || m_snapshots.empty() || !m_pointerKnown)
        return;
    m_aim = pointerPixel();
    if (!m_aim)
        return;
    m_loupe = placeLoupeAt(*m_aim);
    readAimSurroundings();
    if (m_showLoupe && m_loupe)
        screenWindow(m_aim->screen)->update(*m_loupe);
}

void Form1::takeKeyboard()
{
    // The picker is used without a mouse from the start: every key comes here, whichever
    // window has the pointer. A window can take the keyboard only once it is on the screen.
    if (m_keyboardAsked || !windowHandle())
        return;
    m_keyboardAsked = true;
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    startKeyboardGrab();
}

void Form1::startKeyboardGrab()
{
    if (m_keyboardGrabStarted || !windowHandle())
        return;
    m_keyboardGrabStarted = true;
    tryKeyboardGrab();
}

void Form1::tryKeyboardGrab()
{
    // Another client may hold the keyboard for a moment as the picker appears (a key binding of
    // the window manager, a key still down); the grab is tried again until it is taken, for a
    // few seconds at most, since a platform without grabs (Wayland) never grants it.
    constexpr int kTries = 60;
    constexpr int kPauseMs = 50;
    if (grabX11Keyboard(*windowHandle()) || ++m_keyboardGrabTries >= kTries)
        return;
    QTimer::singleShot(kPauseMs, this, [this] {
        if (isVisible())
            tryKeyboardGrab();
    });
}

void Form1::attachSnapshot(int screen, QWidget &window) const
{
    // A window has its native window from its first show on, and maps only after this event.
    if (static_cast<std::size_t>(screen) < m_snapshots.size() && window.windowHandle())
        m_snapshots[static_cast<std::size_t>(screen)]->attach(*window.windowHandle());
}

void Form1::showEvent(QShowEvent *event)
{
    attachSnapshot(0, *this);
    watchPointerEntering(*this);
    QDialog::showEvent(event);
    for (const auto &window : m_otherScreens)
        window->show();
    if (m_keyboardSink)
        m_keyboardSink->keepKeyboard(m_mapSinkAtOpen);
    // The keyboard is asked for right after the windows are mapped, not at the first paint: a
    // key pressed as the picker appears would otherwise go to the main window, which the picker
    // blocks, and be lost. The request follows the map on Qt's connection, so a window the
    // window manager does not manage is viewable by then; the others are asked again.
    QTimer::singleShot(0, this, [this] {
        startKeyboardGrab();
        aimAtPointer();
    });
}

void Form1::keyPressEvent(QKeyEvent *event)
{
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A key still held from the one that opened the picker repeats here: it picks nothing.
        if (event->isAutoRepeat())
            break;
        [[fallthrough]];
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m_pointerKnown)
            actOnKey(event->key(), step);
        else
            m_heldKeys.emplace_back(event->key(), step);
        break;
    case Qt::Key_L:
        m_showLoupe = !m_showLoupe;
        if (m_aim && m_loupe)
            screenWindow(m_aim->screen)->update(*m_loupe);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: // + without Shift on many layouts
        zoomBy(1);
        break;
    case Qt::Key_Minus:
        zoomBy(-1);
        break;
    default:
        break; // every other key is ignored
    }
}

void Form1::actOnKey(int key, int step)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_aim && m_canPick)
            pick(*m_aim);
        break;
    case Qt::Key_Left:
        moveAimBy(-step, 0);
        break;
    case Qt::Key_Right:
        moveAimBy(step, 0);
        break;
    case Qt::Key_Up:
        moveAimBy(0, -step);
        break;
    case Qt::Key_Down:
        moveAimBy(0, step);
        break;
    default:
        break;
    }
}

void Form1::wheelEvent(QWheelEvent *event)
{
    // Taken here whatever it does: nothing beneath the frozen picture may scroll. A wheel of
    // fine steps zooms once its turns add up to one notch.
    event->accept();
    constexpr int kNotch = 120;
    m_wheelTurned += event->angleDelta().y();
    const int steps = m_wheelTurned / kNotch;
    m_wheelTurned -= steps * kNotch;
    if (steps != 0)
        zoomBy(steps);
}

void Form1::zoomBy(int steps)
{
    setLoupeZoom(Loupe::zoomedBy(m_loupeZoom, steps));
}

void Form1::setLoupeZoom(int cell)
{
    if (!Loupe::isZoom(cell) || cell == m_loupeZoom)
        return;
    m_loupeZoom = cell;
    // The same loupe at the same place, around more or fewer pixels.
    readAimSurroundings();
    if (m_showLoupe && m_aim && m_loupe)
        screenWindow(m_aim->screen)->update(*m_loupe);
}

void Form1::mousePressEvent(QMouseEvent *event)
{
    // Qt rounds a widget's event position to whole logical pixels, which at a ratio of 2 would
    // land on the neighbouring device pixel half the time; the position in the window keeps
    // the fraction, and the picker is its own window.
    Form_MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), 0,
                   event->scenePosition());
}

void Form1::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first press of any double click the picker sees went to the pipette that opened it
    // (a press of its own would have picked and closed it), so the second press is the rest of
    // that double click, not a pick; QWidget would report it as a press.
    event->accept();
}

void Form1::mouseMoveEvent(QMouseEvent *event)
{
    pointerMoved(0, event->scenePosition());
}

void Form1::watchPointerEntering(QWidget &window)
{
    if (QWindow *handle = window.windowHandle())
        handle->installEventFilter(this);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // A pointer that comes over in one step (a tablet, a remote desktop) may send no motion
    // after entering: where it entered is where it aims. Natively on Wayland, entering is also
    // all the picker may hear of a pointer that stands still as it opens. The window hears of
    // it where the pointer is; the widget's enter event comes rounded to a whole logical pixel,
    // the next one to the right or below when the pointer stands in the second half of one.
    if (event->type() == QEvent::Enter) {
        for (int screen = 0; screen < static_cast<int>(m_screens.size()); ++screen) {
            const QWidget *window = screenWindow(screen);
            if (window && window->windowHandle() == watched)
                pointerMoved(screen, static_cast<QEnterEvent *>(event)->position());
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Form1::pointerMoved(int screen, QPointF position)
{
    if (m_snapshots.empty())
        return;
    const desktop::ScreenArea &area = m_layout.screens().at(static_cast<std::size_t>(screen));
    const desktop::DevicePixel pixel = m_layout.pixelOn(
            screen, { area.logical.x + position.x(), area.logical.y + position.y() });
    // The motion a key's move of the pointer causes arrives later; the aim is there already.
    if (const auto echo = std::find(m_pendingMoves.begin(), m_pendingMoves.end(), pixel);
        echo != m_pendingMoves.end()) {
        m_pendingMoves.erase(m_pendingMoves.begin(), echo + 1);
        return;
    }
    m_pendingMoves.clear();
    setAim(pixel);
    if (m_pointerKnown)
        return;
    // The keys typed before act now, in their order, from where the pointer is.
    m_pointerKnown = true;
    const std::vector<std::pair<int, int>> held = std::exchange(m_heldKeys, {});
    for (const auto &[key, step] : held) {
        if (m_unloaded)
            break; // one of them picked
        actOnKey(key, step);
    }
}

void Form1::setAim(desktop::DevicePixel pixel)
{
    if (m_aim == pixel)
        return;
    if (m_showLoupe && m_aim && m_loupe)
        screenWindow(m_aim->screen)->update(*m_loupe);
    m_aim = pixel;
    m_loupe = placeLoupeAt(pixel);
    readAimSurroundings();
    announceAim();
    if (m_showLoupe && m_loupe)
        screenWindow(pixel.screen)->update(*m_loupe);
}

void Form1::moveAimBy(int dx, int dy)
{
    if (!m_aim)
        return;
    const desktop::DevicePixel target = m_layout.step(*m_aim, dx, dy);
    setAim(target);
    QScreen *screen = m_snapshots[static_cast<std::size_t>(target.screen)]->screen();
    if (!screen)
        return;
    const desktop::NativePoint native = m_layout.nativePointOf(target);
    if (moveNativePointer({ native.x, native.y })) {
        m_pendingMoves.push_back(target);
        return;
    }
    // Only whole logical pixels: the pointer goes to the one holding the aim, which the
    // motion that follows must not take from the aim.
    const desktop::LogicalRect pixel = m_layout.areaOf(target);
    const QPoint logical(static_cast<int>(std::floor(pixel.x)),
                         static_cast<int>(std::floor(pixel.y)));
    QCursor::setPos(screen, logical);
    m_pendingMoves.push_back(m_layout.pixelOn(
            target.screen, { static_cast<double>(logical.x()), static_cast<double>(logical.y()) }));
}

void Form1::Form_MouseDown(int Button, int /*Shift*/, int screen, QPointF position)
{
    if (Button == 1 && holdsSnapshot() && m_canPick) {
        // The pixel under the hot spot is the device pixel the logical point falls in.
        const desktop::ScreenArea &area = m_layout.screens().at(static_cast<std::size_t>(screen));
        pick(m_layout.pixelOn(screen,
                              { area.logical.x + position.x(), area.logical.y + position.y() }));
        return;
    }
    reject();
}

void Form1::pick(desktop::DevicePixel pixel)
{
    const QRgb rgb =
            m_snapshots.at(static_cast<std::size_t>(pixel.screen))->pixel({ pixel.x, pixel.y });
    m_picked = core::Rgb { static_cast<std::int16_t>(qRed(rgb)),
                           static_cast<std::int16_t>(qGreen(rgb)),
                           static_cast<std::int16_t>(qBlue(rgb)) };
    accept();
}

void Form1::done(int result)
{
    if (m_keyboardGrabStarted)
        releaseX11Keyboard();
    for (int i = 0; i < static_cast<int>(m_snapshots.size()); ++i) {
        const QWidget *shows = screenWindow(i);
        if (const QWindow *window = shows ? shows->windowHandle() : nullptr)
            m_snapshots[static_cast<std::size_t>(i)]->detach(*window);
    }
    for (const auto &window : m_otherScreens)
        window->hide();
    if (m_keyboardSink)
        m_keyboardSink->release();
    QDialog::done(result);
    Form_Unload();
}

void Form1::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_snapshots.clear();
    m_owner.restoreTopmostBand();
}

ScreenPicker::ScreenPicker(ModalOwner owner, const clip::ClipSettings &clip, bool &showLoupe)
    : m_owner(std::move(owner)),
      m_clip(clip),
      m_showLoupe(showLoupe),
      m_images(std::make_unique<desktop::ServerScreenImages>())
{
}

void ScreenPicker::setLoupeZoom(int cell)
{
    if (Loupe::isZoom(cell))
        m_loupeZoom = cell;
}

ScreenPicker::~ScreenPicker()
{
    delete m_preparation.data();
}

Form1 &ScreenPicker::windowsFor(const std::vector<PickerScreen> &screens)
{
    std::vector<std::tuple<QScreen *, QRect, qreal>> layout;
    layout.reserve(screens.size());
    for (const PickerScreen &covers : screens)
        layout.emplace_back(covers.screen, covers.screen ? covers.screen->geometry() : QRect(),
                            covers.ratio);
    // A screen added, removed, moved or scaled since: the windows are made again for it.
    if (!m_form1 || layout != m_madeFor) {
        m_form1.reset();
        m_form1 = std::make_unique<Form1>(m_owner, screens, m_clip, m_showLoupe);
        m_madeFor = std::move(layout);
    }
    return *m_form1;
}

void ScreenPicker::prepare()
{
    // Natively on Wayland every opening makes its windows as it always has.
    if (!desktop::desktopCapabilities().keepsWindows)
        return;
    const std::vector<QScreen *> screens = desktop::screensInOrder();
    m_images->prepare(screens);
    std::vector<PickerScreen> covers;
    covers.reserve(screens.size());
    for (QScreen *screen : screens)
        covers.push_back({ screen, screen->devicePixelRatio(), {} });
    Form1 &picker = windowsFor(covers);
    // The native windows, their cursor among what they are made with; none is mapped.
    picker.setOnTop(core::kFlagTrue);
    for (int i = 0; i < static_cast<int>(covers.size()); ++i)
        picker.screenWindow(i)->winId();
    desktop::nativePointerPosition(); // opens the connection that asks for it
    // The loupe's fonts are found and loaded at its first drawing.
    QImage scratch(Loupe::size(), QImage::Format_RGB32);
    QImage pixels(Loupe::kPixelsAcross, Loupe::kPixelsAcross, QImage::Format_RGB32);
    pixels.fill(Qt::black);
    QPainter painter(&scratch);
    Loupe::paint(painter, QPoint(0, 0), pixels,
                 QPoint(Loupe::kPixelsAcross / 2, Loupe::kPixelsAcross / 2), m_clip, {},
                 core::Rgb {});
}

namespace {

/// Runs a task once, when the event loop runs out of work after the first paint of a window,
/// or a moment after that paint in a loop that never waits (one driven by processEvents).
class AfterFirstFrame : public QObject
{
public:
    AfterFirstFrame(QWidget &window, std::function<void()> task)
        : QObject(&window), m_window(window), m_task(std::move(task))
    {
        m_window.installEventFilter(this);
        m_moment.setSingleShot(true);
        connect(&m_moment, &QTimer::timeout, this, &AfterFirstFrame::run);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Paint) {
            m_window.removeEventFilter(this);
            // Qt sends what it drew as the loop is about to wait, before this is told.
            if (auto *dispatcher = QAbstractEventDispatcher::instance())
                m_idle = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                                 [this] { QTimer::singleShot(0, this, &AfterFirstFrame::run); });
            constexpr int kMomentMs = 50;
            m_moment.start(kMomentMs);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void run()
    {
        if (m_done)
            return;
        m_done = true;
        disconnect(m_idle);
        m_moment.stop();
        m_task();
        deleteLater();
    }

    QWidget &m_window;
    std::function<void()> m_task;
    QMetaObject::Connection m_idle;
    QTimer m_moment;
    bool m_done = false;
};

} // namespace

void ScreenPicker::prepareWhenIdle()
{
    if (m_owner.window && !m_preparation)
        m_preparation = new AfterFirstFrame(*m_owner.window, [this] { prepare(); });
}

PickerOutcome ScreenPicker::open(std::optional<core::Rgb> contrastWith)
{
    // The copy comes first, while the main window is still on the screen as the user saw it.
    DesktopSnapshot desktop = snapshotDesktop(m_images.get());
    // Given up while the desktop was asked (Escape, or the program ends): nothing to show.
    if (desktop.cancelled)
        return { PickerOutcome::Cancelled, {} };
    m_owner.leaveTopmostBand();
    const bool copied = desktop.nothingCopied.isEmpty();
    Form1 &picker = windowsFor(screensOf(desktop.screens));
    picker.setLoupeZoom(m_loupeZoom);
    picker.setHexCase(m_hexCase);
    picker.load(std::move(desktop.screens), std::move(desktop.notice), copied, contrastWith);
    picker.setOnTop(core::kFlagTrue);
    const bool accepted = picker.exec() == QDialog::Accepted;
    const std::optional<core::Rgb> picked = accepted ? picker.picked() : std::nullopt;
    m_loupeZoom = picker.loupeZoom();
    if (!desktop::desktopCapabilities().keepsWindows)
        m_form1.reset();
    if (!copied)
        return { PickerOutcome::Unavailable, desktop.nothingCopied };
    if (!picked)
        return { PickerOutcome::Cancelled, {} };
    return { PickerOutcome::Picked, {}, *picked };
}

PickerOutcome showScreenPicker(const ModalOwner &owner, const clip::ClipSettings &clip,
                               bool &showLoupe, std::optional<core::Rgb> contrastWith,
                               int loupeZoom, core::HexCase hexCase)
{
    ScreenPicker picker(owner, clip, showLoupe);
    picker.setLoupeZoom(loupeZoom);
    picker.setHexCase(hexCase);
    return picker.open(contrastWith);
}

} // namespace tintwell::ui
