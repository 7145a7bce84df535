#include "ui/pickercursor.h"

#include <QFile>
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

std::uint32_t littleEndian32(const QByteArray &bytes, qsizetype at)
{
    return littleEndian16(bytes, at)
            | static_cast<std::uint32_t>(littleEndian16(bytes, at + 2)) << 16;
}

/// The image of a cursor file: a bitmap of 1, 4 or 8 bits per pixel with its palette, then the
/// mask (1 bit per pixel, set where the cursor is see-through), both bottom row first and each
/// row padded to four bytes. Read here rather than through Qt's image plug-in, whose loading
/// made the first opening of the picker slower than the others.
QImage readCursorBitmap(const QByteArray &bytes, qsizetype at)
{
    constexpr qsizetype headerSize = 40;
    if (at < 0 || bytes.size() < at + headerSize || littleEndian32(bytes, at) != headerSize)
        return {};
    const int width = static_cast<int>(littleEndian32(bytes, at + 4));
    const int height = static_cast<int>(littleEndian32(bytes, at + 8)) / 2; // bitmap and mask
    const int bits = littleEndian16(bytes, at + 14);
    const std::uint32_t compression = littleEndian32(bytes, at + 16);
    if (width <= 0 || width > 256 || height <= 0 || height > 256 || compression != 0
        || (bits != 1 && bits != 4 && bits != 8))
        return {};
    const std::uint32_t used = littleEndian32(bytes, at + 32);
    const qsizetype colours = used ? used : qsizetype(1) << bits;
    const qsizetype palette = at + headerSize;
    const qsizetype rowBytes = ((width * bits + 31) / 32) * 4;
    const qsizetype maskRowBytes = ((width + 31) / 32) * 4;
    const qsizetype pixels = palette + colours * 4;
    const qsizetype mask = pixels + rowBytes * height;
    if (colours > (qsizetype(1) << bits) || bytes.size() < mask + maskRowBytes * height)
        return {};

    const auto byteAt = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const qsizetype row = pixels + rowBytes * (height - 1 - y);
        const qsizetype maskRow = mask + maskRowBytes * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            const int index = (byteAt(row + bit / 8) >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
            const bool clear = (byteAt(maskRow + x / 8) >> (7 - x % 8)) & 1;
            if (clear || index >= colours) {
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
                continue;
            }
            const qsizetype entry = palette + index * 4; // blue, green, red, unused
            image.setPixel(x, y, qRgb(byteAt(entry + 2), byteAt(entry + 1), byteAt(entry)));
        }
    }
    return image;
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

    const QImage image = readCursorBitmap(
            bytes, static_cast<qsizetype>(littleEndian32(bytes, directorySize + 12)));
    if (image.isNull())
        return result;
    result.m_image = image;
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
