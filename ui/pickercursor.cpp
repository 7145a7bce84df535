#include "ui/pickercursor.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace tintwell::ui {

namespace {

std::uint16_t littleEndian16(const QByteArray &bytes, qsizetype at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at])
                                      | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

} // namespace

PickerCursor PickerCursor::fromCurFile(const QByteArray &bytes)
{
    PickerCursor result;
    // Directory: reserved 0, type 2 (cursor), count; then one 16-byte entry per image, whose
    // fourth and fifth words hold the hot spot where an icon would keep planes and bit count.
    constexpr qsizetype directorySize = 6, entrySize = 16;
    if (bytes.size() < directorySize + entrySize || littleEndian16(bytes, 0) != 0
        || littleEndian16(bytes, 2) != 2 || littleEndian16(bytes, 4) < 1)
        return result;

    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "cur");
    const QImage image = reader.read();
    if (image.isNull())
        return result;
    result.m_image = image.convertToFormat(QImage::Format_ARGB32);
    result.m_hotSpot = QPoint(littleEndian16(bytes, directorySize + 4),
                              littleEndian16(bytes, directorySize + 6));
    return result;
}

const PickerCursor &PickerCursor::pipette()
{
    static const PickerCursor built = [] {
        QFile file(QStringLiteral(":/tintwell/picker/pipette.cur"));
        return file.open(QIODevice::ReadOnly) ? fromCurFile(file.readAll()) : PickerCursor {};
    }();
    return built;
}

QCursor PickerCursor::cursor(qreal ratio) const
{
    if (m_image.isNull())
        return { Qt::CrossCursor };
    // Scaled by a whole factor without smoothing: the drawing's edges stay as crisp as at 1.
    const int factor = std::max(1, static_cast<int>(std::ceil(ratio - 0.01)));
    QPixmap pixmap = QPixmap::fromImage(
            m_image.scaled(m_image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    pixmap.setDevicePixelRatio(factor);
    return QCursor(pixmap, m_hotSpot.x(), m_hotSpot.y());
}

} // namespace tintwell::ui
