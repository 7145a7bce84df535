/*
 * Checks the table of style sheet colour names and the lookups in both directions. colorNamed
 * finds the colour of a name in any case, and nearestColorName gives the closest name to a colour
 * and tells whether it is an exact match. Some colours have two names, so the order of the table
 * that namedColors returns matters: the first name alphabetically is the one expected.
 */
#include "core/colornames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tintwell::core {
namespace {

TEST(NamedColors, AreTheStyleSheetNamesInAlphabeticalOrder)
{
    const auto names = namedColors();
    // Counts both spellings of gray and pairs such as aqua and cyan as separate names.
    EXPECT_EQ(names.size(), 148U);
    EXPECT_TRUE(std::ranges::is_sorted(names, {}, &NamedColor::name));
    // In a sorted table equal names stand side by side, so comparing neighbours is enough to show
    // that no name occurs twice.
    EXPECT_EQ(std::ranges::adjacent_find(names, {}, &NamedColor::name), names.end());
    for (const NamedColor &named : names) {
        EXPECT_TRUE(std::ranges::all_of(named.name, [](char c) { return c >= 'a' && c <= 'z'; }))
                << named.name;
    }
    EXPECT_FALSE(colorNamed("transparent").has_value());
}

// Every name with "gray" has its "grey" twin, of the same colour, and the other way round.
TEST(NamedColors, SpellGrayBothWays)
{
    int grays = 0;
    for (const NamedColor &named : namedColors()) {
        std::string twin(named.name);
        for (const auto &[from, to] :
             { std::pair { "gray", "grey" }, std::pair { "grey", "gray" } }) {
            if (const auto at = twin.find(from); at != std::string::npos) {
                twin.replace(at, 4, to);
                ++grays;
                EXPECT_EQ(colorNamed(twin), named.colour) << named.name;
                // Without this, the second pair would find the spelling just put in, turn it back
                // and count the name twice.
                break;
            }
        }
    }
    // Seven names in each spelling. The count also keeps the test from passing when the loop finds
    // none.
    EXPECT_EQ(grays, 14);
}

struct NameCase
{
    const char *text;
    std::optional<Rgb> expected;
};

class ColorNamedTest : public testing::TestWithParam<NameCase>
{
};

TEST_P(ColorNamedTest, FindsTheNameInAnyCase)
{
    // The rows have no names of their own and gtest numbers them, so the text in the message tells
    // which one failed.
    EXPECT_EQ(colorNamed(GetParam().text), GetParam().expected) << GetParam().text;
}

// The lookup trims nothing and completes nothing, so "orange " and "orang" both find no colour.
INSTANTIATE_TEST_SUITE_P(Names, ColorNamedTest,
                         testing::Values(NameCase { "orange", Rgb { 255, 165, 0 } },
                                         NameCase { "ORANGE", Rgb { 255, 165, 0 } },
                                         NameCase { "rebeccapurple", Rgb { 102, 51, 153 } },
                                         NameCase { "DarkSlateGrey", Rgb { 47, 79, 79 } },
                                         NameCase { "lightgoldenrodyellow", Rgb { 250, 250, 210 } },
                                         NameCase { "yellowgreen", Rgb { 154, 205, 50 } },
                                         NameCase { "aliceblue", Rgb { 240, 248, 255 } },
                                         NameCase { "orange ", std::nullopt },
                                         NameCase { "orang", std::nullopt },
                                         NameCase { "", std::nullopt },
                                         // Only ASCII letters fold: a Kelvin sign is no K.
                                         NameCase { "\xE2\x84\xAAhaki", std::nullopt }));

struct NearestCase
{
    const char *name;
    Rgb colour;
    const char *expected;
    bool exact;
};

class NearestColorNameTest : public testing::TestWithParam<NearestCase>
{
};

TEST_P(NearestColorNameTest, NamesTheNearestColour)
{
    const NearestColorName nearest = nearestColorName(GetParam().colour);
    EXPECT_EQ(nearest.name, GetParam().expected);
    EXPECT_EQ(nearest.exact, GetParam().exact);
}

// 255, 128, 0 is 12 steps of green from darkorange (255, 140, 0) but 37 from orange (255, 165, 0).
// The alphabetical rule holds for inexact matches too: 129, 128, 128 is equally far from gray and
// grey.
INSTANTIATE_TEST_SUITE_P(
        Colours, NearestColorNameTest,
        testing::Values(NearestCase { "exact", { 250, 128, 114 }, "salmon", true },
                        NearestCase { "oneOffRed", { 254, 0, 0 }, "red", false },
                        NearestCase { "nearlyBlack", { 1, 1, 1 }, "black", false },
                        NearestCase { "orangeBetweenNames", { 255, 128, 0 }, "darkorange", false },
                        // Two names of one colour: the first alphabetically.
                        NearestCase { "aquaBeforeCyan", { 0, 255, 255 }, "aqua", true },
                        NearestCase { "fuchsiaBeforeMagenta", { 255, 0, 255 }, "fuchsia", true },
                        NearestCase { "grayBeforeGrey", { 128, 128, 128 }, "gray", true },
                        NearestCase { "nearGrayToo", { 129, 128, 128 }, "gray", false }),
        [](const auto &info) { return std::string(info.param.name); });

TEST(NearestColorName, EveryNamedColourIsExactUnderItsFirstName)
{
    for (const NamedColor &named : namedColors()) {
        // Searching from the front gives the first name in table order, so for cyan the expected
        // answer is aqua. The search cannot come back empty, since the colour is taken from the
        // same table.
        const auto first = std::ranges::find(namedColors(), named.colour, &NamedColor::colour);
        const NearestColorName nearest = nearestColorName(named.colour);
        EXPECT_EQ(nearest.name, first->name) << named.name;
        EXPECT_TRUE(nearest.exact) << named.name;
    }
}

} // namespace
} // namespace tintwell::core
