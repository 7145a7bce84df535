#pragma once

#include <QPointF>

class QWidget;

namespace tintwell::ui {

/// Twips per pixel of the widget's screen in each direction: 1440 / its logical DPI, so 15 at
/// 96 DPI, the usual value, and the one used when the widget has no screen yet.
QPointF twipsPerPixel(const QWidget *widget);

/// The integer half of a length in twips, as the window placement takes it: rounded to a whole
/// twip (halves to even), then halved with the remainder dropped, so -15 gives -7.
double integerHalf(double twips);

} // namespace tintwell::ui
