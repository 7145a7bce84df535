#include "ui/mainwindow/picturebox.h"

#include "ui/mainwindow/accessiblepicturebox.h"
#include "ui/mousecodes.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

#include <bit>

namespace tintwell::ui {

namespace {

/// Which object the application's latest mouse press went to. Qt makes a double click of two
/// quick presses a few pixels apart even when they land on two neighbouring controls (the
/// current-colour box ends two pixels above the indicator), and the second control then gets
/// the double click without having seen the first press.
class LatestPress final : public QObject
{
public:
    static const QObject *receiver() { return instance().m_receiver; }
    static void watch() { instance(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window gets each press first and hands it to the control under the mouse; a
        // press that a control leaves travels on to its parent, which is then its receiver.
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType())
            m_receiver = watched;
        return false;
    }

private:
    explicit LatestPress(QCoreApplication *application) : QObject(application)
    {
        application->installEventFilter(this);
    }

    static LatestPress &instance()
    {
        static QPointer<LatestPress> watcher;
        if (!watcher)
            watcher = new LatestPress(QCoreApplication::instance());
        return *watcher;
    }

    const QObject *m_receiver = nullptr;
};

} // namespace

PictureBox::PictureBox(Border border, QWidget *parent)
    : QWidget(parent), m_border(border), m_backColor(palette().color(QPalette::Base))
{
    LatestPress::watch();
    installAccessiblePictureBox();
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

void PictureBox::setFocusFrame(bool shown)
{
    m_focusFrame = shown;
    update();
}

void PictureBox::setCursorCell(const QRect &inside, const QColor &outline)
{
    if (inside == m_cursorCell && outline == m_cursorOutline)
        return;
    m_cursorCell = inside;
    m_cursorOutline = outline;
    if (hasFocus())
        update();
}

void PictureBox::setChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    QAccessible::State changed;
    changed.checked = true;
    changed.pressed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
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
    if (!hasFocus())
        return;
    if (!m_cursorCell.isEmpty()) {
        // Two rings inside the cell, so the cell's own colour still shows in the middle and the
        // grid lines stay where they are.
        painter.setPen(m_cursorOutline);
        const QRect cell = m_cursorCell.translated(inset, inset);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.drawRect(cell.adjusted(1, 1, -2, -2));
    }
    if (m_focusFrame) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    const QPointF at = event->position() - QPointF(borderWidth(), borderWidth());
    emit mouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double click here, and QWidget would report it as a
    // press again: the indicator would switch twice and end where it began. Only a double click
    // whose first press went to another control counts, as the press it is for this box.
    if (LatestPress::receiver() == this)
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
