#include "core/colortext.h"

#include "core/colornames.h"
#include "core/colorspaces.h"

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
    const long scaled = std::lround(value * static_cast<double>(scale));
    std::string text = std::to_string(std::labs(scaled) / scale);
    long fraction = std::labs(scaled) % scale;
    int places = decimals;
    while (places > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    if (places > 0) {
        std::string digits = std::to_string(fraction);
        text += "." + std::string(static_cast<std::size_t>(places) - digits.size(), '0') + digits;
    }
    return scaled < 0 ? "-" + text : text;
}

/// A hue as written: whole degrees, 360 as 0, and 0 for a colour shown without colourfulness.
std::string hueText(double degrees, bool shownGrey)
{
    const long whole = std::lround(degrees);
    return shownGrey || whole >= 360 ? "0" : std::to_string(whole);
}

std::string percentText(double fraction)
{
    return decimalText(fraction * 100, 0) + "%";
}

std::string rgbText(const Rgb &colour)
{
    return "rgb(" + std::to_string(colour[0]) + " " + std::to_string(colour[1]) + " "
            + std::to_string(colour[2]) + ")";
}

std::string hslText(const Rgb &colour)
{
    const Hsl hsl = hslFromRgb(colour);
    const std::string saturation = percentText(hsl.saturation);
    return "hsl(" + hueText(hsl.hue, saturation == "0%") + " " + saturation + " "
            + percentText(hsl.lightness) + ")";
}

std::string hsvText(const Rgb &colour)
{
    const Hsv hsv = hsvFromRgb(colour);
    const std::string saturation = percentText(hsv.saturation);
    return "hsv(" + hueText(hsv.hue, saturation == "0%") + ", " + saturation + ", "
            + percentText(hsv.value) + ")";
}

std::string oklchText(const Rgb &colour)
{
    const Oklch oklch = oklchFromRgb(colour);
    const std::string chroma = decimalText(oklch.C, 3);
    return "oklch(" + decimalText(oklch.L * 100, 1) + "% " + chroma + " "
            + hueText(oklch.h, chroma == "0") + ")";
}

} // namespace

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
