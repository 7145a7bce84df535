#pragma once

#include <QColor>
#include <QImage>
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

    /// An image over a model's persistent pixels, packed as red + 256 x green + 65536 x blue,
    /// row by row. It shares them, so it shows every later drawing once the box is updated.
    static QImage packedImage(const std::uint32_t *pixels, int width, int height);

signals:
    void mouseDown(int Button, int Shift, float X, float Y);
    void clicked();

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
};

} // namespace tintwell::ui
