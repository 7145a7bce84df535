/*
 * Checks that a text written in a clip format is read back as its colour, and that a text which
 * does not fit the format, or fits it ambiguously, gives no colour. A table of formats and texts
 * goes through parseClipText, a round trip feeds it what shownClipText writes, and the last test
 * covers pastedColor, which accepts style sheet colours as well. The format constants are shared
 * between these tests, so changing one affects several of them.
 */
#include "clip/clipparse.h"
#include "clip/cliptext.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tintwell::clip {
namespace {

// The three channels differ, so a reader that swapped two of them would fail.
constexpr core::Rgb orange { 255, 128, 0 };
constexpr std::optional<core::Rgb> refused = std::nullopt;

// The four texts stand before the first channel, between the first two, between the last two, and
// after the third: with these, 255, 128, 0 is #FF8000.
const ClipSettings webHex { "hex", { "#", "", "", "" } };
const ClipSettings commaDecimal { "dec", { "", ", ", ", ", "" } };
// With nothing between decimal channels, their ends cannot be told: 2551280 fits both 255, 128, 0
// and 255, 12, 80.
const ClipSettings bareDecimal { "dec", { "", "", "", "" } };
const ClipSettings halfBareDecimal { "dec", { "", "", ", ", "" } };
// The separator is itself a digit. 10001 can only be 1, 0, 1, but 1000100 can be 1, 0, 100 or 100,
// 1, 0, among others.
const ClipSettings zeroSeparated { "dec", { "", "0", "0", "" } };
const ClipSettings cssDecimal { "dec", { "rgb(", ", ", ", ", ")" } };
// Degree signs written on Windows in its code page: the clipboard got them as UTF-8.
const ClipSettings windowsDegrees { "dec", { "", "\xB0 ", "\xB0 ", "\xB0" } };
const ClipSettings dashedHex { "HEX", { "", "-", "-", "" } };
const ClipSettings paddedHex { "hex", { "  (", " ", " ", ")\t" } };

struct ClipParseCase
{
    // Also names the generated test, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char *name;
    ClipSettings settings;
    std::string text;
    std::optional<core::Rgb> expected;
};

class ParseClipTextTest : public testing::TestWithParam<ClipParseCase>
{
};

TEST_P(ParseClipTextTest, ReadsTheTextTheFormatGives)
{
    // Comparing two optionals covers both outcomes: the same colour, or no colour on either side.
    EXPECT_EQ(parseClipText(GetParam().settings, GetParam().text), GetParam().expected)
            << GetParam().text;
}

// A decimal channel is limited by its digits as well as its value: 007 is 7, but 0255 is refused
// although it amounts to 255. Hexadecimal digits are read in either case, while the format's own
// texts must match exactly, so RGB( does not match rgb(.
INSTANTIATE_TEST_SUITE_P(
        Formats, ParseClipTextTest,
        testing::Values(
                ClipParseCase { "webHex", webHex, "#FF8000", orange },
                ClipParseCase { "lowerCaseHex", webHex, "#ff8000", orange },
                ClipParseCase { "pastedLineEnd", webHex, " #FF8000\r\n", orange },
                ClipParseCase { "hexNeedsTwoDigitsEach", webHex, "#F8000", refused },
                ClipParseCase { "prefixMissing", webHex, "FF8000", refused },
                ClipParseCase { "commaDecimal", commaDecimal, "255, 128, 0", orange },
                ClipParseCase { "leadingZeros", commaDecimal, "007, 08, 9", core::Rgb { 7, 8, 9 } },
                ClipParseCase { "separatorsMustMatch", commaDecimal, "255,128,0", refused },
                ClipParseCase { "channelAbove255", commaDecimal, "256, 128, 0", refused },
                ClipParseCase { "fourDigits", commaDecimal, "0255, 128, 0", refused },
                ClipParseCase { "negative", commaDecimal, "-1, 128, 0", refused },
                ClipParseCase { "missingChannel", commaDecimal, "255, 128, ", refused },
                ClipParseCase { "trailingGarbage", commaDecimal, "255, 128, 0x", refused },
                ClipParseCase { "empty", commaDecimal, "", refused },
                ClipParseCase { "prefixAndSuffix", cssDecimal, "rgb(255, 128, 0)", orange },
                ClipParseCase { "literalsCompareExactly", cssDecimal, "RGB(255, 128, 0)", refused },
                ClipParseCase { "windowsBytesAsShown", windowsDegrees,
                                "0\xC2\xB0 1\xC2\xB0 255\xC2\xB0", core::Rgb { 0, 1, 255 } },
                ClipParseCase { "dashedHex", dashedHex, "ff-80-0A", core::Rgb { 255, 128, 10 } },
                // Spaces and tabs at the ends of the format and of the text are not compared.
                ClipParseCase { "formatPaddedAtItsEnds", paddedHex, "(FF 80 00)", orange },
                ClipParseCase { "textPaddedAtItsEnds", paddedHex, "\n  (FF 80 00)\t\n", orange },
                ClipParseCase { "innerSpacesCount", paddedHex, "(FF  80 00)", refused },
                // Decimal channels between empty separators split in several ways or mistake a
                // number for a colour.
                ClipParseCase { "twoSplits", bareDecimal, "2551280", refused },
                ClipParseCase { "oneSplitStillRefused", bareDecimal, "25525525", refused },
                ClipParseCase { "aLoneNumber", bareDecimal, "255", refused },
                ClipParseCase { "oneEmptySeparator", halfBareDecimal, "255128, 0", refused },
                // A separator of digits can leave two readings too.
                ClipParseCase { "digitSeparatorOneReading", zeroSeparated, "10001",
                                core::Rgb { 1, 0, 1 } },
                ClipParseCase { "digitSeparatorTwoReadings", zeroSeparated, "1000100", refused }),
        [](const auto &info) { return std::string(info.param.name); });

TEST(ParseClipText, ReadsBackWhatClipGivesInEveryFormat)
{
    // Formats belong here only if their texts have one reading; bareDecimal would write orange as
    // 2551280, which the parser refuses.
    const std::array<ClipSettings, 6> formats { webHex,         commaDecimal, cssDecimal,
                                                windowsDegrees, dashedHex,    paddedHex };
    // Values of one, two and three decimal digits, and both ends of the range. The 1 also needs
    // its padding zero in hexadecimal.
    const std::array<core::Rgb, 4> colours {
        { { 0, 0, 0 }, { 255, 128, 0 }, { 1, 10, 171 }, { 255, 255, 255 } }
    };
    for (const ClipSettings &format : formats) {
        for (const core::Rgb &colour : colours) {
            for (const core::HexCase hexCase : { core::HexCase::Upper, core::HexCase::Lower }) {
                // For windowsDegrees the written text holds UTF-8 degree signs while the format
                // still holds the single byte, so the parser has to match the two.
                const std::string text = shownClipText(format, colour, hexCase);
                EXPECT_EQ(parseClipText(format, text), colour) << text;
            }
        }
    }
}

TEST(PastedColor, TakesTheClipFormatFirstThenAStyleSheetColour)
{
    // The word orange is the style sheet's 255, 165, 0, not the constant above. As hexadecimal
    // pairs, 100200 is 10, 02, 00, which gives 16, 2, 0.
    const struct
    {
        const char *name;
        const ClipSettings &settings;
        std::string text;
        std::optional<core::Rgb> expected;
    } cases[] = {
        { "clipFormat", commaDecimal, "255, 128, 0", orange },
        { "styleSheetColour", commaDecimal, "rgb(255 128 0)", orange },
        { "name", commaDecimal, "orange", core::Rgb { 255, 165, 0 } },
        { "hexBesideADecimalFormat", commaDecimal, "#FF8000", orange },
        // Six digits that a decimal format without separators cannot read are hex.
        { "bareDecimalDigitsAreHex", bareDecimal, "100200", core::Rgb { 16, 2, 0 } },
        { "clipTextNoStyleSheetReads", commaDecimal, "1, 2, 3", core::Rgb { 1, 2, 3 } },
        { "neither", commaDecimal, "hello", refused },
    };
    for (const auto &c : cases)
        EXPECT_EQ(pastedColor(c.settings, c.text), c.expected) << c.name;
}

} // namespace
} // namespace tintwell::clip
