/*
 * Checks the text forms of a colour in three ways: tables of colours with their expected strings,
 * rows whose exact value ends in a half, and a loop over all 16,777,216 colours. The tables go
 * through colorText, so they cover rounding and layout together. The loop calls wholeHsl and
 * wholeHsv directly and compares their whole numbers with integer fractions, so no floating-point
 * error can enter the expected side. The last tests cover the case option of the hex form and the
 * mapping between forms and their names.
 */
#include "core/colortext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace tintwell::core {
namespace {

struct ColorTextCase
{
    // Used as the test's suffix through the lambda below the table, so it has to be unique there
    // and a valid GoogleTest name, without spaces or dashes.
    const char *name;
    Rgb colour;
    const char *hex;
    const char *rgb;
    const char *hsl;
    const char *hsv;
    const char *oklch;
    // The name need not be an exact match: (255, 128, 0) gives "darkorange", which CSS defines as
    // 255 140 0, and (255, 0, 2) gives "red".
    const char *colourName;
};

class ColorTextTest : public testing::TestWithParam<ColorTextCase>
{
};

// The expectations are separate and non-fatal, so one wrong form doesn't hide the others for the
// same colour.
TEST_P(ColorTextTest, WritesEveryForm)
{
    const ColorTextCase &c = GetParam();
    EXPECT_EQ(colorText(ColorFormat::Hex, c.colour), c.hex);
    EXPECT_EQ(colorText(ColorFormat::Rgb, c.colour), c.rgb);
    EXPECT_EQ(colorText(ColorFormat::Hsl, c.colour), c.hsl);
    EXPECT_EQ(colorText(ColorFormat::Hsv, c.colour), c.hsv);
    EXPECT_EQ(colorText(ColorFormat::Oklch, c.colour), c.oklch);
    EXPECT_EQ(colorText(ColorFormat::Name, c.colour), c.colourName);
}

// The HSL and HSV strings can be worked out by hand. For orange the hue is 60 x 128 / 255 = 30.1,
// written 30, and the lightness is 255 / 510 = 50%. For nearlyGrey the HSL saturation is 1 / 253 =
// 0.4%, written 0% with hue 0, while the HSV saturation is 1 / 129 = 0.8%, written 1%, so there
// the hue 240 stays.
INSTANTIATE_TEST_SUITE_P(
        Colours, ColorTextTest,
        testing::Values(
                ColorTextCase { "orange",
                                { 255, 128, 0 },
                                "#FF8000",
                                "rgb(255 128 0)",
                                "hsl(30 100% 50%)",
                                "hsv(30, 100%, 100%)",
                                "oklch(73.2% 0.186 53)",
                                "darkorange" },
                ColorTextCase { "red",
                                { 255, 0, 0 },
                                "#FF0000",
                                "rgb(255 0 0)",
                                "hsl(0 100% 50%)",
                                "hsv(0, 100%, 100%)",
                                "oklch(62.8% 0.258 29)",
                                "red" },
                ColorTextCase { "blue",
                                { 0, 0, 255 },
                                "#0000FF",
                                "rgb(0 0 255)",
                                "hsl(240 100% 50%)",
                                "hsv(240, 100%, 100%)",
                                "oklch(45.2% 0.313 264)",
                                "blue" },
                // The hue 359.53 rounds to 360, which is written 0.
                ColorTextCase { "almostRed",
                                { 255, 0, 2 },
                                "#FF0002",
                                "rgb(255 0 2)",
                                "hsl(0 100% 50%)",
                                "hsv(0, 100%, 100%)",
                                "oklch(62.8% 0.258 29)",
                                "red" },
                ColorTextCase { "white",
                                { 255, 255, 255 },
                                "#FFFFFF",
                                "rgb(255 255 255)",
                                "hsl(0 0% 100%)",
                                "hsv(0, 0%, 100%)",
                                "oklch(100% 0 0)",
                                "white" },
                ColorTextCase { "black",
                                { 0, 0, 0 },
                                "#000000",
                                "rgb(0 0 0)",
                                "hsl(0 0% 0%)",
                                "hsv(0, 0%, 0%)",
                                "oklch(0% 0 0)",
                                "black" },
                // A grey's chroma is noise, and its hue is written 0, not as the noise's angle.
                ColorTextCase { "grey",
                                { 128, 128, 128 },
                                "#808080",
                                "rgb(128 128 128)",
                                "hsl(0 0% 50%)",
                                "hsv(0, 0%, 50%)",
                                "oklch(60% 0 0)",
                                "gray" },
                // A near-grey whose saturation rounds to 0% shows no hue either.
                ColorTextCase { "nearlyGrey",
                                { 128, 128, 129 },
                                "#808081",
                                "rgb(128 128 129)",
                                "hsl(0 0% 50%)",
                                "hsv(240, 1%, 51%)",
                                "oklch(60% 0.001 286)",
                                "gray" },
                ColorTextCase { "darkGreen",
                                { 0, 100, 0 },
                                "#006400",
                                "rgb(0 100 0)",
                                "hsl(120 100% 20%)",
                                "hsv(120, 100%, 39%)",
                                "oklch(43.6% 0.148 142)",
                                "darkgreen" }),
        [](const auto &info) { return std::string(info.param.name); });

struct CylinderCase
{
    const char *name;
    Rgb colour;
    const char *hsl;
    const char *hsv;
};

class CylinderHalvesTest : public testing::TestWithParam<CylinderCase>
{
};

// Both forms are checked for each row although the half may lie in one of them: for (84, 186, 154)
// the HSV saturation is 102 / 186 = 54.8%, an ordinary 55%.
TEST_P(CylinderHalvesTest, RoundAnExactHalfUp)
{
    EXPECT_EQ(colorText(ColorFormat::Hsl, GetParam().colour), GetParam().hsl);
    EXPECT_EQ(colorText(ColorFormat::Hsv, GetParam().colour), GetParam().hsv);
}

// Each holds a value that is exactly a half, which floating-point arithmetic computed a hair
// below it.
INSTANTIATE_TEST_SUITE_P(
        Colours, CylinderHalvesTest,
        testing::Values(
                // HSL saturation 102 / 240 = 42.5%.
                CylinderCase { "hslSaturation",
                               { 84, 186, 154 },
                               "hsl(161 43% 53%)",
                               "hsv(161, 55%, 73%)" },
                // Hue 60 x (7 / 120 + 2) = 123.5 degrees.
                CylinderCase { "hue", { 0, 120, 7 }, "hsl(124 100% 24%)", "hsv(124, 100%, 47%)" },
                // HSV saturation 1 / 200 = 0.5%: no longer 0%, so the hue is no grey's either.
                CylinderCase {
                        "hsvSaturation", { 200, 199, 199 }, "hsl(0 1% 78%)", "hsv(0, 1%, 78%)" }),
        [](const auto &info) { return std::string(info.param.name); });

/// n / d as a fraction of integers, d > 0.
struct Fraction
{
    // The defaults make 0 / 1, which serves as the hue and the saturation of a grey.
    long long n = 0;
    long long d = 1;
};

/// Whether `k` is `value` rounded to the nearest whole number, a half rounding up.
bool roundsTo(const Fraction &value, long long k)
{
    return (2 * k - 1) * value.d <= 2 * value.n && 2 * value.n < (2 * k + 1) * value.d;
}

// All 16.7 million colours against the textbook definitions, on the 0 to 1 scale with every
// value a fraction of integers: L = (M + m) / 2, S(HSL) = C / (1 - |2L - 1|), V = M,
// S(HSV) = C / V, H = 60 x ((g - b) / C mod 6 | (b - r) / C + 2 | (r - g) / C + 4).
TEST(WholeCylinders, AreTheExactValuesRounded)
{
    long long wrong = 0;
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                const int M = std::max({ r, g, b });
                const int m = std::min({ r, g, b });
                const int C = M - m;
                Fraction hue;
                if (C > 0) {
                    // The hue in sixths of a turn, multiplied by C to stay whole. In C++ the
                    // remainder of a negative number is negative or zero, hence the added 6 * C
                    // and second remainder: (255, 0, 2) gives -2 + 1530 = 1528, and 60 x 1528 /
                    // 255 = 359.53. When two channels share the maximum, the branches agree, so
                    // their order doesn't matter.
                    const long long sixths = M == r ? ((g - b) % (6 * C) + 6 * C) % (6 * C)
                            : M == g                ? b - r + 2 * C
                                                    : r - g + 4 * C;
                    hue = { 60 * sixths, C };
                }
                // L = (M + m) / 510 on the 0 to 1 scale, times 100 for percent.
                const Fraction lightness { 100LL * (M + m), 510 };
                // With L put in, 1 - |2L - 1| becomes (255 - |M + m - 255|) / 255, and the 255
                // cancels against C's. The denominator is 0 just for black and white, both of
                // which have C == 0 and take the first branch.
                const Fraction hslSaturation =
                        C == 0 ? Fraction {} : Fraction { 100LL * C, 255 - std::abs(M + m - 255) };
                const Fraction value { 100LL * M, 255 };
                // Black has M == 0, which would make the denominator 0; its saturation is 0 by
                // definition.
                const Fraction hsvSaturation = M == 0 ? Fraction {} : Fraction { 100LL * C, M };
                // A hue from 359.5 up rounds to 360, which is the same angle as 0, so the result 0
                // is accepted for it; 360 itself would fail just when the exact hue isn't near it.
                const auto hueIs = [&hue](long long k) {
                    return roundsTo(hue, k) || (k == 0 && roundsTo(hue, 360));
                };

                const Rgb colour { static_cast<std::int16_t>(r), static_cast<std::int16_t>(g),
                                   static_cast<std::int16_t>(b) };
                const WholeHsl hsl = wholeHsl(colour);
                const WholeHsv hsv = wholeHsv(colour);
                // The hue is compared even where the saturation rounds to 0%: wholeHsl has to
                // return 240 for (128, 128, 129), although the text form writes 0 there.
                const bool right = hueIs(hsl.hue) && roundsTo(hslSaturation, hsl.saturation)
                        && roundsTo(lightness, hsl.lightness) && hueIs(hsv.hue)
                        && roundsTo(hsvSaturation, hsv.saturation) && roundsTo(value, hsv.value);
                // The count goes up for each wrong colour, but a message is added for the first
                // five alone, so a broken formula doesn't flood the log with millions of lines.
                if (!right && ++wrong <= 5)
                    ADD_FAILURE() << "wrong for " << r << " " << g << " " << b;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(HexCase, LowerCaseWritesOnlyTheHexFormInLowerCase)
{
    // These are AB, CD and EF in hex, so each of the six letter digits is tested in both cases.
    const Rgb colour { 171, 205, 239 };
    EXPECT_EQ(colorText(ColorFormat::Hex, colour, HexCase::Lower), "#abcdef");
    EXPECT_EQ(colorText(ColorFormat::Hex, colour, HexCase::Upper), "#ABCDEF");
    EXPECT_EQ(colorText(ColorFormat::Hex, colour), "#ABCDEF");
    for (const ColorFormat format : kColorFormats) {
        if (format != ColorFormat::Hex) {
            EXPECT_EQ(colorText(format, colour, HexCase::Lower), colorText(format, colour));
        }
    }
}

TEST(ColorFormatNames, NameEachFormOnceAndNothingElse)
{
    // The round trip also proves the names distinct: if two forms shared one, the lookup could
    // return just one of them and the other would fail.
    for (const ColorFormat format : kColorFormats)
        EXPECT_EQ(colorFormatNamed(colorFormatName(format)), format);
    EXPECT_EQ(colorFormatName(ColorFormat::Oklch), "oklch");
    EXPECT_EQ(colorFormatName(ColorFormat::Name), "name");
    // Lookup is exact: case matters, a trailing space isn't trimmed, and neither a longer name
    // such as "hsla" nor an empty text matches.
    for (const char *other : { "", "HEX", "clip", "oklab", "rgb ", "hsla", "names" })
        EXPECT_EQ(colorFormatNamed(other), std::nullopt) << other;
}

} // namespace
} // namespace tintwell::core
