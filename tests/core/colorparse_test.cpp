/*
 * Checks that parseColor reads a whole text as one opaque sRGB colour, or gives nothing. One
 * parameterised test serves a table for each notation: hexadecimal, names, rgb, hsl with hsv, hwb,
 * oklab and oklch. The final test works the other way round: it takes colours on a grid and along
 * the edges of the cube, writes them with colorText and reads them back, with a tolerance suited
 * to what each form rounds away.
 */
#include "core/colorparse.h"

#include "core/colorspaces.h"
#include "core/colortext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tintwell::core {
namespace {

// The same colour is expected from several notations, so their tables can be compared. It is not
// the named colour orange, which is 255, 165, 0.
constexpr Rgb orange { 255, 128, 0 };
constexpr std::optional<Rgb> refused = std::nullopt;

struct ParseCase
{
    // Must be unique within its own table only; "spaces" can occur under both Rgb and Hsl because
    // the table's name becomes part of the test's name.
    const char *name;
    std::string text;
    // Empty where the text must be refused, whether for its syntax, its transparency or a colour
    // outside sRGB.
    std::optional<Rgb> expected;
};

class ParseColorTest : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseColorTest, ReadsTheWholeTextAsOneColour)
{
    EXPECT_EQ(parseColor(GetParam().text), GetParam().expected) << GetParam().text;
}

// Short forms double each digit: #F80 is FF, 88, 00, or 255, 136, 0. A fourth digit or fourth pair
// is alpha and must be F or FF; even FE is refused, since a translucent text is not one plain
// colour. Without the hash only six digits are read, so F80 and FF8000FF are refused. Space is
// dropped around the text but not after the hash.
INSTANTIATE_TEST_SUITE_P(
        Hex, ParseColorTest,
        testing::Values(ParseCase { "sixDigits", "#FF8000", orange },
                        ParseCase { "lowerCase", "#ff8000", orange },
                        ParseCase { "bareSixDigits", "ff8000", orange },
                        ParseCase { "surroundingSpace", " \t#FF8000\r\n", orange },
                        ParseCase { "threeDigitsDoubled", "#F80", Rgb { 255, 136, 0 } },
                        ParseCase { "opaqueFourDigits", "#f80f", Rgb { 255, 136, 0 } },
                        ParseCase { "opaqueEightDigits", "#FF8000FF", orange },
                        ParseCase { "translucentFourDigits", "#F808", refused },
                        ParseCase { "translucentEightDigits", "#FF8000FE", refused },
                        ParseCase { "fiveDigits", "#FF800", refused },
                        ParseCase { "sevenDigits", "#FF80001", refused },
                        ParseCase { "notHex", "#GF8000", refused },
                        ParseCase { "bareThreeDigits", "F80", refused },
                        ParseCase { "bareEightDigits", "FF8000FF", refused },
                        ParseCase { "spaceAfterHash", "# FF8000", refused },
                        ParseCase { "trailingGarbage", "#FF8000;", refused },
                        ParseCase { "twoColours", "#FF8000 #FF8000", refused },
                        ParseCase { "empty", "", refused },
                        ParseCase { "onlySpace", " \n ", refused },
                        ParseCase { "onlyHash", "#", refused }),
        [](const auto &info) { return std::string(info.param.name); });

// Names go through the same trimming as the other forms, so "  grey\n" is read. The keywords
// transparent and none give no colour, and a name may not be followed by parentheses.
INSTANTIATE_TEST_SUITE_P(
        Names, ParseColorTest,
        testing::Values(ParseCase { "name", "orange", Rgb { 255, 165, 0 } },
                        ParseCase { "anyCase", "RebeccaPurple", Rgb { 102, 51, 153 } },
                        ParseCase { "spaceAround", "  grey\n", Rgb { 128, 128, 128 } },
                        ParseCase { "transparentIsNoColour", "transparent", refused },
                        ParseCase { "noneAlone", "none", refused },
                        ParseCase { "twoWords", "orange red", refused },
                        ParseCase { "nameWithParentheses", "orange()", refused }),
        [](const auto &info) { return std::string(info.param.name); });

// Commas select the older syntax: the channels are all numbers or all percentages, none is
// refused, and alpha follows a further comma. Without commas the two kinds may mix, none counts as
// 0, and alpha needs a slash. 50% of 255 is 127.5 and rounds to 128; likewise 254.5 gives 255 and
// 127.49 gives 127. Channels and alpha beyond their range are clamped, so 300 is 255 and an alpha
// of 2 is opaque, but 0.999 is not rounded up to 1, and 1e400 is refused because no double holds
// it.
INSTANTIATE_TEST_SUITE_P(
        Rgb, ParseColorTest,
        testing::Values(
                ParseCase { "spaces", "rgb(255 128 0)", orange },
                ParseCase { "commas", "rgb(255,128,0)", orange },
                ParseCase { "spacedCommas", "rgb( 255 , 128 , 0 )", orange },
                ParseCase { "rgba", "rgba(255, 128, 0, 1)", orange },
                ParseCase { "upperCase", "RGB(255 128 0)", orange },
                ParseCase { "percentages", "rgb(100% 50% 0%)", orange },
                ParseCase { "legacyPercentages", "rgb(100%, 50%, 0%)", orange },
                ParseCase { "modernMixes", "rgb(255 50% 0)", orange },
                ParseCase { "legacyMustNotMix", "rgb(255, 50%, 0)", refused },
                ParseCase { "fractionsRound", "rgb(254.5 127.49 +.5)", Rgb { 255, 127, 1 } },
                ParseCase { "exponent", "rgb(1e2 0 0)", Rgb { 100, 0, 0 } },
                ParseCase { "outOfRangeClamps", "rgb(300 -20 0)", Rgb { 255, 0, 0 } },
                ParseCase { "percentOutOfRangeClamps", "rgb(150% -1% 0%)", Rgb { 255, 0, 0 } },
                ParseCase { "tooLargeForADouble", "rgb(1e400 0 0)", refused },
                ParseCase { "none", "rgb(none 128 0)", Rgb { 0, 128, 0 } },
                ParseCase { "noneNotInLegacy", "rgb(none, 128, 0)", refused },
                ParseCase { "alphaOne", "rgb(255 128 0 / 1)", orange },
                ParseCase { "alphaHundredPercent", "rgb(255 128 0 / 100%)", orange },
                ParseCase { "alphaAboveOneClamps", "rgb(255 128 0 / 2)", orange },
                ParseCase { "alphaHalf", "rgb(255 128 0 / 0.5)", refused },
                ParseCase { "alphaAlmostOne", "rgb(255 128 0 / 0.999)", refused },
                ParseCase { "alphaHalfPercent", "rgb(255 128 0 / 50%)", refused },
                ParseCase { "alphaNone", "rgb(255 128 0 / none)", refused },
                ParseCase { "legacyAlphaHalf", "rgba(255, 128, 0, 0.5)", refused },
                ParseCase { "twoChannels", "rgb(255 128)", refused },
                ParseCase { "fourWithoutSlash", "rgb(255 128 0 1)", refused },
                ParseCase { "commasAndSpacesMixed", "rgb(255, 128 0)", refused },
                ParseCase { "slashInLegacy", "rgb(255, 128, 0 / 1)", refused },
                ParseCase { "emptyAlpha", "rgb(255 128 0 /)", refused },
                ParseCase { "trailingComma", "rgb(255,128,0,)", refused },
                ParseCase { "twoAlphas", "rgb(255 128 0 / 1 / 1)", refused },
                ParseCase { "unclosed", "rgb(255 128 0", refused },
                ParseCase { "closedTwice", "rgb(255 128 0))", refused },
                ParseCase { "afterTheParenthesis", "rgb(255 128 0) x", refused },
                ParseCase { "spaceBeforeParenthesis", "rgb (255 128 0)", refused },
                ParseCase { "unit", "rgb(255px 128 0)", refused },
                ParseCase { "word", "rgb(red 128 0)", refused },
                ParseCase { "nested", "rgb(calc(255) 128 0)", refused },
                ParseCase { "otherFunction", "rgbx(255 128 0)", refused },
                ParseCase { "pointWithoutDigits", "rgb(255. 128 0)", refused }),
        [](const auto &info) { return std::string(info.param.name); });

// At full saturation and half lightness, hue 30 puts green halfway up: 127.5, rounded to 128. Hues
// are degrees unless a unit follows: 0.5turn is 180, while 133.333grad and 2.0944rad are both
// about 120. They wrap, so 390 and -330 equal 30. A negative saturation becomes 0, which leaves
// grey at 40% of 255, or 102. The comma form needs percent signs and the space form does not.
INSTANTIATE_TEST_SUITE_P(
        Hsl, ParseColorTest,
        testing::Values(ParseCase { "spaces", "hsl(30 100% 50%)", orange },
                        ParseCase { "legacy", "hsla(30, 100%, 50%, 1)", orange },
                        ParseCase { "numbersInModern", "hsl(30 100 50)", orange },
                        ParseCase { "numbersNotInLegacy", "hsl(30, 100, 50)", refused },
                        ParseCase { "degrees", "hsl(30deg 100% 50%)", orange },
                        ParseCase { "upperCaseUnit", "HSL(30DEG 100% 50%)", orange },
                        ParseCase { "turn", "hsl(0.5turn 100% 50%)", Rgb { 0, 255, 255 } },
                        ParseCase { "gradians", "hsl(133.333grad 100% 50%)", Rgb { 0, 255, 0 } },
                        ParseCase { "radians", "hsl(2.0944rad 100% 50%)", Rgb { 0, 255, 0 } },
                        ParseCase { "unknownUnit", "hsl(30foo 100% 50%)", refused },
                        ParseCase { "hueWraps", "hsl(390 100% 50%)", orange },
                        ParseCase { "negativeHueWraps", "hsl(-330 100% 50%)", orange },
                        ParseCase { "noneHue", "hsl(none 0% 50%)", Rgb { 128, 128, 128 } },
                        ParseCase { "negativeSaturationClamps", "hsl(0 -50% 40%)",
                                    Rgb { 102, 102, 102 } },
                        // Lightness is not clamped: just beyond white is read as white, far beyond
                        // is outside sRGB.
                        ParseCase { "justBeyondWhite", "hsl(0 0% 100.5%)", Rgb { 255, 255, 255 } },
                        ParseCase { "farBeyondWhite", "hsl(0 0% 120%)", refused },
                        ParseCase { "oversaturated", "hsl(30 150% 50%)", refused },
                        ParseCase { "translucent", "hsl(30 100% 50% / 0.5)", refused },
                        ParseCase { "hsvAsTheProgramWritesIt", "hsv(30, 100%, 100%)", orange },
                        ParseCase { "hsvModern", "hsv(30 100 100)", orange },
                        ParseCase { "hsvValueBeyondWhite", "hsv(0 0% 150%)", refused }),
        [](const auto &info) { return std::string(info.param.name); });

// White and black that sum to more than 100% are scaled down to it: 60% and 60% become half each,
// the grey 127.5, rounded to 128. In hwb(0 20 60) the red channel is 100% less 60% black, or 102,
// and the other two are the 20% white, or 51.
INSTANTIATE_TEST_SUITE_P(Hwb, ParseColorTest,
                         testing::Values(ParseCase { "pure", "hwb(30 0% 0%)", orange },
                                         ParseCase { "numbers", "hwb(30 0 0)", orange },
                                         ParseCase { "whiteAndBlackMakeGrey", "hwb(0 60% 60%)",
                                                     Rgb { 128, 128, 128 } },
                                         ParseCase { "numbersArePercent", "hwb(0 20 60)",
                                                     Rgb { 102, 51, 51 } },
                                         ParseCase { "noLegacyForm", "hwb(30, 0%, 0%)", refused },
                                         ParseCase { "farOutside", "hwb(30 -50% 0%)", refused }),
                         [](const auto &info) { return std::string(info.param.name); });

// 100% stands for 1 in lightness and for 0.4 on the other two axes, so 56.215% is 0.22486 and
// 31.4625% is 0.12585, the same red as in the first row. Lightness is clamped to 0 and 1 before
// the sRGB check, unlike in hsl, so 150% is white instead of being refused.
INSTANTIATE_TEST_SUITE_P(
        Oklab, ParseColorTest,
        testing::Values(
                // Red's OKLab coordinates as CSS Color 4 gives them.
                ParseCase { "red", "oklab(0.62796 0.22486 0.12585)", Rgb { 255, 0, 0 } },
                ParseCase { "percentages", "oklab(62.796% 56.215% 31.4625%)", Rgb { 255, 0, 0 } },
                ParseCase { "lightnessClampsToWhite", "oklab(150% 0 0)", Rgb { 255, 255, 255 } },
                ParseCase { "lightnessClampsToBlack", "oklab(-0.5 0 0)", Rgb { 0, 0, 0 } },
                ParseCase { "outsideSrgb", "oklab(0.5 0.4 0.4)", refused },
                ParseCase { "noLegacyForm", "oklab(0.5, 0, 0)", refused },
                ParseCase { "hueUnitIsNoNumber", "oklab(0.5 0deg 0)", refused }),
        [](const auto &info) { return std::string(info.param.name); });

// Chroma uses the same scale, 100% for 0.4, so 46.5% is 0.186. A negative chroma becomes 0, and
// the hue then has no effect: 50% lightness gives the grey 99, 99, 99 whatever the angle. With no
// chroma a hue of none is harmless in the same way.
INSTANTIATE_TEST_SUITE_P(
        Oklch, ParseColorTest,
        testing::Values(ParseCase { "orange", "oklch(73.2% 0.186 53)", orange },
                        ParseCase { "upperCase", "OKLCH(73.2% 0.186 53DEG)", orange },
                        ParseCase { "chromaPercent", "oklch(73.2% 46.5% 53)", orange },
                        ParseCase { "white", "oklch(100% 0 0)", Rgb { 255, 255, 255 } },
                        ParseCase { "noneHue", "oklch(60% 0 none)", Rgb { 128, 128, 128 } },
                        ParseCase { "negativeChromaClamps", "oklch(50% -0.1 30)",
                                    Rgb { 99, 99, 99 } },
                        ParseCase { "farOutsideSrgb", "oklch(70% 0.4 140)", refused }),
        [](const auto &info) { return std::string(info.param.name); });

/// Colours on a grid through the cube, with every colour of its twelve edges, where sRGB's
/// gamut is sharpest.
std::vector<Rgb> gridAndEdges()
{
    std::vector<Rgb> colours;
    // Steps of 15 land exactly on 255, so each axis has 18 values including both ends, and the
    // grid has 5832 colours.
    for (int r = 0; r <= 255; r += 15) {
        for (int g = 0; g <= 255; g += 15) {
            for (int b = 0; b <= 255; b += 15)
                colours.push_back({ static_cast<std::int16_t>(r), static_cast<std::int16_t>(g),
                                    static_cast<std::int16_t>(b) });
        }
    }
    // Adds 3072 colours, 12 for each value. Corners and some grid points occur more than once,
    // which costs only time.
    for (int v = 0; v <= 255; ++v) {
        const auto c = static_cast<std::int16_t>(v);
        // The two fixed channels run through the four pairs of 0 and 255. With the moving channel
        // in each of three places, that makes the twelve edges.
        for (const std::int16_t low : { std::int16_t { 0 }, std::int16_t { 255 } }) {
            for (const std::int16_t high : { std::int16_t { 0 }, std::int16_t { 255 } }) {
                colours.push_back({ c, low, high });
                colours.push_back({ low, c, high });
                colours.push_back({ low, high, c });
            }
        }
    }
    return colours;
}

// Takes the worst single channel, not a sum: 255, 128, 0 against 250, 130, 0 gives 5.
int largestChannelDifference(const Rgb &one, const Rgb &other)
{
    int largest = 0;
    for (std::size_t i = 0; i < one.size(); ++i)
        largest = std::max(largest, std::abs(one[i] - other[i]));
    return largest;
}

// Straight-line distance in OKLab, the space in which an OKLCH text is rounded. Lightness runs
// from 0 to 1 there, so a difference of one percent in lightness alone is 0.01.
double oklabDistance(const Rgb &one, const Rgb &other)
{
    const Oklab a = oklabFromXyz(xyzFromRgb(one));
    const Oklab b = oklabFromXyz(xyzFromRgb(other));
    return std::hypot(a.L - b.L, a.a - b.a, a.b - b.b);
}

// Every text the program writes is a colour it reads again, near the colour written: OKLCH's
// rounded hue and chroma put many colours at sRGB's edge just outside it.
TEST(ParseColor, ReadsBackEveryFormTheProgramWrites)
{
    for (const Rgb &colour : gridAndEdges()) {
        for (const ColorFormat format : kColorFormats) {
            const std::string text = colorText(format, colour);
            const std::optional<Rgb> read = parseColor(text);
            // An assertion and not an expectation, because the cases below dereference the result,
            // which must not be done to an empty optional. It also ends the test at the first text
            // that cannot be read.
            ASSERT_TRUE(read.has_value()) << text;
            // There is no default case, so a format added to kColorFormats is checked only for
            // being readable until it gets a case with its own tolerance.
            switch (format) {
            case ColorFormat::Hex:
            case ColorFormat::Rgb:
                // Both forms write whole channels, so nothing is rounded and the colour must come
                // back unchanged.
                EXPECT_EQ(*read, colour) << text;
                break;
            // More than one rounded percentage feeds into a channel and their errors can add up,
            // so the limit is wider than the steps of a single percent.
            case ColorFormat::Hsl:
            case ColorFormat::Hsv:
                // A whole percent is 2.55 steps of a channel.
                EXPECT_LE(largestChannelDifference(*read, colour), 5) << text;
                break;
            // Rounding moves lightness and chroma by at most 0.0005 each. Half a degree of hue at
            // a chroma of 0.3 is about 0.3 times 0.0087, or 0.0026, so 0.005 covers these together
            // and leaves some room for rounding to whole channels.
            case ColorFormat::Oklch:
                // Tenths of a percent, thousandths and whole degrees, then whole channels.
                EXPECT_LT(oklabDistance(*read, colour), 0.005) << text;
                break;
            // Most colours have no name of their own, so the colour read back may differ from the
            // one written. That the name can be read at all was checked above.
            case ColorFormat::Name:
                break;
            }
        }
    }
}

} // namespace
} // namespace tintwell::core
