#include "core/colortext.h"

#include "core/colornames.h"
#include "core/colorspaces.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tintwell::core {

namespace {

/// `value` rounded to `decimals` places, halves away from zero, without trailing zeros and
/// never as "-0".
std::string decimalText(double value, int decimals)
{
    long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Rounding happens once, on the scaled integer, so a carry reaches the whole part: 0.9996 to
    // three decimals gives 1000, written as 1.
    const long scaled = std::lround(value * static_cast<double>(scale));
    std::string text = std::to_string(std::labs(scaled) / scale);
    long fraction = std::labs(scaled) % scale;
    int places = decimals;
    while (places > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    if (places > 0) {
        // Restores the zeros an integer loses in front: 0.05 to three decimals leaves fraction 5
        // and places 2, so one zero goes before the 5.
        std::string digits = std::to_string(fraction);
        text += "." + std::string(static_cast<std::size_t>(places) - digits.size(), '0') + digits;
    }
    // The sign comes from the rounded figure: -0.0004 to three decimals is 0 and gets none.
    return scaled < 0 ? "-" + text : text;
}

/// n / d rounded to the nearest whole number, halves away from zero, in exact arithmetic; 0
/// when d is 0.
long long roundedQuotient(long long n, long long d)
{
    if (d == 0)
        return 0;
    const bool negative = (n < 0) != (d < 0);
    const long long size = n < 0 ? -n : n;
    const long long divisor = d < 0 ? -d : d;
    const long long whole = (2 * size + divisor) / (2 * divisor);
    return negative ? -whole : whole;
}

/// Whole degrees, 360 written as 0, and 0 for a colour whose saturation or chroma is shown as 0.
std::string hueText(long long degrees, bool shownGrey)
{
    return shownGrey || degrees >= 360 ? "0" : std::to_string(degrees);
}

std::string hueText(double degrees, bool shownGrey)
{
    return hueText(std::llround(degrees), shownGrey);
}

/// The largest and smallest channel, and the hue of the HSL and HSV cylinders as 60 x
/// `sixths` / `spread` degrees, all in whole numbers: the channels are integers, so the
/// rounding of what is written is decided exactly, also at a half.
struct CylinderParts
{
    long long largest = 0;
    long long smallest = 0;
    long long spread = 0;
    long long sixths = 0;
};

CylinderParts cylinderParts(const Rgb &colour)
{
    const long long r = colour[0];
    const long long g = colour[1];
    const long long b = colour[2];
    CylinderParts parts;
    parts.largest = std::max({ r, g, b });
    parts.smallest = std::min({ r, g, b });
    parts.spread = parts.largest - parts.smallest;
    if (parts.spread == 0)
        return parts;
    if (parts.largest == r)
        parts.sixths = g - b + (g < b ? 6 * parts.spread : 0);
    else if (parts.largest == g)
        parts.sixths = b - r + 2 * parts.spread;
    else
        parts.sixths = r - g + 4 * parts.spread;
    return parts;
}

long long wholeHue(const CylinderParts &parts)
{
    const long long degrees = roundedQuotient(60 * parts.sixths, parts.spread);
    return degrees >= 360 ? degrees - 360 : degrees;
}

std::string percentText(long long percent)
{
    return std::to_string(percent) + "%";
}

std::string rgbText(const Rgb &colour)
{
    return "rgb(" + std::to_string(colour[0]) + " " + std::to_string(colour[1]) + " "
            + std::to_string(colour[2]) + ")";
}

std::string hslText(const Rgb &colour)
{
    const WholeHsl hsl = wholeHsl(colour);
    return "hsl(" + hueText(hsl.hue, hsl.saturation == 0) + " " + percentText(hsl.saturation) + " "
            + percentText(hsl.lightness) + ")";
}

std::string hsvText(const Rgb &colour)
{
    const WholeHsv hsv = wholeHsv(colour);
    return "hsv(" + hueText(hsv.hue, hsv.saturation == 0) + ", " + percentText(hsv.saturation)
            + ", " + percentText(hsv.value) + ")";
}

std::string oklchText(const Rgb &colour)
{
    const Oklch oklch = oklchFromRgb(colour);
    // With its zeros stripped, a chroma of 0.0004 reads "0", not "0.000", which the comparison
    // below relies on.
    const std::string chroma = decimalText(oklch.C, 3);
    return "oklch(" + decimalText(oklch.L * 100, 1) + "% " + chroma + " "
            + hueText(oklch.h, chroma == "0") + ")";
}

} // namespace

WholeHsl wholeHsl(const Rgb &colour)
{
    const CylinderParts parts = cylinderParts(colour);
    // On the 0 to 255 scale, lightness is (largest + smallest) / 510 and saturation the spread
    // over the nearer of the sum and 510 minus it.
    const long long sum = parts.largest + parts.smallest;
    const long long reach = std::min(sum, 510 - sum);
    return { wholeHue(parts), parts.spread == 0 ? 0 : roundedQuotient(100 * parts.spread, reach),
             roundedQuotient(100 * sum, 510) };
}

WholeHsv wholeHsv(const Rgb &colour)
{
    const CylinderParts parts = cylinderParts(colour);
    return { wholeHue(parts), roundedQuotient(100 * parts.spread, parts.largest),
             roundedQuotient(100 * parts.largest, 255) };
}

std::string_view colorFormatName(ColorFormat format)
{
    switch (format) {
    case ColorFormat::Hex:
        return "hex";
    case ColorFormat::Rgb:
        return "rgb";
    case ColorFormat::Hsl:
        return "hsl";
    case ColorFormat::Hsv:
        return "hsv";
    case ColorFormat::Oklch:
        return "oklch";
    case ColorFormat::Name:
        return "name";
    }
    return {};
}

std::optional<ColorFormat> colorFormatNamed(std::string_view name)
{
    // A form left out of kColorFormats would not be found by name.
    for (const ColorFormat format : kColorFormats) {
        if (colorFormatName(format) == name)
            return format;
    }
    return std::nullopt;
}

std::string colorText(ColorFormat format, const Rgb &colour, HexCase hexCase)
{
    switch (format) {
    case ColorFormat::Hex:
        return hexColorText(colour, hexCase);
    case ColorFormat::Rgb:
        return rgbText(colour);
    case ColorFormat::Hsl:
        return hslText(colour);
    case ColorFormat::Hsv:
        return hsvText(colour);
    case ColorFormat::Oklch:
        return oklchText(colour);
    case ColorFormat::Name:
        return std::string(nearestColorName(colour).name);
    }
    return {};
}

} // namespace tintwell::core
