/*
 * Checks the conversions between stored text, numbers, twips and pixels. Text goes through
 * toNumber or toWholeByte, which give an empty optional for input they refuse; window edges go
 * through edgeTwips on the way in and pixelPosition on the way out. Halves round to the even
 * neighbour throughout, and the final test chains the two edge conversions to show that a position
 * does not drift when it is loaded and saved repeatedly. Results are compared exactly, without a
 * tolerance.
 */
#include "persist/conversions.h"

#include "testsupport/commalocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace tintwell::persist {
namespace {

struct NumberCase
{
    const char *name;
    std::string text;
    // Empty means the text is refused, which keeps a refusal apart from a valid 0.
    std::optional<float> expected;
};

class ToNumberTest : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(ToNumberTest, ReadsOnlyWholeNumbers)
{
    EXPECT_EQ(toNumber(GetParam().text), GetParam().expected);
}

// The whole text must be a decimal number, so "12px" is refused rather than read as 12. "inf",
// "nan" and "0x10" are refused too, although the C library's strtof accepts them. "1e39" is well
// formed but above the largest float, about 3.4e38. 16777217 lies midway between the floats
// 16777216 and 16777218 and goes to the first, whose significand is even.
INSTANTIATE_TEST_SUITE_P(
        Cases, ToNumberTest,
        ::testing::Values(
                NumberCase { "Whole", "40", 40.0F }, NumberCase { "Negative", "-6", -6.0F },
                NumberCase { "PlusSign", "+6", 6.0F }, NumberCase { "LeadingZeros", "-007", -7.0F },
                // A whole number rounds to the nearest float, a
                // half to the even one, however many digits it has.
                NumberCase { "WholeBetweenFloats", "16777217", 16777216.0F },
                NumberCase { "FifteenDigits", "999999999999999", 1.0e15F },
                NumberCase { "NineteenDigits", "1234567890123456789", 1.2345679e18F },
                NumberCase { "Fraction", "697.5", 697.5F },
                NumberCase { "FractionOnly", ".5", 0.5F },
                NumberCase { "NegativeFraction", "-.5", -0.5F },
                NumberCase { "Exponent", "1e3", 1000.0F }, NumberCase { "Empty", "", std::nullopt },
                NumberCase { "SignAlone", "-", std::nullopt },
                NumberCase { "TwoSigns", "+-6", std::nullopt },
                NumberCase { "TrailingText", "12px", std::nullopt },
                NumberCase { "Letters", "abc", std::nullopt },
                NumberCase { "CommaIsNoDecimalPoint", "1,5", std::nullopt },
                NumberCase { "TooLargeForFloat", "1e39", std::nullopt },
                NumberCase { "Infinity", "inf", std::nullopt },
                NumberCase { "NotANumber", "nan", std::nullopt },
                NumberCase { "Hexadecimal", "0x10", std::nullopt }),
        [](const auto &info) { return std::string(info.param.name); });

TEST(ToNumberTest, IgnoresTheUsersLocale)
{
    // A named object lives until the end of the test and so spans both reads; a temporary would be
    // gone after its own statement.
    const test::CommaLocale locale;
    if (!locale.name())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Reading by the locale would turn these two results round, taking the comma as the decimal
    // point and stopping at the dot.
    EXPECT_EQ(toNumber("2.5"), 2.5F) << locale.name();
    EXPECT_EQ(toNumber("2,5"), std::nullopt) << locale.name();
}

struct WholeByteCase
{
    const char *name;
    std::string text;
    std::optional<std::uint8_t> expected;
};

class ToWholeByteTest : public ::testing::TestWithParam<WholeByteCase>
{
};

// Rounding comes before the range check. "255.5" becomes 256 and is refused, "254.5" becomes 254
// and fits, and "-0.5" becomes zero and is accepted although the number itself is below the range.
TEST_P(ToWholeByteTest, RoundsHalfToEvenWithinTheRange)
{
    EXPECT_EQ(toWholeByte(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
        Cases, ToWholeByteTest,
        ::testing::Values(WholeByteCase { "Zero", "0", 0 }, WholeByteCase { "Seven", "7", 7 },
                          WholeByteCase { "Top", "255", 255 },
                          WholeByteCase { "HalfDownToEven", "0.5", 0 },
                          WholeByteCase { "HalfUpToEven", "1.5", 2 },
                          WholeByteCase { "HalfBelowTop", "254.5", 254 },
                          WholeByteCase { "HalfAboveTopRoundsOut", "255.5", std::nullopt },
                          WholeByteCase { "NegativeHalfRoundsToZero", "-0.5", 0 },
                          WholeByteCase { "Negative", "-1", std::nullopt },
                          WholeByteCase { "TooLarge", "256", std::nullopt },
                          WholeByteCase { "NotANumber", "on", std::nullopt },
                          WholeByteCase { "Empty", "", std::nullopt }),
        [](const auto &info) { return std::string(info.param.name); });

TEST(RoundHalfEvenTest, TakesTheEvenNeighbourOfAHalf)
{
    // The halves are exact in a double, so they are true ties: 1.5 and 2.5 both give 2. Values
    // such as 2.4 and 2.6 are no ties and go to the nearer whole number.
    const struct
    {
        double value;
        double expected;
    } cases[] = { { 0.5, 0.0 },   { 1.5, 2.0 }, { 2.5, 2.0 }, { -0.5, -0.0 }, { -1.5, -2.0 },
                  { -2.5, -2.0 }, { 2.4, 2.0 }, { 2.6, 3.0 }, { -2.6, -3.0 }, { 7.0, 7.0 } };
    // Negative zero compares equal to zero, so the sign of the result for -0.5 is not checked
    // here.
    for (const auto &c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
}

struct PixelCase
{
    const char *name;
    float twips;
    float twipsPerPixel;
    // Empty where no pixel can be given: a factor that is zero, negative or not a number, twips
    // that are not finite, or a pixel outside 32 bits.
    std::optional<std::int32_t> expected;
};

class PixelPositionTest : public ::testing::TestWithParam<PixelCase>
{
};

TEST_P(PixelPositionTest, DividesByTheExactFactorAndRoundsToThePixel)
{
    EXPECT_EQ(pixelPosition(GetParam().twips, GetParam().twipsPerPixel), GetParam().expected);
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The quotient is rounded, not cut off: -100 / 15 is about -6.67 and gives -7. 22.5 / 15 is
// exactly 1.5 and gives 2. The float nearest 0.4 is slightly larger than 0.4, so 600 divided by it
// falls just short of 1500 and rounding brings it back. 3e11 / 15 is 2e10, beyond the largest
// 32-bit value of 2147483647, and must be refused before any conversion to an integer.
INSTANTIATE_TEST_SUITE_P(
        Cases, PixelPositionTest,
        ::testing::Values(PixelCase { "Usual", 600.0F, 15.0F, 40 },
                          PixelCase { "Negative", -90.0F, 15.0F, -6 },
                          PixelCase { "NegativeRoundsToTheNearestPixel", -100.0F, 15.0F, -7 },
                          PixelCase { "FractionalFactor", 750.0F, 7.5F, 100 },
                          PixelCase { "TwelveTwips", 1200.0F, 12.0F, 100 },
                          PixelCase { "HalfAPixelRoundsToEven", 22.5F, 15.0F, 2 },
                          PixelCase { "NegativeHalfRoundsToEven", -22.5F, 15.0F, -2 },
                          PixelCase { "TwelveAndAHalf", 125.0F, 12.5F, 10 },
                          PixelCase { "BeyondAWideScreen", 60000.0F, 15.0F, 4000 },
                          PixelCase { "SmallFactor", 600.0F, 0.4F, 1500 },
                          PixelCase { "ZeroFactor", 600.0F, 0.0F, std::nullopt },
                          PixelCase { "NegativeFactor", 600.0F, -15.0F, std::nullopt },
                          PixelCase { "PixelBeyond32Bits", 3e11F, 15.0F, std::nullopt },
                          PixelCase { "InfiniteTwips", kInfinity, 15.0F, std::nullopt },
                          PixelCase { "NotANumber", std::nanf(""), 15.0F, std::nullopt },
                          PixelCase { "FactorNotANumber", 600.0F, std::nanf(""), std::nullopt }),
        [](const auto &info) { return std::string(info.param.name); });

// The last product, 4.5e39, is too large for a float and comes back empty instead of as infinity.
TEST(EdgeTwipsTest, MultipliesByTheFactor)
{
    EXPECT_EQ(edgeTwips(40.0F, 15.0F), 600.0F);
    EXPECT_EQ(edgeTwips(-1.0F, 7.5F), -7.5F);
    EXPECT_EQ(edgeTwips(3e38F, 15.0F), std::nullopt);
}

TEST(WindowEdgeTest, ComesBackAtTheSamePixelOverManyStarts)
{
    // Twips per pixel is 1440 over the logical dots per inch: Qt's scaling off and a font DPI
    // of 192 gives 7.5, 110 a factor that no float holds exactly.
    const float dotsPerInch[] = { 96, 72, 110, 120, 144, 168, 192, 240, 288, 384 };
    const std::int32_t pixels[] = { 0, 1, 7, 93, 100, 101, 941, 1279, 1919, 3839, 7679, -1, -8 };
    for (const float dpi : dotsPerInch) {
        // 96 dots per inch gives exactly 15, while 110 gives about 13.09, which is already rounded
        // when stored. Both directions must use this same value for the error to cancel.
        const float factor = 1440.0F / dpi;
        for (const std::int32_t stored : pixels) {
            // Carries the result of one start into the next, so an error of a single pixel would
            // stay or grow over the five rounds.
            std::int32_t pixel = stored;
            for (int start = 0; start < 5; ++start) {
                // The pixels listed are far below 2^24, so the cast to float is exact and
                // inexactness can come only from the factor and the product.
                const std::optional<float> twips = edgeTwips(static_cast<float>(pixel), factor);
                // Ends the test here if the optional is empty, since the next step dereferences
                // it.
                ASSERT_TRUE(twips);
                // The product may land a little under or over the true value. Rounding to the
                // nearest pixel absorbs that, where cutting off could turn 93 into 92.
                const std::optional<std::int32_t> saved = pixelPosition(*twips, factor);
                ASSERT_TRUE(saved);
                pixel = *saved;
            }
            EXPECT_EQ(pixel, stored) << dpi << " dpi";
        }
    }
}

} // namespace
} // namespace tintwell::persist
