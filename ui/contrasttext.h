#pragma once

// The contrast of two colours as a person reads it: the words in the program's language and the
// ratio in the notation of the desktop's locale ("4,58:1" in German). The figure is the one
// core/contrast.h shows, cut to hundredths.

#include <QCoreApplication>
#include <QString>

namespace tintwell::ui {

class ContrastText
{
    Q_DECLARE_TR_FUNCTIONS(ContrastText)

public:
    /// "4.58:1", with the locale's decimal point.
    static QString ratio(double ratio);
    /// The ratio and every grade, for a tooltip and a screen reader:
    /// "Contrast 4.58:1: AA pass, AAA fail; large text AA pass, AAA pass".
    static QString description(double ratio);
    /// The ratio and the highest grade it reaches, for one line of the picker's loupe:
    /// "7.12:1 AAA", "4.58:1 AA", "3.20:1 AA large", "2.10:1 fails".
    static QString summary(double ratio);
};

} // namespace tintwell::ui
