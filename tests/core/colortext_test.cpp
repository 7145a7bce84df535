/*
 * Checks how a colour is written in the five text formats and how the formats' own names are read
 * back. One table pairs each colour with its five expected strings, and a single parameterised
 * test runs the writer once for each format. Several rows sit on rounding edges, where a hue or
 * saturation that rounds away decides what the rest of the text may show. A separate test sends
 * each format through its name and back, and checks that near misses are refused.
 */
#include "core/colortext.h"

#include <gtest/gtest.h>

#include <string>

namespace tintwell::core {
namespace {

// The strings fix the punctuation as well as the numbers: rgb, hsl and oklch separate their values
// with spaces, hsv with commas, and hex digits are upper case.
struct ColorTextCase
{
    const char *name;
    Rgb colour;
    const char *hex;
    const char *rgb;
    const char *hsl;
    const char *hsv;
    const char *oklch;
};

class ColorTextTest : public testing::TestWithParam<ColorTextCase>
{
};

// HSL and HSV percentages are rounded to whole numbers. Dark green (0, 100, 0) has a value of 100
// / 255 = 39.2%, shown as 39%, and a lightness of half that, 19.6%, shown as 20%.
TEST_P(ColorTextTest, WritesEveryForm)
{
    const ColorTextCase &c = GetParam();
    EXPECT_EQ(colorText(ColorFormat::Hex, c.colour), c.hex);
    EXPECT_EQ(colorText(ColorFormat::Rgb, c.colour), c.rgb);
    EXPECT_EQ(colorText(ColorFormat::Hsl, c.colour), c.hsl);
    EXPECT_EQ(colorText(ColorFormat::Hsv, c.colour), c.hsv);
    EXPECT_EQ(colorText(ColorFormat::Oklch, c.colour), c.oklch);
}

// For (128, 128, 129) the HSL saturation is 1 / 253, about 0.4%, which shows as 0% and takes the
// hue to 0 with it. The HSV saturation is 1 / 129, about 0.8%, which shows as 1%, so its hue of
// 240 stays.
INSTANTIATE_TEST_SUITE_P(
        Colours, ColorTextTest,
        testing::Values(
                ColorTextCase { "orange",
                                { 255, 128, 0 },
                                "#FF8000",
                                "rgb(255 128 0)",
                                "hsl(30 100% 50%)",
                                "hsv(30, 100%, 100%)",
                                "oklch(73.2% 0.186 53)" },
                ColorTextCase { "red",
                                { 255, 0, 0 },
                                "#FF0000",
                                "rgb(255 0 0)",
                                "hsl(0 100% 50%)",
                                "hsv(0, 100%, 100%)",
                                "oklch(62.8% 0.258 29)" },
                ColorTextCase { "blue",
                                { 0, 0, 255 },
                                "#0000FF",
                                "rgb(0 0 255)",
                                "hsl(240 100% 50%)",
                                "hsv(240, 100%, 100%)",
                                "oklch(45.2% 0.313 264)" },
                // The hue 359.53 rounds to 360, which is written 0.
                ColorTextCase { "almostRed",
                                { 255, 0, 2 },
                                "#FF0002",
                                "rgb(255 0 2)",
                                "hsl(0 100% 50%)",
                                "hsv(0, 100%, 100%)",
                                "oklch(62.8% 0.258 29)" },
                ColorTextCase { "white",
                                { 255, 255, 255 },
                                "#FFFFFF",
                                "rgb(255 255 255)",
                                "hsl(0 0% 100%)",
                                "hsv(0, 0%, 100%)",
                                "oklch(100% 0 0)" },
                ColorTextCase { "black",
                                { 0, 0, 0 },
                                "#000000",
                                "rgb(0 0 0)",
                                "hsl(0 0% 0%)",
                                "hsv(0, 0%, 0%)",
                                "oklch(0% 0 0)" },
                // A grey's chroma is noise, and its hue is written 0, not as the noise's angle.
                ColorTextCase { "grey",
                                { 128, 128, 128 },
                                "#808080",
                                "rgb(128 128 128)",
                                "hsl(0 0% 50%)",
                                "hsv(0, 0%, 50%)",
                                "oklch(60% 0 0)" },
                // A near-grey whose saturation rounds to 0% shows no hue either.
                ColorTextCase { "nearlyGrey",
                                { 128, 128, 129 },
                                "#808081",
                                "rgb(128 128 129)",
                                "hsl(0 0% 50%)",
                                "hsv(240, 1%, 51%)",
                                "oklch(60% 0.001 286)" },
                ColorTextCase { "darkGreen",
                                { 0, 100, 0 },
                                "#006400",
                                "rgb(0 100 0)",
                                "hsl(120 100% 20%)",
                                "hsv(120, 100%, 39%)",
                                "oklch(43.6% 0.148 142)" }),
        [](const auto &info) { return std::string(info.param.name); });

TEST(ColorFormatNames, NameEachFormOnceAndNothingElse)
{
    // If two formats shared a name, the lookup could return only one of them and the other would
    // fail here, so the loop also proves the names distinct.
    for (const ColorFormat format : kColorFormats)
        EXPECT_EQ(colorFormatNamed(colorFormatName(format)), format);
    // The loop would pass with any consistent set of names, so one is pinned to its literal.
    EXPECT_EQ(colorFormatName(ColorFormat::Oklch), "oklch");
    // The match is exact: other case, a trailing space or a longer word that starts with a valid
    // name gives nullopt, as does the empty string.
    for (const char *other : { "", "HEX", "clip", "oklab", "rgb ", "hsla" })
        EXPECT_EQ(colorFormatNamed(other), std::nullopt) << other;
}

} // namespace
} // namespace tintwell::core
