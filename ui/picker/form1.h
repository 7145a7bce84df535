#pragma once

#include "clip/clipsettings.h"
#include "core/rgb.h"
#include "desktop/desktopsnapshot.h"
#include "desktop/rules/screenlayout.h"
#include "ui/modalowner.h"
#include "ui/ontop.h"
#include "ui/picker/loupe.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace tintwell::desktop {
class ServerScreenImages;
}

namespace tintwell::ui {

using desktop::ScreenSnapshot;
using desktop::ScreenSnapshots;

class KeyboardSink;
class PickerScreenWindow;

/// A screen a window of the picker covers, and the device pixels per logical pixel of the
/// snapshot it shows there (a snapshot without a screen lies at the origin).
struct PickerScreen
{
    QScreen *screen = nullptr;
    qreal ratio = 1.0;
    /// The window's size in logical pixels where it is not the screen's (see
    /// ScreenSnapshot::logicalArea()); empty: the screen's.
    QSize size;

    bool operator==(const PickerScreen &) const = default;
};

/// The screen picker: borderless, topmost windows over every screen of the desktop, showing a
/// still snapshot of each under the pipette cursor, with a loupe beside the cursor. This window
/// covers the first screen and owns one window for each further screen. A left click, or Enter
/// or Space, picks the colour under the pipette's tip and closes (accepted, picked() holds it);
/// any other button or Escape closes without picking. The arrow keys move the pointer by one
/// device pixel (ten with Shift); L hides and shows the loupe; the wheel and + and - zoom it. The
/// snapshots live only as long as the picker is open.
class Form1 : public QDialog
{
    Q_OBJECT

public:
    /// Loads the picker over the screens of `snapshots` (the first one is this window's), each
    /// at its screen's device pixel ratio. A snapshot without a screen is shown at the origin at
    /// its logical size. `clip` gives the loupe's text; `showLoupe` is
    /// read and toggled by L. `notice`, when not empty, tells the user in the loupe why the
    /// snapshots show less than the desktop. Without `canPick` the snapshots hold nothing of the
    /// screen: the loupe shows no colour, a left click closes without picking as any other
    /// button does, and Enter and Space are ignored. The loupe shows the contrast of the aim with
    /// `contrastWith`, the main window's slot that is not current.
    Form1(const ModalOwner &owner, ScreenSnapshots snapshots, const clip::ClipSettings &clip,
          bool &showLoupe, QString notice = {}, bool canPick = true,
          std::optional<core::Rgb> contrastWith = {});
    /// The picker's windows over `screens`, made and placed but holding no snapshot: load()
    /// gives them one at each opening.
    Form1(const ModalOwner &owner, std::vector<PickerScreen> screens,
          const clip::ClipSettings &clip, bool &showLoupe);
    ~Form1() override;

    /// Gives the windows the snapshots of one opening, one for each screen they were made for,
    /// as the constructor describes them; the picker is then ready to be shown.
    void load(ScreenSnapshots snapshots, QString notice = {}, bool canPick = true,
              std::optional<core::Rgb> contrastWith = {});

    /// The topmost property: core::kFlagTrue keeps the picker above every other window.
    std::int16_t OnTop() const { return m_OnTop.get(); }
    void setOnTop(std::int16_t settop);

    /// Whether the snapshots are still held (they are dropped as the picker closes).
    bool holdsSnapshot() const { return !m_snapshots.empty(); }

    /// The colour picked at this opening; none until a pick, and none after a cancel.
    std::optional<core::Rgb> picked() const { return m_picked; }

    /// The device pixel under the hot spot, the one Enter picks and the loupe magnifies.
    std::optional<desktop::DevicePixel> aim() const { return m_aim; }
    /// The colour of that pixel, as the loupe shows it.
    std::optional<QColor> aimColor() const;
    /// Where the loupe is, in the logical pixels of the window of the aim's screen; none while
    /// hidden.
    std::optional<QRect> loupeRect() const;
    /// The window covering screen `index` (0 is this one).
    QWidget *screenWindow(int index);

    /// The loupe's zoom, logical pixels per device pixel (one of Loupe::kZoomSteps); the wheel
    /// and + and - step it while the picker is open.
    int loupeZoom() const { return m_loupeZoom; }
    void setLoupeZoom(int cell);
    /// The case of the hexadecimal digits the loupe writes.
    void setHexCase(core::HexCase hexCase) { m_hexCase = hexCase; }

protected:
    QPaintEngine *paintEngine() const override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    friend class PickerScreenWindow;

    void MoveToOrigin();
    void Form_MouseDown(int Button, int Shift, int screen, QPointF position);
    void Form_Unload();

    bool paintsOnScreen(int screen) const;
    void paintScreen(int screen, QWidget &window, const QRegion &region);
    void pointerMoved(int screen, QPointF position);
    /// Hears where the pointer enters `window` (a window of the picker) from its native window.
    void watchPointerEntering(QWidget &window);
    void setAim(desktop::DevicePixel pixel);
    /// Enter, Space or an arrow key (`step` pixels), from the aim.
    void actOnKey(int key, int step);
    void moveAimBy(int dx, int dy);
    void zoomBy(int steps);
    void pick(desktop::DevicePixel pixel);
    std::optional<QRect> placeLoupeAt(desktop::DevicePixel pixel) const;
    void readAimSurroundings();
    /// Tells assistive tools the colour under the hot spot, as the aim moves.
    void announceAim();
    void attachSnapshot(int screen, QWidget &window) const;
    std::optional<desktop::DevicePixel> pointerPixel() const;
    /// Aims at the pointer, once the windows are on their way to the screen: asking the server
    /// where the pointer is waits for its answer, which the map need not.
    void aimAtPointer();
    void takeKeyboard();
    /// Whether the keyboard window of XWayland maps as the picker opens (see keyboardgrab.h).
    static bool sinkMapsAtOpen();
    void startKeyboardGrab();
    void tryKeyboardGrab();

    ModalOwner m_owner;
    std::vector<PickerScreen> m_screens; ///< what the windows were made for
    ScreenSnapshots m_snapshots;
    desktop::ScreenLayout m_layout;
    std::vector<std::unique_ptr<PickerScreenWindow>> m_otherScreens;
    std::unique_ptr<KeyboardSink> m_keyboardSink; ///< on XWayland, see keyboardgrab.h
    bool m_mapSinkAtOpen = false;
    const clip::ClipSettings &m_clip;
    bool &m_showLoupe;
    QString m_notice;
    bool m_canPick;
    std::optional<core::Rgb> m_contrastWith;
    ui::OnTop m_OnTop;
    std::optional<desktop::DevicePixel> m_aim;
    std::optional<core::Rgb> m_picked;
    std::optional<QRect> m_loupe; ///< where the loupe was last drawn, on the aim's screen
    int m_loupeZoom = Loupe::kCell;
    core::HexCase m_hexCase = core::HexCase::Upper;
    int m_wheelTurned = 0; ///< of the wheel's eighths of a degree, what made no step yet
    /// The snapshot's pixels the loupe magnifies, read once per aim: a snapshot on the X server
    /// answers a read only after the copies queued before it, and at an exposure that is the copy
    /// of a whole screen.
    QImage m_aimSurroundings;
    QPoint m_aimInSurroundings; ///< where the aim lies in m_aimSurroundings
    /// Pixels the keyboard moved the pointer to whose motion events are still to come.
    std::deque<desktop::DevicePixel> m_pendingMoves;
    /// Whether the aim can be the pointer's. Natively on Wayland the picker learns where the
    /// pointer is only from its first event over one of the picker's windows: until then there
    /// is no aim, so the loupe shows none, and the keys that act from the aim wait in
    /// m_heldKeys (key, step) for it.
    bool m_pointerKnown = true;
    std::vector<std::pair<int, int>> m_heldKeys;
    bool m_keyboardAsked = false;
    bool m_keyboardGrabStarted = false;
    int m_keyboardGrabTries = 0;
    bool m_unloaded = false;
};

/// How the picker ended.
struct PickerOutcome
{
    enum Kind { Picked, Cancelled, Unavailable };
    Kind kind = Cancelled;
    QString reason; ///< why nothing could be picked, when Unavailable
    core::Rgb colour {}; ///< the colour under the tip, when Picked
};

/// What a click on the picker icon opens, kept from one opening to the next: the picker's
/// windows, made once for the screens as they lie and made again only when those change, and
/// the X server's pixmaps the screens are copied into. Natively on Wayland each opening makes
/// its windows anew. The screen itself is copied at every opening.
class ScreenPicker
{
public:
    ScreenPicker(ModalOwner owner, const clip::ClipSettings &clip, bool &showLoupe);
    ~ScreenPicker();
    ScreenPicker(const ScreenPicker &) = delete;
    ScreenPicker &operator=(const ScreenPicker &) = delete;

    /// Makes, hidden, what the first opening would otherwise make as the user waits: the
    /// windows with their cursor, the server's pixmaps, the connection that asks for the
    /// pointer, the loupe's fonts. Nothing is shown.
    void prepare();
    /// Runs prepare() once the event loop runs out of work after the owner's first paint: the
    /// main window's first frame has gone out by then.
    void prepareWhenIdle();

    /// Snapshots every screen (the main window still on it), takes the main window out of the
    /// topmost band, and shows the picker modally over the snapshots. Returns when the picker
    /// has closed, with the main window's topmost state restored. Where nothing of the screen
    /// could be copied the picker still opens, says so, and ends Unavailable however it is
    /// closed. The loupe measures the contrast with `contrastWith`. A pick returns its colour.
    PickerOutcome open(std::optional<core::Rgb> contrastWith = {});

    /// The loupe's zoom, given to each opening and kept from what the user chose there.
    int loupeZoom() const { return m_loupeZoom; }
    void setLoupeZoom(int cell);
    /// The case of the hexadecimal digits the loupe writes.
    void setHexCase(core::HexCase hexCase) { m_hexCase = hexCase; }

private:
    /// The picker's windows for `screens`, made now where the kept ones were made for others.
    Form1 &windowsFor(const std::vector<PickerScreen> &screens);

    ModalOwner m_owner;
    const clip::ClipSettings &m_clip;
    bool &m_showLoupe;
    std::unique_ptr<desktop::ServerScreenImages> m_images;
    std::unique_ptr<Form1> m_form1;
    int m_loupeZoom = Loupe::kCell;
    core::HexCase m_hexCase = core::HexCase::Upper;
    /// Each screen, its geometry and its scale when m_form1 was made.
    std::vector<std::tuple<QScreen *, QRect, qreal>> m_madeFor;
    QPointer<QObject> m_preparation; ///< the wait for the moment to prepare
};

/// One opening of a picker made for it alone (see ScreenPicker::open), its loupe at `loupeZoom`
/// and its hexadecimal digits in `hexCase`.
PickerOutcome showScreenPicker(const ModalOwner &owner, const clip::ClipSettings &clip,
                               bool &showLoupe, std::optional<core::Rgb> contrastWith = {},
                               int loupeZoom = Loupe::kCell,
                               core::HexCase hexCase = core::HexCase::Upper);

} // namespace tintwell::ui
