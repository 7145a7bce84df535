#pragma once

// What assistive tools (screen readers, AT-SPI clients) hear of a colour, in every window. The
// views of our own widgets are beside them (mainwindow/accessiblepicturebox.h,
// picker/accessiblepicker.h); Qt's own widgets need nothing.

#include <QColor>
#include <QString>

namespace tintwell::ui {

/// A colour as a screen reader should say it: "#336699, red 51, green 102, blue 153".
QString colourWords(const QColor &color);

} // namespace tintwell::ui
