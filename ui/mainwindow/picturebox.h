#pragma once

#include <QAccessible>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>

namespace tintwell::ui {

/// A picture box of the main window: a view that paints its model's colour, and its model's
/// persistent image 1:1 over it, inside an optional border. It holds no state of its own
/// beyond what it was last told to show.
///
/// Mouse presses are reported with the button and shift codes the handlers compare against
/// (Button 1 left, 2 right, 4 middle; Shift the sum of 1 Shift, 2 Ctrl, 4 Alt) and the position
/// inside the border in pixels, as floats. A left press released over the box is a click. A
/// double click is one press and one click, as the handlers expect: its second press reports
/// nothing.
///
/// A box the keyboard can reach shows that it has the focus: the style's focus frame around the
/// whole box, or the outline of one cell (a palette's cell cursor). Either is drawn only while
/// the box has the focus, so its picture is exactly its model's at any other time. Its role in
/// the accessibility tree is set with setAccessibleRole; a press or toggle there, like Space on
/// the box, is reported as activated().
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    enum class Border {
        None, ///< flat, no border
        Sunken3D, ///< the two-pixel sunken panel of a 3-D picture box
        FlatSingle, ///< a one-pixel black line
    };

    explicit PictureBox(Border border, QWidget *parent = nullptr);

    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color);

    /// Painted at the top left of the inside. The image may share its pixels with the model's
    /// surface; call update() when the surface has been drawn on.
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

    /// The width of the border on each side, in pixels.
    int borderWidth() const;

    /// Draws the style's focus frame around the box while it has the focus.
    void setFocusFrame(bool shown);
    /// The cell whose inside is outlined while the box has the focus, in pixels of the inside,
    /// and the outline's colour; an empty rectangle outlines nothing.
    void setCursorCell(const QRect &inside, const QColor &outline);
    QRect cursorCell() const { return m_cursorCell; }

    QAccessible::Role accessibleRole() const { return m_accessibleRole; }
    /// A button or a palette says so; the default is a plain picture.
    void setAccessibleRole(QAccessible::Role role) { m_accessibleRole = role; }
    /// A toggle: the accessibility tree shows it as checkable, checked or not.
    void setCheckable(bool checkable) { m_checkable = checkable; }
    bool isCheckable() const { return m_checkable; }
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);
    /// The name of the action activated() stands for (QAccessibleActionInterface's press or
    /// toggle), or empty for a box without one.
    QString activationAction() const { return m_activationAction; }
    void setActivationAction(const QString &action) { m_activationAction = action; }

    /// What a press of the box's action does: reported as activated().
    void activate() { emit activated(); }

    /// An image over a model's persistent pixels, packed as red + 256 x green + 65536 x blue,
    /// row by row. It shares them, so it shows every later drawing once the box is updated.
    static QImage packedImage(const std::uint32_t *pixels, int width, int height);

signals:
    void mouseDown(int Button, int Shift, float X, float Y);
    void clicked();
    /// The box's action, from the keyboard or an assistive tool.
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    Border m_border;
    QColor m_backColor;
    QImage m_image;
    bool m_leftPressed = false;
    bool m_focusFrame = false;
    QRect m_cursorCell;
    QColor m_cursorOutline;
    QAccessible::Role m_accessibleRole = QAccessible::Graphic;
    bool m_checkable = false;
    bool m_checked = false;
    QString m_activationAction;
};

} // namespace tintwell::ui
