/*
 * Turns a single colour from sRGB channels into HSL, HSV, XYZ, OKLab or OKLCH and back, with
 * functions that share nothing but constant tables. The two cylinders are worked out directly on
 * the gamma-encoded fractions, while the other spaces are reached through linear light and XYZ, so
 * a conversion to OKLCH is a chain of the smaller steps and its return runs them in reverse.
 * Nothing here clamps or rounds to whole channels: a colour outside sRGB keeps its excess, which
 * lets a caller measure how far out it lies.
 */
#include "core/colorspaces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tintwell::core {

namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

// The matrices of CSS Color 4's sample code: sRGB's primaries and D65 white as exact fractions,
// and Ottosson's OKLab matrices as recomputed there for that same white.
constexpr Matrix kLinearRgbToXyz { {
        { 506752.0 / 1228815, 87881.0 / 245763, 12673.0 / 70218 },
        { 87098.0 / 409605, 175762.0 / 245763, 12673.0 / 175545 },
        { 7918.0 / 409605, 87881.0 / 737289, 1001167.0 / 1053270 },
} };
// Each matrix here is paired with its inverse; changing one without the other would make a colour
// drift on its way there and back.
constexpr Matrix kXyzToLinearRgb { {
        { 12831.0 / 3959, -329.0 / 214, -1974.0 / 3959 },
        { -851781.0 / 878810, 1648619.0 / 878810, 36519.0 / 878810 },
        { 705.0 / 12673, -2585.0 / 12673, 705.0 / 667 },
} };
constexpr Matrix kXyzToLms { {
        { 0.8190224379967030, 0.3619062600528904, -0.1288737815209879 },
        { 0.0329836539323885, 0.9292868615863434, 0.0361446663506424 },
        { 0.0481771893596242, 0.2642395317527308, 0.6335478284694309 },
} };
constexpr Matrix kLmsToXyz { {
        { 1.2268798758459243, -0.5578149944602171, 0.2813910456659647 },
        { -0.0405757452148008, 1.1122868032803170, -0.0717110580655164 },
        { -0.0763729366746601, -0.4214933324022432, 1.5869240198367816 },
} };
// Applied to the cube roots of the LMS values, not the values themselves. The second and third
// rows each sum to zero, so three equal roots, a grey, give a and b of 0 up to rounding.
constexpr Matrix kLmsToOklab { {
        { 0.2104542683093140, 0.7936177747023054, -0.0040720430116193 },
        { 1.9779985324311684, -2.4285922420485799, 0.4505937096174110 },
        { 0.0259040424655478, 0.7827717124575296, -0.8086757549230774 },
} };
constexpr Matrix kOklabToLms { {
        { 1.0, 0.3963377773761749, 0.2158037573099136 },
        { 1.0, -0.1055613458156586, -0.0638541728258133 },
        { 1.0, -0.0894841775298119, -1.2914855480194092 },
} };

/// Below this chroma a colour counts as a grey: the sRGB greys come out of the matrices with a
/// chroma of rounding noise (about 1e-8), every other 8-bit colour with far more.
constexpr double kAchromatic = 0.000004;

Vector times(const Matrix &m, const Vector &v)
{
    return { m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
             m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
             m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2] };
}

// sRGB's transfer function; the sign is kept, so a colour beyond the gamut comes back as it went.
double toLinear(double encoded)
{
    // The curve is applied to the magnitude because std::pow of a negative base with exponent 2.4
    // is not a number. For example, -0.5 becomes about -0.214, mirroring 0.5.
    const double size = std::abs(encoded);
    const double linear = size <= 0.04045 ? size / 12.92 : std::pow((size + 0.055) / 1.055, 2.4);
    return std::copysign(linear, encoded);
}

double toEncoded(double linear)
{
    const double size = std::abs(linear);
    const double encoded =
            size <= 0.0031308 ? size * 12.92 : 1.055 * std::pow(size, 1 / 2.4) - 0.055;
    return std::copysign(encoded, linear);
}

Vector fractions(const Rgb &colour)
{
    return { colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0 };
}

RgbExact channels(const Vector &fractions)
{
    return { fractions[0] * 255, fractions[1] * 255, fractions[2] * 255 };
}

/// The hue of the HSL and HSV cylinders, in degrees: which channel is largest, and how far
/// towards the next one. 0 for a grey.
double cylinderHue(const Vector &rgb, double largest, double spread)
{
    if (spread == 0)
        return 0;
    // `largest` is a copy of one channel, so exact comparison is reliable. Channels 255, 128, 0
    // give 128 / 255 = 0.502 sixths, about 30 degrees; for 255, 0, 128 the quotient is negative,
    // and adding 6 makes it 5.498, about 330 degrees.
    const auto [r, g, b] = rgb;
    double sixths = 0;
    if (largest == r)
        sixths = (g - b) / spread + (g < b ? 6 : 0);
    else if (largest == g)
        sixths = (b - r) / spread + 2;
    else
        sixths = (r - g) / spread + 4;
    return sixths * 60;
}

double degreesInCircle(double degrees)
{
    // std::fmod keeps the sign of its first argument, so -30 stays -30 and needs the added turn to
    // become 330. An infinite hue yields NaN, which passes through to the channels.
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

} // namespace

Hsl hslFromRgb(const Rgb &colour)
{
    const Vector rgb = fractions(colour);
    const double largest = std::max({ rgb[0], rgb[1], rgb[2] });
    const double smallest = std::min({ rgb[0], rgb[1], rgb[2] });
    const double spread = largest - smallest;
    const double lightness = (largest + smallest) / 2;
    // Black and white would divide by zero in the last branch, hence the tests before it.
    const double saturation = spread == 0 || lightness == 0 || lightness == 1
            ? 0
            : (largest - lightness) / std::min(lightness, 1 - lightness);
    return { cylinderHue(rgb, largest, spread), saturation, lightness };
}

RgbExact rgbFromHsl(const Hsl &colour)
{
    // Half the distance between the largest and smallest channel, which lie at lightness plus and
    // minus this amount.
    const double reach = colour.saturation * std::min(colour.lightness, 1 - colour.lightness);
    // `k` is the hue's position in steps of 30 degrees, shifted per channel. With hue 30,
    // saturation 1 and lightness 0.5, red has k = 1 and gets 1, green has k = 9 and gets 0.5, blue
    // has k = 5 and gets 0: 255, 127.5, 0.
    const auto channel = [&](double n) {
        const double k = std::fmod(n + degreesInCircle(colour.hue) / 30, 12);
        return colour.lightness - reach * std::max(-1.0, std::min({ k - 3, 9 - k, 1.0 }));
    };
    return channels({ channel(0), channel(8), channel(4) });
}

Hsv hsvFromRgb(const Rgb &colour)
{
    const Vector rgb = fractions(colour);
    const double largest = std::max({ rgb[0], rgb[1], rgb[2] });
    const double spread = largest - std::min({ rgb[0], rgb[1], rgb[2] });
    // Black has no largest channel to divide by, so its saturation is set to 0.
    return { cylinderHue(rgb, largest, spread), largest == 0 ? 0 : spread / largest, largest };
}

RgbExact rgbFromHsv(const Hsv &colour)
{
    // Here `k` counts steps of 60 degrees, and each channel is the value less a share of value
    // times saturation. At hue 30 with both at 1, the shares are 0, 0.5 and 1, again giving 255,
    // 127.5, 0.
    const auto channel = [&](double n) {
        const double k = std::fmod(n + degreesInCircle(colour.hue) / 60, 6);
        return colour.value
                - colour.value * colour.saturation * std::max(0.0, std::min({ k, 4 - k, 1.0 }));
    };
    return channels({ channel(5), channel(3), channel(1) });
}

Xyz xyzFromRgb(const Rgb &colour)
{
    return xyzFromRgbExact({ static_cast<double>(colour[0]), static_cast<double>(colour[1]),
                             static_cast<double>(colour[2]) });
}

Xyz xyzFromRgbExact(const RgbExact &colour)
{
    const Vector rgb { colour[0] / 255, colour[1] / 255, colour[2] / 255 };
    const Vector xyz =
            times(kLinearRgbToXyz, { toLinear(rgb[0]), toLinear(rgb[1]), toLinear(rgb[2]) });
    return { xyz[0], xyz[1], xyz[2] };
}

RgbExact rgbFromXyz(const Xyz &colour)
{
    const Vector linear = times(kXyzToLinearRgb, { colour.X, colour.Y, colour.Z });
    return channels({ toEncoded(linear[0]), toEncoded(linear[1]), toEncoded(linear[2]) });
}

Oklab oklabFromXyz(const Xyz &colour)
{
    const Vector lms = times(kXyzToLms, { colour.X, colour.Y, colour.Z });
    // std::cbrt accepts negative input, which colours far outside the gamut can produce; std::pow
    // with 1/3 would not.
    const Vector lab =
            times(kLmsToOklab, { std::cbrt(lms[0]), std::cbrt(lms[1]), std::cbrt(lms[2]) });
    return { lab[0], lab[1], lab[2] };
}

Xyz xyzFromOklab(const Oklab &colour)
{
    const Vector roots = times(kOklabToLms, { colour.L, colour.a, colour.b });
    const Vector xyz = times(kLmsToXyz,
                             { roots[0] * roots[0] * roots[0], roots[1] * roots[1] * roots[1],
                               roots[2] * roots[2] * roots[2] });
    return { xyz[0], xyz[1], xyz[2] };
}

Oklch oklchFromOklab(const Oklab &colour)
{
    const double chroma = std::hypot(colour.a, colour.b);
    // Without this test, atan2 would turn a grey's rounding noise into an arbitrary hue. The tiny
    // chroma itself is returned unchanged.
    const double hue = chroma < kAchromatic
            ? 0
            : degreesInCircle(std::atan2(colour.b, colour.a) * 180 / std::numbers::pi);
    return { colour.L, chroma, hue };
}

Oklab oklabFromOklch(const Oklch &colour)
{
    // The hue needs no wrapping first, since sine and cosine repeat every turn.
    const double radians = colour.h * std::numbers::pi / 180;
    return { colour.L, colour.C * std::cos(radians), colour.C * std::sin(radians) };
}

Oklch oklchFromRgb(const Rgb &colour)
{
    return oklchFromOklab(oklabFromXyz(xyzFromRgb(colour)));
}

RgbExact rgbFromOklch(const Oklch &colour)
{
    return rgbFromXyz(xyzFromOklab(oklabFromOklch(colour)));
}

} // namespace tintwell::core
