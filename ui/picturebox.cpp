#include "ui/picturebox.h"

#include "ui/mousecodes.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <qdrawutil.h>

#include <bit>

namespace tintwell::ui {

PictureBox::PictureBox(Border border, QWidget *parent)
    : QWidget(parent), m_border(border), m_backColor(palette().color(QPalette::Base))
{
    // Everything is painted, so nothing of the parent needs to show through first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setBackColor(const QColor &color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    update();
}

void PictureBox::setImage(const QImage &image)
{
    m_image = image;
    update();
}

int PictureBox::borderWidth() const
{
    switch (m_border) {
    case Border::None:
        return 0;
    case Border::Sunken3D:
        return 2;
    case Border::FlatSingle:
        return 1;
    }
    return 0;
}

QImage PictureBox::packedImage(const std::uint32_t *pixels, int width, int height)
{
    // In memory a packed colour reads red, green, blue, 0: RGBX 8888, shown without a copy.
    static_assert(std::endian::native == std::endian::little,
                  "packed colours are RGBX 8888 only on a little-endian machine");
    return QImage(reinterpret_cast<const uchar *>(pixels), width, height,
                  static_cast<qsizetype>(width) * static_cast<qsizetype>(sizeof(std::uint32_t)),
                  QImage::Format_RGBX8888);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int inset = borderWidth();
    const QRect inside = rect().adjusted(inset, inset, -inset, -inset);
    painter.fillRect(inside, m_backColor);
    if (!m_image.isNull()) {
        painter.setClipRect(inside);
        painter.drawImage(inside.topLeft(), m_image);
        painter.setClipping(false);
    }
    switch (m_border) {
    case Border::None:
        break;
    case Border::Sunken3D:
        qDrawWinPanel(&painter, rect(), palette(), true);
        break;
    case Border::FlatSingle:
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        break;
    }
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    m_lastPressButton = event->button();
    m_lastPressTime = event->timestamp();
    const QPointF at = event->position() - QPointF(borderWidth(), borderWidth());
    emit mouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double click here, and QWidget would report it as a
    // press again: the indicator would switch twice and end where it began. Only a press whose
    // first half went to another control counts.
    const quint64 interval =
            static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    const bool secondHalf = event->button() == m_lastPressButton
            && event->timestamp() >= m_lastPressTime
            && event->timestamp() - m_lastPressTime <= interval;
    if (secondHalf)
        event->accept();
    else
        mousePressEvent(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_leftPressed)
        return;
    m_leftPressed = false;
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace tintwell::ui
