#pragma once

// What assistive tools (screen readers, AT-SPI clients) learn of our own widgets: a picture box
// publishes the role, toggle state and action its window gave it, the screen picker the colour
// under its hot spot as its value. Qt's own widgets need nothing from here.

#include <QColor>
#include <QString>

namespace tintwell::ui {

/// Puts the interfaces of this file into Qt's accessibility; any number of calls install once.
void installAccessibleViews();

/// A colour as a screen reader should say it: "#336699, red 51, green 102, blue 153".
QString colourWords(const QColor &color);

} // namespace tintwell::ui
