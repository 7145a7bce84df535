#pragma once

#include <QImage>

#include <vector>

class QScreen;

namespace tintwell::ui {

/// A still copy of one screen as it shows now, in memory (Qt's grab), at the screen's own
/// device resolution: one image pixel per device pixel, with the screen's device pixel ratio
/// recorded in the image so that it paints 1:1 and a logical point can be mapped back to the pixel
/// under it.
QImage grabScreen(QScreen *screen);

struct ScreenSnapshot
{
    QScreen *screen = nullptr;
    QImage image;
};

/// Every screen of the desktop, each at its own scale, the primary one first.
std::vector<ScreenSnapshot> grabScreens();

} // namespace tintwell::ui
