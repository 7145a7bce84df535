#include "ui/twips.h"

#include <QScreen>
#include <QWidget>

#include <cmath>

namespace tintwell::ui {

QPointF twipsPerPixel(const QWidget *widget)
{
    const QScreen *screen = widget ? widget->screen() : nullptr;
    if (!screen)
        return { 15.0, 15.0 };
    return { 1440.0 / screen->logicalDotsPerInchX(), 1440.0 / screen->logicalDotsPerInchY() };
}

double integerHalf(double twips)
{
    // The default floating-point rounding mode rounds to nearest, halves to even.
    return std::trunc(std::nearbyint(twips) / 2.0);
}

} // namespace tintwell::ui
