/*
 * Checks how the text of a number field becomes a number and is written back. ReadNumber takes the
 * number at the start of a text, or 0 where there is none, and truncatedText writes a number as
 * whole digits cut toward zero. ClampText applies both ideas to a text box and then the bounds,
 * assigning a text only where it changes. Its tests record what the change handler sees, so they
 * fix the number and order of assignments as well as the final text.
 */
#include "core/channeltext.h"
#include "core/textbox.h"
#include "testsupport/commalocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tintwell::core {
namespace {

struct NumberCase
{
    const char *name;
    std::string text;
    double expected;
};

class ReadNumberTest : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(ReadNumberTest, ReadsTheLeadingNumber)
{
    const NumberCase &row = GetParam();
    const double value = ReadNumber(row.text);
    // EXPECT_DOUBLE_EQ tolerates a few units in the last place, and the largest double is one such
    // unit from infinity. Only the exact comparison tells the two apart.
    if (std::isinf(row.expected)) {
        EXPECT_EQ(value, row.expected);
    } else {
        EXPECT_DOUBLE_EQ(value, row.expected);
    }
}

constexpr double inf = std::numeric_limits<double>::infinity();

// Spaces, tabs and line feeds are skipped even inside the number, so "4 2" is 42 and "1 e + 3" is
// 1000, but a carriage return ends it. An exponent without digits is dropped and the mantissa
// kept: "1e+" is 1. A second sign leaves no number, so "+-3" is 0.
INSTANTIATE_TEST_SUITE_P(
        Grammar, ReadNumberTest,
        ::testing::Values(
                NumberCase { "decimal", "12.7", 12.7 }, NumberCase { "negative", "-3", -3 },
                NumberCase { "letters", "abc", 0 }, NumberCase { "empty", "", 0 },
                NumberCase { "exponent", "1e3", 1000 }, NumberCase { "upperExponent", "2E2", 200 },
                NumberCase { "negativeExponent", "5e-1", 0.5 },
                NumberCase { "trailingLetters", "12abc", 12 },
                NumberCase { "innerSpace", "4 2", 42 },
                NumberCase { "tabsAndLineFeeds", "\t-\n5 .\t5", -5.5 },
                NumberCase { "blanksInExponent", "1 e + 3", 1000 },
                NumberCase { "carriageReturnIsNoBlank", "\r5", 0 },
                NumberCase { "commaEnds", "1,5", 1 }, NumberCase { "plus", "+7", 7 },
                NumberCase { "leadingPoint", ".9", 0.9 }, NumberCase { "loneMinus", "-", 0 },
                NumberCase { "lonePoint", ".", 0 }, NumberCase { "bareExponent", "1e", 1 },
                NumberCase { "exponentSignOnly", "1e+", 1 },
                NumberCase { "exponentWithoutMantissa", "e5", 0 },
                NumberCase { "pointThenExponent", "1.e2", 100 },
                NumberCase { "secondPoint", "1.5.3", 1.5 }, NumberCase { "doubleSign", "+-3", 0 },
                NumberCase { "leadingZeros", "007", 7 }));

// Named, not made in place: "1" + std::string(500, '0') warns falsely with GCC 12 at -O2.
const std::string kZeros500(500, '0');
const std::string kZeros400(400, '0');

INSTANTIATE_TEST_SUITE_P(
        BeyondTheGrammar, ReadNumberTest,
        ::testing::Values(NumberCase { "overflow", "1e400", inf },
                          NumberCase { "negativeOverflow", "-1e400", -inf },
                          NumberCase { "underflow", "1e-400", 0 },
                          NumberCase { "hugeExponent", "1e99999999999999999999999", inf },
                          NumberCase { "hugeNegativeExponent", "7e-99999999999999999999999", 0 },
                          NumberCase { "zeroWithHugeExponent", "0e99999999999999999999", 0 },
                          NumberCase { "manyDigitsSmallExponent", "1" + kZeros500 + "e-499", 10 },
                          NumberCase { "manyZerosThenTiny", "0." + kZeros400 + "1e400", 0.1 },
                          NumberCase { "basicHexPrefix", "&H10", 0 },
                          NumberCase { "cHexPrefix", "0x1F", 0 },
                          NumberCase { "infinityWord", "inf", 0 },
                          NumberCase { "nanWord", "nan", 0 },
                          NumberCase { "dExponent", "1d3", 1 }));

TEST(ReadNumber, IgnoresTheLocaleDecimalSeparator)
{
    const test::CommaLocale locale;
    if (!locale.name())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // A conversion that follows the locale, as strtod does, would stop at the point here and give
    // 12.
    EXPECT_DOUBLE_EQ(ReadNumber("12.7"), 12.7) << locale.name();
    EXPECT_DOUBLE_EQ(ReadNumber("12,7"), 12) << locale.name();
}

struct TruncatedCase
{
    const char *name;
    double value;
    std::string expected;
};

class TruncatedTextTest : public ::testing::TestWithParam<TruncatedCase>
{
};

TEST_P(TruncatedTextTest, TruncatesTowardZero)
{
    EXPECT_EQ(truncatedText(GetParam().value), GetParam().expected);
}

// Cutting -0.5 toward zero gives negative zero in floating point, which must be written without
// its sign. 1e20 is larger than a 64-bit integer can hold, so truncating through such a type would
// not do.
INSTANTIATE_TEST_SUITE_P(
        Values, TruncatedTextTest,
        ::testing::Values(TruncatedCase { "down", 12.7, "12" },
                          TruncatedCase { "nearlyUp", 12.9, "12" },
                          TruncatedCase { "negative", -3.5, "-3" },
                          TruncatedCase { "negativeZero", -0.5, "0" },
                          TruncatedCase { "zero", 0, "0" }, TruncatedCase { "whole", 1000, "1000" },
                          TruncatedCase { "notANumber", std::nan(""), "0" },
                          TruncatedCase { "beyond64Bits", 1e20, "100000000000000000000" }));

TEST(TruncatedText, LargeNumbersReadBackAsThemselves)
{
    const double max = std::numeric_limits<double>::max();
    // Each value is already whole, so nothing is cut off and exact equality can be asked for.
    // 9.3e18 lies just above the largest signed 64-bit integer, about 9.22e18.
    for (const double value : { 1e300, -1e300, 9.3e18, max })
        EXPECT_EQ(ReadNumber(truncatedText(value)), value) << value;
    // An infinity has no digits; it is written as the largest double, still beyond any bound.
    EXPECT_EQ(ReadNumber(truncatedText(inf)), max);
    EXPECT_EQ(ReadNumber(truncatedText(-inf)), -max);
}

/// A field whose change handler only records, so ClampText's own assignments can be counted.
struct RecordingField
{
    // Declared before the field, so that it exists before the handler could first run and is
    // destroyed after the field.
    std::vector<std::string> changes;
    // The handler stores the text the field holds at that moment, so intermediate texts are kept
    // too. It captures this object's address; a copied or moved RecordingField would still have
    // its handler write to the first one.
    TextBox field { ControlId::Text1, "", { [this] { changes.push_back(field.Text()); }, {}, {} } };
};

struct ClampCase
{
    const char *name;
    const char *text;
    std::string expected;
    // The texts assigned by ClampText, in order; empty where the text was in normal form already.
    std::vector<std::string> changes;
};

class ClampTextTest : public ::testing::TestWithParam<ClampCase>
{
};

TEST_P(ClampTextTest, NormalisesWithinTheBounds)
{
    const ClampCase &row = GetParam();
    RecordingField recording;
    recording.field.edit(row.text, 0);
    // Drops whatever the edit itself recorded, leaving only ClampText's assignments to compare.
    recording.changes.clear();
    ClampText(recording.field, 0, 255);
    EXPECT_EQ(recording.field.Text(), row.expected);
    EXPECT_EQ(recording.changes, row.changes);
}

INSTANTIATE_TEST_SUITE_P(
        Bounds0To255, ClampTextTest,
        ::testing::Values(ClampCase { "alreadyNormal", "12", "12", {} },
                          ClampCase { "truncated", "12.7", "12", { "12" } },
                          ClampCase { "truncatedNotRounded", "12.9", "12", { "12" } },
                          ClampCase { "empty", "", "0", { "0" } },
                          ClampCase { "negativeToMin", "-3", "0", { "0" } },
                          ClampCase { "negativeFractionToMin", "-3.5", "0", { "-3", "0" } },
                          ClampCase { "aboveMax", "999", "255", { "255" } },
                          ClampCase { "truncatedThenMax", "999.5", "255", { "999", "255" } },
                          ClampCase { "equalToMax", "255", "255", {} },
                          ClampCase { "equalToMin", "0", "0", {} },
                          ClampCase { "exponent", "1e3", "255", { "1000", "255" } },
                          ClampCase {
                                  "overflow",
                                  "-1e400",
                                  "0",
                                  { truncatedText(-std::numeric_limits<double>::max()), "0" } }));

// The lower bound may be negative: -40 is raised to -32. 31.99 loses its fraction and stays at 31
// instead of rounding up to the bound.
TEST(ClampText, UsesTheBoundsItIsGiven)
{
    RecordingField recording;
    recording.field.edit("-40", 0);
    ClampText(recording.field, -32, 32);
    EXPECT_EQ(recording.field.Text(), "-32");
    recording.field.edit("31.99", 0);
    ClampText(recording.field, -32, 32);
    EXPECT_EQ(recording.field.Text(), "31");
}

} // namespace
} // namespace tintwell::core
