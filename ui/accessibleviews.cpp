/*
 * Fills one translatable pattern with a colour's upper-case hexadecimal form and its three decimal
 * channels; alpha is left out.
 */
#include "ui/accessibleviews.h"

#include <QCoreApplication>

namespace tintwell::ui {

QString colourWords(const QColor &color)
{
    return QCoreApplication::translate("AccessibleViews", "%1, red %2, green %3, blue %4")
            .arg(color.name(QColor::HexRgb).toUpper())
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue());
}

} // namespace tintwell::ui
