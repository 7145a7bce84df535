#pragma once

// The main window of Tintwell.
//
// Form7 is a view over the windowless colour editor (core::Editor) and the two palettes
// (palette::Palettes): every widget shows a model control and hands the user's input back to
// it, and the editor tells Form7 of each change through its observer. Form7 itself owns the
// window's life: Form_Load (settings, clip format, SetupWindow) runs in the constructor and
// Form_Unload (settings, then clip format) when the window closes, however it is closed; a file
// that cannot be saved is asked about (savefailure.h), where the user may also call the close
// off, or reported when nobody can answer.
//
//   picturebox.h   the swatches, the indicator, both palettes and the picker icon
//   ontop.h        the OnTop property over the window system's always-on-top band
//   qtclipboard.h  the clipboard the "&Clip" button writes to
//   clipmenu.h     the menu on "&Clip": the colour in each web form and by name, and the case
//                  of hexadecimal digits
//   recentmenu.h   "Recent colours" on the pipette
//   form7input.cpp colours pasted with Ctrl+V, dropped on a swatch, or dragged out of one
//
// Every control carries its own name as objectName ("Text1", "HScroll2", "Picture6",
// "Command1", "Check1", "Image1", ...), which the widget and desktop tests rely on; keep them.

#include "ui/form1.h"
#include "ui/form7context.h"
#include "ui/modalowner.h"
#include "ui/ontop.h"
#include "ui/qtclipboard.h"

#include "core/colortext.h"
#include "core/editor.h"
#include "core/editorobserver.h"
#include "palette/cellcursor.h"
#include "palette/palettes.h"
#include "persist/clipformatfile.h"
#include "persist/settings.h"

#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMessageBox;
class QMimeData;
class QTimer;
class QPushButton;
class QScrollBar;

namespace tintwell::ui {

class PictureBox;

class Form7 : public QWidget, private core::EditorObserver
{
    Q_OBJECT

public:
    /// Loads the window: reads the settings and the clip format, then sets everything up and
    /// places the window. Show it afterwards.
    explicit Form7(Form7Context context, QWidget *parent = nullptr);
    ~Form7() override;

    /// -1 while the window is in the always-on-top band, 0 (or whatever was last set) when not.
    std::int16_t OnTop() const { return m_onTop.get(); }
    /// -1 enters the always-on-top band, any other value leaves it; the window stays put.
    void setOnTop(std::int16_t settop) { m_onTop.set(settop); }

    /// The colour editor behind the window's controls.
    core::Editor &editor() { return m_editor; }
    const palette::Palettes &palettes() const { return m_palettes; }

    /// Left, Top, Width and Height of the window's frame, in twips.
    QRectF frameTwips() const;
    /// Twips per pixel of the window's screen in each direction (1440 / logical DPI).
    persist::ScreenMetrics screenMetrics() const;

    /// Check1's value as the settings store it: 0 unchecked, 1 checked, 2 grayed.
    std::int16_t check1Value() const;

    /// Saves both files and keeps the window open: the session manager asks for it at
    /// checkpoints and before a logout that the user may still cancel. Nobody may be there to
    /// answer, so a file that cannot be saved is reported on standard error; the close tries
    /// again. Returns false when a file could not be saved.
    bool commitData();
    /// Closes the window with nobody there to answer (a signal, the end of the session): an open
    /// question about a failed save is taken away, and a file that cannot be saved is reported
    /// on standard error instead of asked about.
    void closeUnattended();
    /// True once the close has left a file unsaved, by the user's choice or with nobody to ask.
    bool closedWithoutSaving() const { return m_closedWithoutSaving; }

    /// One axis of the window's placement, in twips: the saved edge when the whole window fits
    /// between the screen's edges there (both bounds included), else centred, the room
    /// rounded half to even and then halved toward zero.
    static double placeAxis(double saved, double screenTwips, double windowTwips);

protected:
    void closeEvent(QCloseEvent *event) override;
    /// The focus frame round the slot indicator, which is too small to hold one inside.
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectControls();

    void Form_Load();
    void SetupWindow();
    /// Saves both files, asking about a file that cannot be saved. Returns false when the user
    /// calls the close off, so the window stays open as it was.
    [[nodiscard]] bool Form_Unload();
    /// Writes the settings, then the clip format, both whatever becomes of the first; returns
    /// what could not be saved.
    std::vector<persist::SaveError> saveFiles();

    /// Moves the window, with a frame of the given size in pixels, to its stored place; on an
    /// axis where that place is negative or would push the frame off the screen, it centres.
    void placeWindow(QSize frameSize);
    /// X11 window managers tell a window its frame only after it is mapped: once the real frame
    /// is known, the placement is decided again with it.
    void placeAgainWithRealFrame();

    /// The window's key preview. Returns true when the key is consumed.
    bool previewKey(QKeyEvent *event);

    /// A key on a focused slider, stepped the way a desktop scroll bar steps. Returns true when
    /// the key moved it.
    static bool stepSlider(QScrollBar &slider, const QKeyEvent &key);

    void Check1_Click();
    void Command1_Click();
    /// The colour of the three decimal fields, as "&Clip" and the cascade read them.
    core::Rgb fieldColor() const;
    /// The colour of the slot that is not current, which the picker's loupe compares with.
    core::Rgb otherSlotColor() const;
    /// The two swatches' contrast, in the tooltips and accessible descriptions of both swatches
    /// and of the indicator.
    void showContrast();
    void Command2_Click();
    /// What the modal windows get to know of this window.
    ModalOwner modalOwner();
    void Command3_Click();
    void Image1_Click();
    /// A colour taken from the screen, pasted or dropped goes first into the recent colours.
    void addRecentColor(const core::Rgb &colour);
    /// "Recent colours" under the pipette, from a right click or its menu key.
    void showRecentMenu(QPoint global);

    // Colours coming in as text or dragged, and going out by drag (form7input.cpp).

    /// The colour a pasted or dropped text gives: in the clip format, or as a style sheet
    /// writes it.
    std::optional<core::Rgb> colourInText(const QString &text) const;
    std::optional<core::Rgb> colourInMime(const QMimeData &mime) const;
    /// A colour pasted or dropped: into the current slot as a palette pick, then first among the
    /// recent colours.
    void takeColour(const core::Rgb &colour);
    /// Ctrl+V, or a field's own Paste: a whole colour on the clipboard goes to the current slot.
    /// Otherwise returns false for a field, which then pastes as it always has; with no field,
    /// says briefly that the text is not a colour. Returns true when it handled the paste.
    bool pasteIntoField(QLineEdit *field);
    void tellNotAColour(const QString &text);
    void showFieldMenu(QLineEdit *field, QPoint global);
    /// Drops on the swatches, drags out of them, and the fields' menus. Returns true when the
    /// event is consumed.
    bool colourInputEvent(QObject *watched, QEvent *event);
    void dragColourOut(PictureBox &swatch);

    // What the editor tells the views.
    void textChanged(const core::TextBox &field) override;
    void selectionChanged(const core::TextBox &field) override;
    void valueChanged(const core::ScrollBar &slider) override;
    void rangeChanged(const core::ScrollBar &slider) override;
    void painted(const core::Swatch &box) override;
    void indicatorDrawn(const core::Indicator &indicator) override;
    void currentSlotChanged(int slot) override;

    // The keyboard and screen reader's way to the picture boxes (form7access.cpp).

    /// The focus chain: the design's stops, with the indicator, both palettes and the pipette
    /// where a user looks for them.
    void setUpKeyboardAccess();
    /// A key on one of the picture boxes that take the focus. Returns true when it acted.
    bool accessKey(QObject *watched, const QKeyEvent &key);
    /// The picker opened by a key: the focus comes back to the pipette as it closes.
    void openPickerFromKeyboard();
    /// The cell cursor of a palette moved, or the palette was redrawn under it.
    void showCellCursor(PictureBox &palette);
    palette::CellCursor &cellCursor(const PictureBox &palette);
    palette::Cell cursorCell(const PictureBox &palette);
    /// A swatch's colour, or the current slot, as a screen reader says it.
    void describeColour(PictureBox &box);
    void describeCurrentSlot(int slot);
    /// Where the indicator's focus frame is drawn, on the window round the indicator.
    QRect indicatorFocusFrame() const;

    QLineEdit *fieldView(const core::TextBox &field) const;
    core::TextBox &fieldModel(const QObject *view);

    Form7Context m_context;
    core::Editor m_editor;
    palette::Palettes m_palettes;
    QtClipboard m_clipboard;
    ui::OnTop m_onTop;
    persist::LoadedSettings m_loaded; ///< SavedLeft, SavedTop, TopMostSetting, slot colours...
    /// What the two files held when this run last read or saved them, so a save writes only
    /// what this run changed since, and leaves another copy's changes alone.
    std::vector<persist::SettingWrite> m_settingsAsSaved;
    persist::ClipTexts m_clipFormatAsSaved;
    bool m_showLoupe = true; ///< the screen picker's loupe, toggled there with L
    /// The screen picker, whose windows are kept from one opening to the next.
    std::unique_ptr<ScreenPicker> m_picker;
    bool m_unloaded = false;
    bool m_unattended = false; ///< nobody can answer a question any more
    bool m_closedWithoutSaving = false;
    QPointer<QMessageBox> m_saveQuestion; ///< the question about a failed save, while open
    QObject *m_selectOnRelease = nullptr; ///< a field just focused by a click
    bool m_awaitingFrame = false;
    QSize m_placedFrameSize;
    palette::CellCursor m_commonCursor { palette::kCommonCellCount, palette::kCellsPerRow };
    palette::CellCursor m_userCursor { palette::kUserCellCount, palette::kCellsPerRow };

    PictureBox *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QScrollBar *HScroll1 = nullptr;
    QScrollBar *HScroll2 = nullptr;
    QScrollBar *HScroll3 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text4 = nullptr;
    QLineEdit *Text5 = nullptr;
    QLineEdit *Text6 = nullptr;
    QCheckBox *Check1 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    PictureBox *Picture2 = nullptr;
    PictureBox *Picture3 = nullptr;
    PictureBox *Picture4 = nullptr;
    PictureBox *Picture6 = nullptr;
    PictureBox *Picture7 = nullptr;
    PictureBox *Image1 = nullptr;
    QMenu *m_clipMenu = nullptr; ///< "Copy as ...", on a right click or the menu key on "&Clip"
    QMenu *m_recentMenu = nullptr; ///< "Recent colours", on the pipette
    std::vector<core::Rgb> m_recentColors; ///< newest first, as the menu shows them
    persist::RecentColorChanges m_recentChanges; ///< since the last save, for it to merge
    std::pair<PictureBox *, QPoint> m_dragStart {}; ///< the swatch pressed, and where
    QLabel *m_noticeTip = nullptr; ///< says briefly that a pasted text is no colour
    QTimer *m_noticeHide = nullptr;
    core::HexCase m_hexCase = core::HexCase::Upper; ///< of every colour text written

    std::array<QLineEdit *, 6> m_fieldViews {}; ///< Text1 .. Text6
    std::array<QScrollBar *, 3> m_sliderViews {}; ///< HScroll1 .. HScroll3
};

} // namespace tintwell::ui
