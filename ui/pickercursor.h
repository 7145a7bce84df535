#pragma once

#include <QCursor>
#include <QImage>
#include <QPoint>

class QByteArray;

namespace tintwell::ui {

/// The screen picker's pipette, from the .cur file built into the program.
class PickerCursor
{
public:
    /// Reads a Windows cursor file: its first image and the hot spot its directory records.
    /// A file that cannot be read gives a null image.
    static PickerCursor fromCurFile(const QByteArray &bytes);
    /// The pipette built into the program.
    static const PickerCursor &pipette();

    const QImage &image() const { return m_image; }
    QPoint hotSpot() const { return m_hotSpot; }
    /// The cursor to set on a widget; a plain cross where the picture could not be read, so
    /// the user can still aim.
    QCursor cursor() const;

private:
    QImage m_image;
    QPoint m_hotSpot;
};

} // namespace tintwell::ui
