#include "ui/form1.h"

#include "ui/form7.h"
#include "ui/mousecodes.h"
#include "ui/pickercursor.h"
#include "ui/screengrab.h"
#include "ui/screengrabpixmap.h"

#include "core/packedcolor.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tintwell::ui {

std::array<std::string, 3> PickDigits(std::uint32_t packed)
{
    char hex[9];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(packed));
    const std::string h(hex);
    // Digit i is the (i + 1)-th character from the end, "0" before the start.
    const auto digit = [&h](std::size_t i) { return i < h.size() ? h[h.size() - 1 - i] : '0'; };
    return { std::string { digit(1), digit(0) }, std::string { digit(3), digit(2) },
             std::string { digit(5), digit(4) } };
}

namespace {

constexpr Qt::WindowFlags pickerFlags()
{
#ifdef TINTWELL_DEBUG_PICKER
    // An ordinary window, so a debugger can be brought up over the picker.
    return Qt::Window;
#else
    return Qt::Tool | Qt::FramelessWindowHint;
#endif
}

} // namespace

Form1::Form1(const ModalOwner &owner, QScreen *screen, QImage snapshot,
             HexFieldWriter writeHexField)
    : QDialog(owner.window, pickerFlags()),
      m_owner(owner),
      m_snapshot(std::move(snapshot)),
      m_writeHexField(std::move(writeHexField)),
      m_OnTop(*this)
{
    setObjectName(QStringLiteral("Form1"));
    setAccessibleName(QStringLiteral("ColorPicker"));
    // The snapshot covers every pixel, so nothing needs clearing before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(PickerCursor::pipette().cursor());
    if (screen)
        setScreen(screen);
    MoveToOrigin();
    // The picker covers the screen it copied, exactly.
    if (screen)
        setFixedSize(screen->geometry().size());
}

Form1::~Form1() = default;

void Form1::useServerSnapshot(std::unique_ptr<ScreenGrabPixmap> snapshot)
{
    m_serverSnapshot = std::move(snapshot);
    m_snapshot = QImage();
    setAttribute(Qt::WA_PaintOnScreen);
    m_serverSnapshot->showAsBackgroundOf(winId());
}

QPaintEngine *Form1::paintEngine() const
{
    // The server draws the snapshot; a painter of ours would only draw over it.
    return m_serverSnapshot ? nullptr : QDialog::paintEngine();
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
}

void Form1::paintEvent(QPaintEvent *event)
{
    if (m_serverSnapshot)
        return;
    QPainter painter(this);
    if (m_snapshot.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    // One device pixel of the snapshot per device pixel of the window, as a plain copy. A
    // backing store in premultiplied ARGB would make Qt convert every pixel of an RGB32
    // snapshot (tens of milliseconds at 4K); on an opaque window its alpha bytes are never
    // shown, so the snapshot's bytes are copied as they are.
    QImage view = m_snapshot;
    if (QPaintDevice *device = painter.paintEngine()->paintDevice(); device
        && device->devType() == QInternal::Image
        && static_cast<QImage *>(device)->format() == QImage::Format_ARGB32_Premultiplied
        && m_snapshot.format() == QImage::Format_RGB32 && windowHandle()
        && !windowHandle()->format().hasAlpha()) {
        view = QImage(m_snapshot.constBits(), m_snapshot.width(), m_snapshot.height(),
                      m_snapshot.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
        view.setDevicePixelRatio(m_snapshot.devicePixelRatio());
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), view);
}

void Form1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        reject();
    // Every other key is ignored, Enter included.
}

void Form1::mousePressEvent(QMouseEvent *event)
{
    // Qt rounds a widget's event position to whole logical pixels, which at a ratio of 2 would
    // land on the neighbouring device pixel half the time; the position in the window keeps
    // the fraction, and the picker is its own window.
    Form_MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                   event->scenePosition());
}

void Form1::Form_MouseDown(int Button, int /*Shift*/, QPointF position)
{
    if (Button == 1 && holdsSnapshot()) {
        // The pixel under the hot spot is the device pixel the logical point falls in.
        const qreal ratio = m_serverSnapshot ? devicePixelRatio() : m_snapshot.devicePixelRatio();
        const int x = static_cast<int>(std::floor(position.x() * ratio));
        const int y = static_cast<int>(std::floor(position.y() * ratio));
        const QRgb rgb = m_serverSnapshot
                ? m_serverSnapshot->pixel(x, y)
                : m_snapshot.pixel(std::clamp(x, 0, m_snapshot.width() - 1),
                                   std::clamp(y, 0, m_snapshot.height() - 1));
        const std::array<std::string, 3> pairs =
                PickDigits(core::packedColor(qRed(rgb), qGreen(rgb), qBlue(rgb)));
        for (int channel = 0; channel < 3; ++channel)
            m_writeHexField(channel, pairs[static_cast<std::size_t>(channel)]);
        accept();
        return;
    }
    reject();
}

void Form1::done(int result)
{
    QDialog::done(result);
    Form_Unload();
}

void Form1::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_snapshot = QImage();
    m_serverSnapshot.reset();
    m_owner.restoreTopmostBand();
}

void showScreenPicker(const ModalOwner &owner, HexFieldWriter writeHexField)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // The copy comes first, while the main window is still on the screen as the user saw it.
    // On X11 it stays on the server; elsewhere it is read into memory.
    std::unique_ptr<ScreenGrabPixmap> onServer = screen ? ScreenGrabPixmap::grab(*screen) : nullptr;
    QImage snapshot = onServer ? QImage() : grabScreen(screen);
    owner.leaveTopmostBand();
    Form1 picker(owner, screen, std::move(snapshot), std::move(writeHexField));
    if (onServer)
        picker.useServerSnapshot(std::move(onServer));
    picker.setOnTop(-1);
    picker.exec();
}

void showScreenPicker(Form7 &form7)
{
    // The colour arrives as the three hexadecimal fields, written like any other assignment, so
    // the editing cascade takes it from there.
    showScreenPicker(ModalOwner::of(form7), [&form7](int channel, const std::string &text) {
        form7.editor().hexField(channel).setText(text);
    });
}

} // namespace tintwell::ui
