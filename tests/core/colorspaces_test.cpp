/*
 * Checks the conversions between sRGB colours with channels from 0 to 255 and XYZ, OKLab, OKLCH,
 * HSL and HSV. Parameterised suites compare forward results with fixed reference values, each case
 * carrying a name, an input and what it must give. The round-trip tests need no table: they
 * convert a colour, convert the result back and hand both to one helper that compares them channel
 * by channel. The last tests cover hues outside the circle and the polar form of OKLab.
 */
#include "core/colorspaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tintwell::core {
namespace {

// Björn Ottosson's table of XYZ (D65) colours and their OKLab values, given to three decimals.
struct OklabFromXyzCase
{
    const char *name;
    Xyz xyz;
    Oklab oklab;
};

class OklabFromXyzTest : public testing::TestWithParam<OklabFromXyzCase>
{
};

// The tolerance of 0.0005 is half a unit in the table's third decimal: a computed 0.4497 matches
// the listed 0.450, while 0.4494 would not.
TEST_P(OklabFromXyzTest, MatchesThePublishedTable)
{
    const Oklab lab = oklabFromXyz(GetParam().xyz);
    EXPECT_NEAR(lab.L, GetParam().oklab.L, 0.0005);
    EXPECT_NEAR(lab.a, GetParam().oklab.a, 0.0005);
    EXPECT_NEAR(lab.b, GetParam().oklab.b, 0.0005);
}

INSTANTIATE_TEST_SUITE_P(
        Ottosson, OklabFromXyzTest,
        testing::Values(
                OklabFromXyzCase { "white", { 0.950, 1.000, 1.089 }, { 1.000, 0.000, 0.000 } },
                OklabFromXyzCase { "x", { 1.000, 0.000, 0.000 }, { 0.450, 1.236, -0.019 } },
                OklabFromXyzCase { "y", { 0.000, 1.000, 0.000 }, { 0.922, -0.671, 0.263 } },
                OklabFromXyzCase { "z", { 0.000, 0.000, 1.000 }, { 0.153, -1.415, -0.449 } }),
        [](const auto &info) { return std::string(info.param.name); });

// sRGB colours with the OKLCH values CSS Color 4 and its sample code give for them, to the
// places shown there.
struct OklchCase
{
    const char *name;
    Rgb rgb;
    Oklch oklch;
    // Allowed error for each component, for the coloured rows half a unit in the last place the
    // reference gives: a hue of 29.23 gets 5e-3, an L of 0.628 gets 5e-4.
    Oklch tolerance;
};

class OklchFromRgbTest : public testing::TestWithParam<OklchCase>
{
};

TEST_P(OklchFromRgbTest, MatchesTheReference)
{
    const OklchCase &c = GetParam();
    const Oklch lch = oklchFromRgb(c.rgb);
    EXPECT_NEAR(lch.L, c.oklch.L, c.tolerance.L);
    EXPECT_NEAR(lch.C, c.oklch.C, c.tolerance.C);
    // Hues are compared as plain numbers, not round the circle, so 359.99 against an expected 0
    // would fail. For the greys, whose hue tolerance is 0, the conversion must return exactly 0
    // and not the angle of leftover noise.
    EXPECT_NEAR(lch.h, c.oklch.h, c.tolerance.h);
}

INSTANTIATE_TEST_SUITE_P(
        Css, OklchFromRgbTest,
        testing::Values(
                OklchCase { "red", { 255, 0, 0 }, { 0.628, 0.2577, 29.23 }, { 5e-4, 5e-5, 5e-3 } },
                OklchCase {
                        "lime", { 0, 255, 0 }, { 0.8664, 0.2948, 142.5 }, { 5e-5, 5e-5, 0.05 } },
                OklchCase {
                        "blue", { 0, 0, 255 }, { 0.452, 0.3132, 264.05 }, { 5e-4, 5e-5, 5e-3 } },
                OklchCase {
                        "orange", { 255, 128, 0 }, { 0.732, 0.186, 53.0 }, { 5e-4, 5e-4, 0.05 } },
                // Greys have no hue: chroma is rounding noise and the hue 0.
                OklchCase { "white", { 255, 255, 255 }, { 1.0, 0.0, 0.0 }, { 1e-9, 1e-6, 0.0 } },
                OklchCase { "grey", { 128, 128, 128 }, { 0.5999, 0.0, 0.0 }, { 5e-5, 1e-6, 0.0 } },
                OklchCase { "black", { 0, 0, 0 }, { 0.0, 0.0, 0.0 }, { 0.0, 0.0, 0.0 } }),
        [](const auto &info) { return std::string(info.param.name); });

// Expected hues are in degrees and the other components run from 0 to 1. Many values are written
// as fractions of 255 because the comparison allows only 1e-9: orange's hue is 128 / 255 * 60,
// about 30.118, where a rounded 30 would fail.
struct CylinderCase
{
    const char *name;
    Rgb rgb;
    Hsl hsl;
    Hsv hsv;
};

class CylinderTest : public testing::TestWithParam<CylinderCase>
{
};

// Both models share the hue but scale the spread of the channels differently. Pale blue (191, 191,
// 255) has a spread of 64: HSL divides it by 510 - 446 = 64 and gets 1, HSV divides it by the
// maximum 255 and gets 64 / 255.
TEST_P(CylinderTest, GivesHueSaturationLightnessAndValue)
{
    const CylinderCase &c = GetParam();
    const Hsl hsl = hslFromRgb(c.rgb);
    EXPECT_NEAR(hsl.hue, c.hsl.hue, 1e-9);
    EXPECT_NEAR(hsl.saturation, c.hsl.saturation, 1e-9);
    EXPECT_NEAR(hsl.lightness, c.hsl.lightness, 1e-9);
    const Hsv hsv = hsvFromRgb(c.rgb);
    EXPECT_NEAR(hsv.hue, c.hsv.hue, 1e-9);
    EXPECT_NEAR(hsv.saturation, c.hsv.saturation, 1e-9);
    EXPECT_NEAR(hsv.value, c.hsv.value, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
        Colours, CylinderTest,
        testing::Values(CylinderCase { "red", { 255, 0, 0 }, { 0, 1, 0.5 }, { 0, 1, 1 } },
                        CylinderCase { "green", { 0, 255, 0 }, { 120, 1, 0.5 }, { 120, 1, 1 } },
                        CylinderCase { "blue", { 0, 0, 255 }, { 240, 1, 0.5 }, { 240, 1, 1 } },
                        CylinderCase { "magenta", { 255, 0, 255 }, { 300, 1, 0.5 }, { 300, 1, 1 } },
                        CylinderCase { "orange",
                                       { 255, 128, 0 },
                                       { 128.0 / 255 * 60, 1, 0.5 },
                                       { 128.0 / 255 * 60, 1, 1 } },
                        // Just short of red going round: the hue stays below 360.
                        CylinderCase { "redTowardsMagenta",
                                       { 255, 0, 2 },
                                       { 360 - 2.0 / 255 * 60, 1, 0.5 },
                                       { 360 - 2.0 / 255 * 60, 1, 1 } },
                        CylinderCase { "darkGreen",
                                       { 0, 128, 0 },
                                       { 120, 1, 64.0 / 255 },
                                       { 120, 1, 128.0 / 255 } },
                        CylinderCase { "paleBlue",
                                       { 191, 191, 255 },
                                       { 240, 1, 223.0 / 255 },
                                       { 240, 64.0 / 255, 1 } },
                        CylinderCase { "white", { 255, 255, 255 }, { 0, 0, 1 }, { 0, 0, 1 } },
                        CylinderCase { "black", { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 } },
                        CylinderCase { "grey",
                                       { 128, 128, 128 },
                                       { 0, 0, 128.0 / 255 },
                                       { 0, 0, 128.0 / 255 } }),
        [](const auto &info) { return std::string(info.param.name); });

// ASSERT_NEAR returns from this helper at the first channel that is off, so one call reports one
// failure at most; the caller's loops carry on with the next conversion.
void expectChannels(const RgbExact &exact, const Rgb &colour, double tolerance, const char *way)
{
    for (std::size_t channel = 0; channel < 3; ++channel)
        ASSERT_NEAR(exact[channel], colour[channel], tolerance)
                << way << " of " << colour[0] << " " << colour[1] << " " << colour[2];
}

// Every way back lands on the colour it came from, across the cube (a stride of 5 reaches both
// ends, 0 and 255, in every channel).
TEST(RoundTrip, EveryConversionComesBack)
{
    // Each loop takes 52 values, so 52 * 52 * 52 = 140,608 colours go through four conversions
    // there and back.
    for (int r = 0; r <= 255; r += 5) {
        for (int g = 0; g <= 255; g += 5) {
            for (int b = 0; b <= 255; b += 5) {
                const Rgb colour { static_cast<std::int16_t>(r), static_cast<std::int16_t>(g),
                                   static_cast<std::int16_t>(b) };
                expectChannels(rgbFromHsl(hslFromRgb(colour)), colour, 1e-9, "hsl");
                expectChannels(rgbFromHsv(hsvFromRgb(colour)), colour, 1e-9, "hsv");
                expectChannels(rgbFromXyz(xyzFromRgb(colour)), colour, 1e-9, "xyz");
                expectChannels(rgbFromOklch(oklchFromRgb(colour)), colour, 1e-6, "oklch");
            }
        }
    }
}

// 390 - 360 and -330 + 360 both give 30 degrees. There green is half of 255, that is 127.5, which
// the tolerance of 0.5 still accepts as 128.
TEST(RoundTrip, AHueOutsideTheCircleWrapsRound)
{
    expectChannels(rgbFromHsl({ 390, 1, 0.5 }), { 255, 128, 0 }, 0.5, "hsl at 390");
    expectChannels(rgbFromHsv({ -330, 1, 1 }), { 255, 128, 0 }, 0.5, "hsv at -330");
}

// With a at 0 and b at -0.1 the angle is -90 degrees, which must come out as 270, and the chroma
// is the distance 0.1. The way back has to restore the sign of b.
TEST(Oklch, KeepsTheHueOfOklabInDegrees)
{
    const Oklch lch = oklchFromOklab({ 0.5, 0.0, -0.1 });
    EXPECT_NEAR(lch.C, 0.1, 1e-12);
    EXPECT_NEAR(lch.h, 270, 1e-9);
    const Oklab back = oklabFromOklch(lch);
    EXPECT_NEAR(back.a, 0.0, 1e-12);
    EXPECT_NEAR(back.b, -0.1, 1e-12);
}

} // namespace
} // namespace tintwell::core
