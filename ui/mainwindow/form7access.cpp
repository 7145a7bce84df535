// The main window without a mouse: the picture boxes that take the focus (the slot indicator,
// both palettes and the pipette), their keys, and what a screen reader learns of every colour
// control. Everything here reaches the editor through the same calls as the mouse does.

#include "ui/accessibleviews.h"
#include "ui/mainwindow/form7.h"
#include "ui/mainwindow/picturebox.h"

#include "core/packedcolor.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <initializer_list>

namespace tintwell::ui {

namespace {

/// The key that opens the picker from anywhere in the window. No field binds it, and none of the
/// window's own keys (Ctrl+X, Alt+C, Escape) is near it.
const QKeySequence kPickerShortcut(Qt::CTRL | Qt::Key_P);

QColor cellColor(const palette::Cell &cell)
{
    return QColor(cell.color[0], cell.color[1], cell.color[2]);
}

/// Black on a light cell, white on a dark one (by the cell's luminance).
QColor outlineFor(const QColor &cell)
{
    const double luminance = 0.2126 * cell.redF() + 0.7152 * cell.greenF() + 0.0722 * cell.blueF();
    return luminance > 0.4 ? Qt::black : Qt::white;
}

Qt::KeyboardModifiers chordOf(const QKeyEvent &key)
{
    return key.modifiers()
            & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool isEnter(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

/// The keyboard's right click: the menu key, or Shift+F10.
bool isRightClickKey(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Menu && chordOf(key) == Qt::NoModifier)
            || (key.key() == Qt::Key_F10 && chordOf(key) == Qt::ShiftModifier);
}

} // namespace

void Form7::setUpKeyboardAccess()
{
    // Reached by Tab only: a click on them keeps the focus where it was, as before.
    for (PictureBox *stop : { Picture6, Picture2, Picture3, Image1 })
        stop->setFocusPolicy(Qt::TabFocus);
    // The design's stops keep their order, and the window still opens on the red slider; the
    // palettes come after the channel rows above them, the pipette beside "Always on Top", and
    // the slot indicator closes the round, just before the red slider beside it.
    QWidget *previous = nullptr;
    for (QWidget *stop : std::initializer_list<QWidget *> {
                 HScroll1, HScroll2, HScroll3, Text1, Text2, Text3, Text4, Text5, Text6, Picture2,
                 Picture3, Check1, Image1, Command3, Command1, Command2, Picture6 }) {
        if (previous)
            setTabOrder(previous, stop);
        previous = stop;
    }

    Image1->setAccessibleRole(QAccessible::Button);
    Image1->setActivationAction(QAccessibleActionInterface::pressAction());
    Image1->setFocusFrame(true);
    Image1->setAccessibleDescription(
            tr("Opens the screen picker. Shortcut: %1")
                    .arg(kPickerShortcut.toString(QKeySequence::NativeText)));
    // Queued: an assistive tool's press waits for its answer, which must not wait for the
    // picker to close.
    connect(
            Image1, &PictureBox::activated, this, [this] { openPickerFromKeyboard(); },
            Qt::QueuedConnection);
    auto *pickerKey = new QShortcut(kPickerShortcut, this);
    pickerKey->setAutoRepeat(false);
    connect(pickerKey, &QShortcut::activated, this, [this] { openPickerFromKeyboard(); });

    Picture6->setAccessibleRole(QAccessible::Button);
    Picture6->setCheckable(true);
    Picture6->setActivationAction(QAccessibleActionInterface::toggleAction());
    connect(Picture6, &PictureBox::activated, this, [this] { m_editor.Picture6_Click(); });

    for (PictureBox *swatch : { Picture1, Picture4 }) {
        swatch->setActivationAction(QAccessibleActionInterface::pressAction());
        connect(swatch, &PictureBox::activated, swatch, &PictureBox::clicked);
    }

    for (PictureBox *palette : { Picture2, Picture3 }) {
        palette->setAccessibleRole(QAccessible::ColorChooser);
        palette->setActivationAction(QAccessibleActionInterface::pressAction());
        connect(palette, &PictureBox::activated, this,
                [this, palette] { m_editor.pickColor(cursorCell(*palette).color); });
        // A pressed cell is where the keyboard goes on from.
        connect(palette, &PictureBox::mouseDown, this, [this, palette](int, int, float X, float Y) {
            const std::optional<int> cell = palette == Picture2 ? m_palettes.commonCellAt(X, Y)
                                                                : m_palettes.userCellAt(X, Y);
            if (!cell)
                return;
            palette::CellCursor &cursor = cellCursor(*palette);
            cursor.moveBy(*cell % palette::kCellsPerRow - cursor.column(),
                          *cell / palette::kCellsPerRow - cursor.row());
            showCellCursor(*palette);
        });
    }
}

bool Form7::accessKey(QObject *watched, const QKeyEvent &key)
{
    const Qt::KeyboardModifiers chord = chordOf(key);
    const bool plain = chord == Qt::NoModifier;
    const bool opensPicker = watched == Image1 && (key.key() == Qt::Key_Space || isEnter(key));
    const bool switchesSlot = watched == Picture6 && key.key() == Qt::Key_Space;
    if (plain && (opensPicker || switchesSlot) && !key.isAutoRepeat()) {
        static_cast<PictureBox *>(watched)->activate();
        return true;
    }
    if (watched == Image1 && isRightClickKey(key)) {
        // As a right click does: the recent colours, below the pipette.
        showRecentMenu(Image1->mapToGlobal(QPoint(0, Image1->height())));
        return true;
    }
    if (watched != Picture2 && watched != Picture3)
        return false;

    auto &palette = *static_cast<PictureBox *>(watched);
    palette::CellCursor &cursor = cellCursor(palette);
    if (isRightClickKey(key)) {
        m_editor.SwapObject();
        return true;
    }
    if (&palette == Picture3 && isEnter(key) && chord == Qt::ShiftModifier) {
        m_palettes.storeUserCell(cursor.index());
        return true;
    }
    if (!plain)
        return false;
    switch (key.key()) {
    case Qt::Key_Left:
        cursor.moveBy(-1, 0);
        break;
    case Qt::Key_Right:
        cursor.moveBy(1, 0);
        break;
    case Qt::Key_Up:
        cursor.moveBy(0, -1);
        break;
    case Qt::Key_Down:
        cursor.moveBy(0, 1);
        break;
    case Qt::Key_Home:
        cursor.toRowStart();
        break;
    case Qt::Key_End:
        cursor.toRowEnd();
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        palette.activate();
        return true;
    default:
        return false;
    }
    showCellCursor(palette);
    return true;
}

QRect Form7::indicatorFocusFrame() const
{
    // Two pixels out: the current-colour box above and the swatch to the left stay clear.
    return Picture6->geometry().adjusted(-2, -2, 2, 2);
}

void Form7::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!Picture6->hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = indicatorFocusFrame();
    frame.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void Form7::openPickerFromKeyboard()
{
    Image1_Click();
    // However the picker closed, the keyboard goes on from the pipette.
    Image1->setFocus(Qt::OtherFocusReason);
}

palette::CellCursor &Form7::cellCursor(const PictureBox &palette)
{
    return &palette == Picture2 ? m_commonCursor : m_userCursor;
}

palette::Cell Form7::cursorCell(const PictureBox &palette)
{
    const int index = cellCursor(palette).index();
    return &palette == Picture2 ? m_palettes.commonCell(index) : m_palettes.userCell(index);
}

void Form7::showCellCursor(PictureBox &palette)
{
    const palette::CellCursor &cursor = cellCursor(palette);
    const palette::Cell cell = cursorCell(palette);
    const QColor color = cellColor(cell);
    // The coloured inside of the cell, between its grid lines.
    palette.setCursorCell(
            QRect(cell.x + 1, cell.y + 1, palette::kCellPitchX - 1, palette::kCellPitchY - 1),
            outlineFor(color));
    const QString description = tr("Row %1, column %2: %3")
                                        .arg(cursor.row() + 1)
                                        .arg(cursor.column() + 1)
                                        .arg(colourWords(color));
    if (palette.accessibleDescription() != description)
        palette.setAccessibleDescription(description);
}

void Form7::describeColour(PictureBox &box)
{
    const QString description = colourWords(box.backColor());
    if (box.accessibleDescription() != description)
        box.setAccessibleDescription(description);
}

void Form7::currentSlotChanged(int slot)
{
    describeCurrentSlot(slot);
}

void Form7::describeCurrentSlot(int slot)
{
    const bool foreground = slot == 1;
    Picture6->setAccessibleName(foreground ? tr("Current slot: foreground")
                                           : tr("Current slot: background"));
    Picture6->setChecked(foreground);
}

} // namespace tintwell::ui
