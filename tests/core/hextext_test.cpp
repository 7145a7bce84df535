/*
 * Pins the conversions between colour numbers and hexadecimal text in both directions, using
 * tables of inputs and expected results. The conversions of a single pair run as parameterised
 * suites, one test per row, while the channel and whole-colour conversions loop over local tables
 * inside one test. No state is shared, so the tests may run in any order.
 */
#include "core/hextext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tintwell::core {
namespace {

struct HexTextCase
{
    const char *name;
    const char *decimal;
    const char *pair;
};

class HexPairTextTest : public ::testing::TestWithParam<HexTextCase>
{
};

// Two digits is a minimum width, not a limit: "5" is padded to "05", but "4095" keeps all three
// digits as "FFF". A negative number keeps its minus sign in front of the padded magnitude, so
// "-5" gives "-05".
TEST_P(HexPairTextTest, WritesTwoUpperCaseDigits)
{
    EXPECT_EQ(HexPairText(GetParam().decimal), GetParam().pair);
}

INSTANTIATE_TEST_SUITE_P(Values, HexPairTextTest,
                         ::testing::Values(HexTextCase { "zero", "0", "00" },
                                           HexTextCase { "five", "5", "05" },
                                           HexTextCase { "twelve", "12", "0C" },
                                           HexTextCase { "sixteen", "16", "10" },
                                           HexTextCase { "letters", "171", "AB" },
                                           HexTextCase { "top", "255", "FF" },
                                           HexTextCase { "beyondAPair", "4095", "FFF" },
                                           HexTextCase { "negative", "-5", "-05" }));

struct HexValueCase
{
    const char *name;
    const char *pair;
    // Empty means the text was refused, which keeps a refusal distinct from the valid result 0 of
    // "00".
    std::optional<int> expected;
};

class HexPairValueTest : public ::testing::TestWithParam<HexValueCase>
{
};

// Either letter case is read, so "a0" gives 10 * 16 + 0 = 160. Signs and spaces must be refused
// even when the length is two; a parser in the style of strtol would accept "-1", "+1" and " 1".
TEST_P(HexPairValueTest, ReadsExactlyTwoDigits)
{
    EXPECT_EQ(HexPairValue(GetParam().pair), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, HexPairValueTest,
                         ::testing::Values(HexValueCase { "letters", "AB", 171 },
                                           HexValueCase { "leadingZero", "0F", 15 },
                                           HexValueCase { "top", "FF", 255 },
                                           HexValueCase { "zero", "00", 0 },
                                           HexValueCase { "lowerCase", "ab", 171 },
                                           HexValueCase { "notHex", "GZ", std::nullopt },
                                           HexValueCase { "lowNotHex", "0G", std::nullopt },
                                           HexValueCase { "sign", "-1", std::nullopt },
                                           HexValueCase { "space", " 1", std::nullopt },
                                           HexValueCase { "single", "A", std::nullopt },
                                           HexValueCase { "empty", "", std::nullopt },
                                           HexValueCase { "three", "ABC", std::nullopt },
                                           // as the settings file stores colour pairs
                                           HexValueCase { "lowerLetterFirst", "a0", 160 },
                                           HexValueCase { "highNotHex", "G0", std::nullopt },
                                           HexValueCase { "trailingSpace", "0 ", std::nullopt },
                                           HexValueCase { "plusSign", "+1", std::nullopt }));

// Unlike the decimal text conversion, a negative channel shows its 16-bit two's complement
// pattern, so -1 gives "FFFF". 256 gives "100" and is not cut to a pair.
TEST(HexChannelTextTest, GivesTwoUpperCaseDigits)
{
    const struct
    {
        std::int16_t channel;
        const char *expected;
    } cases[] = { { 0, "00" },   { 10, "0A" },   { 171, "AB" },
                  { 255, "FF" }, { 256, "100" }, { -1, "FFFF" } };
    for (const auto &c : cases)
        EXPECT_EQ(hexChannelText(c.channel), c.expected) << c.channel;
}

// Red sits in the lowest byte of the packed number, so 0x0A0B0C gives "0C", "0B", "0A".
TEST(PickDigitsTest, GivesThePairsOfRedGreenAndBlue)
{
    using Pairs = std::array<std::string, 3>;
    const struct
    {
        std::uint32_t packed;
        Pairs expected;
    } cases[] = {
        { 0x000000, { "00", "00", "00" } },
        { 0x0000FF, { "FF", "00", "00" } },
        { 0x00FF00, { "00", "FF", "00" } },
        { 0xFF0000, { "00", "00", "FF" } },
        { 0x0A0B0C, { "0C", "0B", "0A" } },
        { 0xABCDEF, { "EF", "CD", "AB" } },
        // Digits above the sixth play no part.
        { 0x12345678, { "78", "56", "34" } },
    };
    // The hex manipulator makes a failure print the packed number in the same base as the table.
    for (const auto &c : cases)
        EXPECT_EQ(PickDigits(c.packed), c.expected) << std::hex << c.packed;
}

// Red is written first here, the reverse of the packed number's digit order: 255, 128, 0 gives
// "#FF8000". Small channels must be padded, as 10 to "0A", to keep six digits.
TEST(HexColorTextTest, WritesAHashAndSixUpperCaseDigits)
{
    const struct
    {
        Rgb colour;
        const char *expected;
    } cases[] = {
        { { 0, 0, 0 }, "#000000" },
        { { 255, 128, 0 }, "#FF8000" },
        { { 10, 171, 255 }, "#0AABFF" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(hexColorText(c.colour), c.expected);
}

} // namespace
} // namespace tintwell::core
