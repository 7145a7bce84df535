#include "core/contrast.h"

#include <algorithm>
#include <cmath>

namespace tintwell::core {

namespace {

/// One channel, 0 to 255, as linear light. WCAG 2.0 wrote the sRGB threshold as 0.03928 where
/// the sRGB standard has 0.04045; no 8-bit value lies between them (10/255 is below both,
/// 11/255 above), so both give the same luminance for every colour here.
double linearChannel(std::int16_t channel)
{
    const double c = std::clamp<double>(channel, 0, 255) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

constexpr double kAA = 4.5;
constexpr double kAAA = 7.0;
constexpr double kLargeAA = 3.0;
constexpr double kLargeAAA = 4.5;

const char *verdict(bool passes)
{
    return passes ? "pass" : "fail";
}

} // namespace

double relativeLuminance(const Rgb &colour)
{
    return 0.2126 * linearChannel(colour[0]) + 0.7152 * linearChannel(colour[1])
            + 0.0722 * linearChannel(colour[2]);
}

double contrastRatio(const Rgb &first, const Rgb &second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

ContrastGrades contrastGrades(double ratio)
{
    return { ratio >= kAA, ratio >= kAAA, ratio >= kLargeAA, ratio >= kLargeAAA };
}

std::string contrastRatioText(double ratio)
{
    // Multiplying by 100 keeps the order of doubles, and 4.5, 7 and 3 times 100 are exact, so
    // the cut figure reaches a threshold exactly when the ratio does.
    const long hundredths = static_cast<long>(std::floor(ratio * 100.0));
    const long cents = hundredths % 100;
    return std::to_string(hundredths / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents)
            + ":1";
}

std::string contrastDescription(double ratio)
{
    const ContrastGrades grades = contrastGrades(ratio);
    return "Contrast " + contrastRatioText(ratio) + ": AA " + verdict(grades.normalAA) + ", AAA "
            + verdict(grades.normalAAA) + "; large text AA " + verdict(grades.largeAA) + ", AAA "
            + verdict(grades.largeAAA);
}

std::string contrastSummary(double ratio)
{
    const ContrastGrades grades = contrastGrades(ratio);
    const char *best = grades.normalAAA ? "AAA"
            : grades.normalAA           ? "AA"
            : grades.largeAA            ? "AA large"
                                        : "fails";
    return contrastRatioText(ratio) + " " + best;
}

} // namespace tintwell::core
