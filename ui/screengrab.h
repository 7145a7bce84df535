#pragma once

#include <QImage>

class QScreen;

namespace tintwell::ui {

/// A still copy of the whole screen as it shows now, in memory (Qt's grab), at the screen's own
/// device resolution: one image pixel per device pixel, with the screen's device pixel ratio
/// recorded in the image so that it paints 1:1 and a logical point can be mapped back to the pixel
/// under it.
QImage grabScreen(QScreen *screen);

} // namespace tintwell::ui
