#pragma once

// An sRGB colour in the other spaces a designer reads colours in: HSL and HSV (the cylinders of
// sRGB itself), CIE XYZ relative to D65, OKLab and its polar form OKLCH, each computed as CSS
// Color 4 computes it. Every conversion has its way back, which returns channels unrounded.

#include "core/rgb.h"

#include <array>

namespace tintwell::core {

/// Red, green and blue on the 0 to 255 scale of Rgb, unrounded; a colour beyond sRGB's gamut
/// (an OKLCH colour of high chroma, say) lies outside 0 to 255.
using RgbExact = std::array<double, 3>;

/// Hue in degrees, 0 up to 360; the fractions 0 to 1. A grey has no hue: it gets 0.
struct Hsl
{
    double hue = 0;
    double saturation = 0;
    double lightness = 0;
};

/// Hue in degrees, 0 up to 360; the fractions 0 to 1. A grey has no hue: it gets 0.
struct Hsv
{
    double hue = 0;
    double saturation = 0;
    double value = 0;
};

/// CIE XYZ relative to D65, white with Y = 1.
struct Xyz
{
    double X = 0;
    double Y = 0;
    double Z = 0;
};

/// Lightness 0 (black) to 1 (white); a and b about -0.4 to 0.4 within sRGB.
struct Oklab
{
    double L = 0;
    double a = 0;
    double b = 0;
};

/// Lightness as in Oklab, chroma from 0, hue in degrees 0 up to 360. A colour without chroma
/// (a grey) has no hue: it gets 0.
struct Oklch
{
    double L = 0;
    double C = 0;
    double h = 0;
};

Hsl hslFromRgb(const Rgb &colour);
RgbExact rgbFromHsl(const Hsl &colour);

Hsv hsvFromRgb(const Rgb &colour);
RgbExact rgbFromHsv(const Hsv &colour);

Xyz xyzFromRgb(const Rgb &colour);
/// The same for unrounded channels, also beyond 0 to 255.
Xyz xyzFromRgbExact(const RgbExact &colour);
RgbExact rgbFromXyz(const Xyz &colour);

Oklab oklabFromXyz(const Xyz &colour);
Xyz xyzFromOklab(const Oklab &colour);

Oklch oklchFromOklab(const Oklab &colour);
Oklab oklabFromOklch(const Oklch &colour);

/// The whole way from sRGB: decoded to linear light, to XYZ, to OKLab, to OKLCH.
Oklch oklchFromRgb(const Rgb &colour);
RgbExact rgbFromOklch(const Oklch &colour);

} // namespace tintwell::core
