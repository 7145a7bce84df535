#pragma once

#include "ui/modalowner.h"
#include "ui/ontop.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tintwell::ui {

class Form7;
class ScreenGrabPixmap;

/// The three hexadecimal field texts (red, green, blue) for a packed colour
/// red + 256 * green + 65536 * blue: its upper-case hexadecimal digits, padded on the left with
/// zeros to six, of which the last six read BBGGRR.
std::array<std::string, 3> PickDigits(std::uint32_t packed);

/// Writes one of the main window's hexadecimal fields (channel 0 red = Text4, 1 green = Text5,
/// 2 blue = Text6); an ordinary change of that field, so the editing cascade runs.
using HexFieldWriter = std::function<void(int channel, const std::string &text)>;

/// The screen picker: a borderless, topmost window over the whole screen showing a still
/// snapshot under the pipette cursor. A left click writes the colour under the pipette's tip
/// into the hexadecimal fields and closes; any other button or Escape closes without picking.
/// The snapshot lives only as long as the window is open.
class Form1 : public QDialog
{
    Q_OBJECT

public:
    /// Loads the picker over `screen` (MoveToOrigin), holding `snapshot` of it, which carries
    /// the screen's device pixel ratio.
    Form1(const ModalOwner &owner, QScreen *screen, QImage snapshot, HexFieldWriter writeHexField);

    /// The topmost property: -1 keeps the picker above every other window.
    std::int16_t OnTop() const { return m_OnTop.get(); }
    void setOnTop(std::int16_t settop);

    /// Whether the snapshot is still held (it is dropped as the picker closes).
    bool holdsSnapshot() const { return !m_snapshot.isNull() || m_serverSnapshot; }

    /// Shows a snapshot kept on the X server instead of the one in memory: the server draws it
    /// as the window's background, and Qt paints nothing over it.
    void useServerSnapshot(std::unique_ptr<ScreenGrabPixmap> snapshot);
    ~Form1() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    QPaintEngine *paintEngine() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void done(int result) override;

private:
    void MoveToOrigin();
    void Form_MouseDown(int Button, int Shift, QPointF position);
    void Form_Unload();

    ModalOwner m_owner;
    QImage m_snapshot;
    std::unique_ptr<ScreenGrabPixmap> m_serverSnapshot;
    HexFieldWriter m_writeHexField;
    ui::OnTop m_OnTop;
    bool m_unloaded = false;
};

/// What a click on the picker icon does: snapshots the primary screen (the main window still
/// on it), takes the main window out of the topmost band, and shows the picker modally over
/// the snapshot. Returns when the picker has closed, with the main window's topmost state
/// restored.
void showScreenPicker(const ModalOwner &owner, HexFieldWriter writeHexField);
/// The same for the main window itself: Image1_Click. The picked colour goes through the
/// editor's Text4, Text5 and Text6.
void showScreenPicker(Form7 &form7);

} // namespace tintwell::ui
