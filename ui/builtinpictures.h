#pragma once

#include <QIcon>
#include <QImage>

namespace tintwell::ui {

// Our own pictures (drawn by resources/drawpictures.py; the pipette cursor pixel by pixel in its
// own XPM), compiled in as XPM data. Qt reads that without an image reader, so start-up neither
// scans nor loads an image plug-in for them.

/// The window icon of the main window and the Configuration dialog: 32 x 32 and 16 x 16.
QIcon programIcon();

/// The Configuration button's 15 x 15 gear.
QImage configurationPicture();

/// The screen picker's 16 x 16 pipette.
QImage pickerPicture();

/// The picker's 32 x 32 pipette cursor, its tip at the top left pixel (resources/pipette.xpm).
QImage pipetteCursorPicture();

} // namespace tintwell::ui
