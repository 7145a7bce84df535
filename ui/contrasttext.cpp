/*
 * Turns a contrast ratio into text for people. The figure with the locale's decimal point comes
 * from one method, which the full description and the short summary both use; their grades are
 * taken from the ratio itself, not from the shown figure.
 */
#include "ui/contrasttext.h"

#include "core/contrast.h"

#include <QLocale>

namespace tintwell::ui {

namespace {

QString verdict(bool passes)
{
    return passes ? ContrastText::tr("pass") : ContrastText::tr("fail");
}

} // namespace

QString ContrastText::ratio(double ratio)
{
    // The figure stays core's, cut and never rounded up; only its decimal point is the locale's.
    QString shown = QString::fromStdString(core::contrastRatioText(ratio));
    shown.replace(u'.', QLocale().decimalPoint());
    return shown;
}

QString ContrastText::description(double ratio)
{
    const core::ContrastGrades grades = core::contrastGrades(ratio);
    return tr("Contrast %1: AA %2, AAA %3; large text AA %4, AAA %5")
            .arg(ContrastText::ratio(ratio), verdict(grades.normalAA), verdict(grades.normalAAA),
                 verdict(grades.largeAA), verdict(grades.largeAAA));
}

QString ContrastText::summary(double ratio)
{
    const core::ContrastGrades grades = core::contrastGrades(ratio);
    const QString shown = ContrastText::ratio(ratio);
    if (grades.normalAAA)
        return tr("%1 AAA").arg(shown);
    // Grades are tried from the strictest down, so the first that holds is the highest: 4.58
    // misses AAA and stops here.
    if (grades.normalAA)
        return tr("%1 AA").arg(shown);
    // In WCAG, large-text AAA asks for the same 4.5 as normal AA, so it has no case of its own.
    if (grades.largeAA)
        return tr("%1 AA large").arg(shown);
    return tr("%1 fails").arg(shown);
}

} // namespace tintwell::ui
