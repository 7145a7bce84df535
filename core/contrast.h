#pragma once

// The contrast of two colours as WCAG 2 measures it, and what it passes.
//
// The shown ratio is cut to hundredths, never rounded up: 4.499 shows as 4.49:1, not 4.50:1.
// WCAG compares the unrounded ratio with its thresholds, so a rounded figure could read 4.50
// beside a failing AA; cut, the figure shown passes a threshold exactly when the ratio does.

#include "core/rgb.h"

#include <string>

namespace tintwell::core {

/// The relative luminance of an sRGB colour as WCAG 2 defines it: 0 for black, 1 for white.
double relativeLuminance(const Rgb &colour);

/// (L1 + 0.05) / (L2 + 0.05), the lighter colour's luminance over the darker's: 1 for two equal
/// colours, 21 for black and white. The order of the two does not matter.
double contrastRatio(const Rgb &first, const Rgb &second);

/// What a contrast ratio passes, each compared unrounded with its threshold.
struct ContrastGrades
{
    bool normalAA = false; ///< 4.5:1, text of normal size
    bool normalAAA = false; ///< 7:1
    bool largeAA = false; ///< 3:1, large text (18 pt, or 14 pt bold)
    bool largeAAA = false; ///< 4.5:1
};
ContrastGrades contrastGrades(double ratio);

/// The ratio as shown: two decimals, cut, then ":1" ("4.58:1", "21.00:1").
std::string contrastRatioText(double ratio);

/// The ratio and every grade, for a tooltip or a screen reader:
/// "Contrast 4.58:1: AA pass, AAA fail; large text AA pass, AAA pass".
std::string contrastDescription(double ratio);

/// The ratio and the highest grade it reaches, short enough for one line of the picker's loupe:
/// "7.12:1 AAA", "4.58:1 AA", "3.20:1 AA large", "2.10:1 fails".
std::string contrastSummary(double ratio);

} // namespace tintwell::core
