// Colours that come into the main window as text or as a dragged colour: Ctrl+V (and a field's
// own "Paste") of a whole colour, a drop on either swatch, and a drag out of a swatch. A whole
// colour is taken as a palette pick takes its colour; anything else a field pastes as it always
// has, and where no field would take it the window says briefly that it is not a colour.

#include "ui/mainwindow/form7.h"
#include "ui/mainwindow/picturebox.h"

#include "clip/clipparse.h"
#include "core/colortext.h"
#include "core/packedcolor.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace tintwell::ui {

namespace {

/// How long the notice that a text is no colour stays.
constexpr int kNoticeMs = 3000;

/// The Paste item of a field's own menu: newer Qt names it, older Qt only writes its key after
/// its text, in whatever language the menu is.
QAction *pasteAction(const QMenu &menu)
{
    const QString key = QLatin1Char('\t')
            + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction *action : menu.actions()) {
        if (action->objectName() == QStringLiteral("edit-paste") || action->text().endsWith(key))
            return action;
    }
    return nullptr;
}

core::Rgb rgbOf(const QColor &colour)
{
    return { static_cast<std::int16_t>(colour.red()), static_cast<std::int16_t>(colour.green()),
             static_cast<std::int16_t>(colour.blue()) };
}

} // namespace

std::optional<core::Rgb> Form7::colourInText(const QString &text) const
{
    const QByteArray utf8 = text.toUtf8();
    return clip::pastedColor(m_context.clip, std::string_view(utf8.constData(), utf8.size()));
}

std::optional<core::Rgb> Form7::colourInMime(const QMimeData &mime) const
{
    if (mime.hasColor()) {
        const auto colour = qvariant_cast<QColor>(mime.colorData());
        // A colour with transparency is not one this program can hold.
        if (colour.isValid() && colour.alpha() == 255)
            return rgbOf(colour.toRgb());
        return std::nullopt;
    }
    return mime.hasText() ? colourInText(mime.text()) : std::nullopt;
}

void Form7::takeColour(const core::Rgb &colour)
{
    m_editor.pickColor(colour);
    addRecentColor(colour);
}

bool Form7::pasteIntoField(QLineEdit *field)
{
    const QString text = QGuiApplication::clipboard()->text();
    const std::optional<core::Rgb> colour = colourInText(text);
    if (colour) {
        // A notice about an earlier paste no longer holds.
        if (m_noticeTip && m_noticeTip->isVisible()) {
            m_noticeTip->hide();
            if (accessibleDescription() == m_noticeTip->text())
                setAccessibleDescription(QString());
        }
        takeColour(*colour);
        return true;
    }
    if (field)
        return false; // the field pastes it as its own text
    tellNotAColour(text);
    return true;
}

void Form7::tellNotAColour(const QString &text)
{
    // Briefly, beside the control with the focus: no box to dismiss.
    QWidget *beside = focusWidget() ? focusWidget() : this;
    const QString shown = fontMetrics().elidedText(text.simplified(), Qt::ElideRight, 200);
    const QString notice = shown.isEmpty() ? tr("The clipboard holds no colour")
                                           : tr("Not a colour: %1").arg(shown);
    // A tooltip of its own: Qt's hides at the next key, and the release of Ctrl+V's V is one.
    if (!m_noticeTip) {
        m_noticeTip = new QLabel(this, Qt::ToolTip | Qt::BypassGraphicsProxyWidget);
        m_noticeTip->setObjectName(QStringLiteral("PasteNotice"));
        m_noticeTip->setForegroundRole(QPalette::ToolTipText);
        m_noticeTip->setBackgroundRole(QPalette::ToolTipBase);
        m_noticeTip->setPalette(QToolTip::palette());
        m_noticeTip->setFont(QToolTip::font());
        m_noticeTip->setAutoFillBackground(true);
        m_noticeTip->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_noticeTip->setMargin(2);
        m_noticeHide = new QTimer(this);
        m_noticeHide->setSingleShot(true);
        connect(m_noticeHide, &QTimer::timeout, m_noticeTip, &QWidget::hide);
    }
    m_noticeTip->setText(notice);
    m_noticeTip->adjustSize();
    // Beside the window at the control's height, where it hides none of the window: on the
    // right, or on the left where the screen ends first.
    const QRect frame = frameGeometry();
    const QRect screenArea = screen() ? screen()->availableGeometry() : frame;
    const int top = beside->mapToGlobal(QPoint(0, 0)).y();
    const bool roomRight = frame.right() + 2 + m_noticeTip->width() <= screenArea.right();
    m_noticeTip->move(
            roomRight ? frame.right() + 2 : frame.left() - 2 - m_noticeTip->width(),
            std::clamp(top, screenArea.top(),
                       std::max(screenArea.top(), screenArea.bottom() - m_noticeTip->height())));
    m_noticeTip->show();
    m_noticeTip->raise();
    m_noticeHide->start(kNoticeMs);
    // For a screen reader: the window's description says it for as long as the tooltip shows.
    setAccessibleDescription(notice);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QTimer::singleShot(kNoticeMs, this, [this, notice] {
        if (accessibleDescription() == notice)
            setAccessibleDescription(QString());
    });
}

void Form7::showFieldMenu(QLineEdit *field, QPoint global)
{
    // The field's own menu, whose Paste takes a whole colour as Ctrl+V does.
    QMenu *menu = field->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction *paste = pasteAction(*menu)) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, [this, field] {
            if (!pasteIntoField(field))
                field->paste();
        });
    }
    menu->popup(global);
}

bool Form7::colourInputEvent(QObject *watched, QEvent *event)
{
    auto *swatch = watched == Picture1 || watched == Picture4 ? static_cast<PictureBox *>(watched)
                                                              : nullptr;
    switch (event->type()) {
    case QEvent::ContextMenu: {
        auto *field = qobject_cast<QLineEdit *>(watched);
        if (!field
            || std::find(m_fieldViews.begin(), m_fieldViews.end(), field) == m_fieldViews.end())
            return false;
        showFieldMenu(field, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        if (!swatch)
            return false;
        auto *drag = static_cast<QDropEvent *>(event);
        if (drag->mimeData() && colourInMime(*drag->mimeData())) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        if (!swatch)
            return false;
        auto *drop = static_cast<QDropEvent *>(event);
        const std::optional<core::Rgb> colour =
                drop->mimeData() ? colourInMime(*drop->mimeData()) : std::nullopt;
        if (!colour) {
            drop->ignore();
            return true;
        }
        // The swatch dropped on becomes the current slot, as a click on it makes it.
        if (swatch == Picture1)
            m_editor.Picture1_Click();
        else
            m_editor.Picture4_Click();
        takeColour(*colour);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (swatch && press->button() == Qt::LeftButton)
            m_dragStart = { swatch, press->position().toPoint() };
        return false;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        if (!swatch || m_dragStart.first != swatch || !(move->buttons() & Qt::LeftButton))
            return false;
        if ((move->position().toPoint() - m_dragStart.second).manhattanLength()
            < QApplication::startDragDistance())
            return false;
        m_dragStart = {};
        dragColourOut(*swatch);
        return true;
    }
    default:
        return false;
    }
}

void Form7::dragColourOut(PictureBox &swatch)
{
    const QColor colour = swatch.backColor();
    auto *mime = new QMimeData;
    mime->setColorData(colour);
    mime->setText(QString::fromStdString(
            core::colorText(core::ColorFormat::Hex, rgbOf(colour), m_hexCase)));
    QPixmap picture(QSize(24, 24) * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.fillRect(QRect(1, 1, 22, 22), colour);
    painter.end();
    auto *drag = new QDrag(&swatch);
    drag->setMimeData(mime);
    drag->setPixmap(picture);
    drag->exec(Qt::CopyAction);
}

} // namespace tintwell::ui
