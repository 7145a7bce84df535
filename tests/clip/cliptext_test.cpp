/*
 * Checks how a colour becomes clip text: the scale word picks the base, the three fields of that
 * base are set between the format's four texts, and the result goes to a clipboard.
 * composeClipText joins fields as they stand, even empty ones, while shownClipText starts from a
 * colour and pads hexadecimal channels to two digits. copyClipText runs against a clipboard that
 * logs its calls, so the tests fix the order of clearing and putting as well as the text. Both
 * shownClipText and copyClipText turn a Windows degree sign in the format into UTF-8.
 */
#include "clip/clipboard.h"
#include "clip/cliptext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tintwell::clip {
namespace {

// The fields of the colour (255, 128, 0) in normal form.
constexpr ChannelTexts orangeDecimal { "255", "128", "0" };
// Each channel reads differently here than in decimal, so a text built from the wrong base is
// noticed at once.
constexpr ChannelTexts orangeHex { "FF", "80", "00" };

// Without a format the four texts are empty strings, so settings("hex") runs the three channels
// together.
ClipSettings settings(std::string scale, std::array<std::string, 4> format = {})
{
    return ClipSettings { std::move(scale), std::move(format) };
}

struct BaseCase
{
    const char *name;
    // A view with its own length, so that the row with an embedded NUL keeps all four bytes; a
    // plain C string would end after dec. It refers to string literals, which last as long as the
    // program.
    std::string_view scale;
    ClipBase expected;
};

class ClipBaseTest : public testing::TestWithParam<BaseCase>
{
};

// There is no error result: whatever is not exactly the three letters, in any case, falls back to
// hexadecimal.
TEST_P(ClipBaseTest, OnlyDecInAnyCaseMeansDecimal)
{
    EXPECT_EQ(clipBase(GetParam().scale), GetParam().expected);
}

// Blanks and length count, so " dec" and "decimal" are both hexadecimal. Clearing the top bit of
// C4, C5, C3 leaves 44, 45, 43, the letters DEC, so a comparison that folds case by masking bits
// would wrongly take that row for decimal.
INSTANTIATE_TEST_SUITE_P(
        Scales, ClipBaseTest,
        testing::Values(BaseCase { "lower", "dec", ClipBase::Decimal },
                        BaseCase { "upper", "DEC", ClipBase::Decimal },
                        BaseCase { "capitalised", "Dec", ClipBase::Decimal },
                        BaseCase { "mixed", "dEc", ClipBase::Decimal },
                        BaseCase { "hex", "hex", ClipBase::Hexadecimal },
                        BaseCase { "empty", "", ClipBase::Hexadecimal },
                        BaseCase { "leadingSpace", " dec", ClipBase::Hexadecimal },
                        BaseCase { "trailingSpace", "dec ", ClipBase::Hexadecimal },
                        BaseCase { "prefixOnly", "de", ClipBase::Hexadecimal },
                        BaseCase { "longer", "decimal", ClipBase::Hexadecimal },
                        BaseCase { "otherWord", "binary", ClipBase::Hexadecimal },
                        // A byte whose low bits match but which is no letter must not count as one.
                        BaseCase { "highBytes", "\xC4\xC5\xC3", ClipBase::Hexadecimal },
                        BaseCase { "embeddedNul", std::string_view("dec\0", 4),
                                   ClipBase::Hexadecimal }),
        [](const auto &info) { return info.param.name; });

struct ComposeCase
{
    const char *name;
    std::string scale;
    std::array<std::string, 4> format;
    // Rows give the fields of both bases, so that a row can make them disagree and show which ones
    // were used.
    ChannelTexts decimal;
    ChannelTexts hexadecimal;
    std::string expected;
};

class ComposeTest : public testing::TestWithParam<ComposeCase>
{
};

TEST_P(ComposeTest, WrapsTheChosenFieldsInTheFourTexts)
{
    const ComposeCase &c = GetParam();
    // No hexadecimal case is passed, and the default leaves the letters of the fields alone: a
    // field holding f stays f.
    EXPECT_EQ(composeClipText(settings(c.scale, c.format), c.decimal, c.hexadecimal), c.expected);
}

// Texts and fields alternate: "<", 255, "|", 128, "/", 0, ">" gives <255|128/0>. Fields are not
// padded or filled in, so FF, an empty field and 00 after a # give #FF00. The UTF-8 literals are
// split after their last escape because a hexadecimal escape takes in all the hexadecimal digits
// that follow it; the FF of the channel would otherwise become part of the escape.
INSTANTIATE_TEST_SUITE_P(
        Formats, ComposeTest,
        testing::Values(
                ComposeCase { "bareHex", "hex", {}, orangeDecimal, orangeHex, "FF8000" },
                ComposeCase { "webColour",
                              "hex",
                              { "#", "", "", "" },
                              orangeDecimal,
                              orangeHex,
                              "#FF8000" },
                ComposeCase { "commaTriple",
                              "dec",
                              { "", ", ", ", ", "" },
                              orangeDecimal,
                              orangeHex,
                              "255, 128, 0" },
                ComposeCase {
                        "decimalRunsTogether", "DEC", {}, orangeDecimal, orangeHex, "2551280" },
                ComposeCase { "unknownBaseIsHex",
                              "",
                              { "(", "", "", ")" },
                              orangeDecimal,
                              orangeHex,
                              "(FF8000)" },
                ComposeCase { "everyPieceInPlace",
                              "Dec",
                              { "<", "|", "/", ">" },
                              orangeDecimal,
                              orangeHex,
                              "<255|128/0>" },
                ComposeCase { "spacesKept",
                              "hex",
                              { "  rgb( ", " ,", ", ", " )  " },
                              orangeDecimal,
                              orangeHex,
                              "  rgb( FF ,80, 00 )  " },
                ComposeCase { "punctuationKept",
                              "dec",
                              { "\"'\\", "%;", "\t", "\r\n" },
                              orangeDecimal,
                              orangeHex,
                              "\"'\\255%;128\t0\r\n" },
                ComposeCase { "utf8Kept",
                              "hex",
                              { "\xC2\xAB", "\xE2\x80\xA2", "\xE2\x80\xA2", "\xC2\xBB" },
                              orangeDecimal,
                              orangeHex,
                              "\xC2\xAB"
                              "FF\xE2\x80\xA2"
                              "80\xE2\x80\xA2"
                              "00\xC2\xBB" },
                // A hexadecimal field the user has just emptied, or left with one digit.
                ComposeCase { "emptyHexField",
                              "hex",
                              { "#", "", "", "" },
                              orangeDecimal,
                              { "FF", "", "00" },
                              "#FF00" },
                ComposeCase {
                        "fieldsAsTheyStand", "hex", {}, orangeDecimal, { "f", "8", "00" }, "f800" },
                // The other base's fields play no part, even when they disagree.
                ComposeCase { "decimalIgnoresHexFields",
                              "dec",
                              { "", ",", ",", "" },
                              { "1", "2", "3" },
                              { "", "", "" },
                              "1,2,3" },
                ComposeCase { "everythingEmpty", "hex", {}, orangeDecimal, { "", "", "" }, "" }),
        [](const auto &info) { return info.param.name; });

/// Records the calls in the order they come, so that a test sees a clear after a put.
class RecordingClipboard : public Clipboard
{
public:
    void clear() override { calls.emplace_back("clear"); }
    // The prefix makes the putting of an empty text visible as "put:", distinct from no call at
    // all. The text is copied, since a view may refer to a string that is gone once the call
    // returns.
    void putText(std::string_view text) override { calls.push_back("put:" + std::string(text)); }

    // Nothing resets the log, so two copies through one clipboard leave four entries.
    std::vector<std::string> calls;
};

TEST(CopyClipText, ClearsBeforePuttingTheText)
{
    RecordingClipboard clipboard;
    copyClipText(clipboard, settings("hex", { "#", "", "", "" }), orangeDecimal, orangeHex);
    // The whole log is compared, so an additional or missing call fails the test just as a wrong
    // order does.
    EXPECT_EQ(clipboard.calls, (std::vector<std::string> { "clear", "put:#FF8000" }));
}

TEST(CopyClipText, AnEmptyTextIsStillPut)
{
    RecordingClipboard clipboard;
    // Empty fields in a format without texts compose to an empty text. The clipboard must still be
    // cleared and given that text, rather than keep what was copied before.
    copyClipText(clipboard, settings("hex"), orangeDecimal, { "", "", "" });
    EXPECT_EQ(clipboard.calls, (std::vector<std::string> { "clear", "put:" }));
}

TEST(CopyClipText, RepeatedCopiesGiveTheSameText)
{
    RecordingClipboard clipboard;
    const ClipSettings format = settings("dec", { "", ", ", ", ", "" });
    copyClipText(clipboard, format, orangeDecimal, orangeHex);
    // The second copy has to clear again and give the same text, so nothing kept from the first
    // call may alter the result.
    copyClipText(clipboard, format, orangeDecimal, orangeHex);
    EXPECT_EQ(
            clipboard.calls,
            (std::vector<std::string> { "clear", "put:255, 128, 0", "clear", "put:255, 128, 0" }));
}

struct ShownCase
{
    const char *name;
    // Built with the settings helper, so a row that gives only the scale has four empty texts.
    ClipSettings settings;
    core::Rgb colour;
    std::string expected;
};

class ShownClipTextTest : public testing::TestWithParam<ShownCase>
{
};

TEST_P(ShownClipTextTest, IsUtf8AsTheUserSeesIt)
{
    // No case is given, so hexadecimal digits come out in capitals: 1, 10, 171 is written 010AAB.
    // Decimal channels get no padding, and 0, 1, 255 keep one, one and three digits.
    EXPECT_EQ(shownClipText(GetParam().settings, GetParam().colour), GetParam().expected);
}

// "\xB0" is a degree sign in a clip format file written on Windows; "\xC2\xB0" is the same
// sign in UTF-8 and stays as it is.
INSTANTIATE_TEST_SUITE_P(
        Formats, ShownClipTextTest,
        testing::Values(ShownCase { "plainHex", settings("hex"), { 255, 128, 0 }, "FF8000" },
                        ShownCase { "hexPadsEachChannel",
                                    settings("hex", { "#", "", "", "" }),
                                    { 1, 10, 171 },
                                    "#010AAB" },
                        ShownCase { "decimal",
                                    settings("dec", { "rgb(", ", ", ", ", ")" }),
                                    { 255, 128, 0 },
                                    "rgb(255, 128, 0)" },
                        ShownCase { "windowsDegreeSeparators",
                                    settings("dec", { "", "\xB0 ", "\xB0 ", "\xB0" }),
                                    { 0, 1, 255 },
                                    "0\xC2\xB0 1\xC2\xB0 255\xC2\xB0" },
                        ShownCase { "utf8StaysAsItIs",
                                    settings("dec", { "", "\xC2\xB0", "\xC2\xB0", "" }),
                                    { 0, 0, 0 },
                                    "0\xC2\xB0"
                                    "0\xC2\xB0"
                                    "0" }),
        [](const auto &info) { return info.param.name; });

// Lower case reaches the channels' digits, never the format's own text or the decimal fields.
TEST(ClipHexCase, LowersOnlyTheHexadecimalChannels)
{
    // The format's own texts are hexadecimal letters too, so lowering the finished text instead of
    // the channels would show: it would give #affb8ac0cd in place of #AffB8aC0cD.
    const ClipSettings hexFormat = settings("hex", { "#A", "B", "C", "D" });
    EXPECT_EQ(composeClipText(hexFormat, orangeDecimal, { "FF", "8A", "0C" }, core::HexCase::Lower),
              "#AffB8aC0cD");
    EXPECT_EQ(composeClipText(hexFormat, orangeDecimal, { "FF", "8A", "0C" }), "#AFFB8AC0CD");
    // 171, 205, 239 is AB, CD, EF, where each digit is a letter that the case can change. The
    // expected literal is split because the letters would otherwise join the escape before them.
    EXPECT_EQ(shownClipText(settings("hex", { "\xB0", "", "", "" }), { 171, 205, 239 },
                            core::HexCase::Lower),
              "\xC2\xB0"
              "abcdef");
    // The same colour and the same request for lower case leave a decimal text as it is.
    EXPECT_EQ(shownClipText(settings("dec", { "", " ", " ", "" }), { 171, 205, 239 },
                            core::HexCase::Lower),
              "171 205 239");
    RecordingClipboard clipboard;
    // copyClipText must hand the case on to the composing step; if it dropped it, the FF here
    // would stay in capitals.
    copyClipText(clipboard, hexFormat, orangeDecimal, orangeHex, core::HexCase::Lower);
    EXPECT_EQ(clipboard.calls, (std::vector<std::string> { "clear", "put:#AffB80C00D" }));
}

TEST(CopyClipText, PutsTheTextAsTheUserSeesIt)
{
    RecordingClipboard clipboard;
    // The fields are passed as texts here, not as a colour, so the change of the byte B0 into C2
    // B0 has to happen on this path as well.
    copyClipText(clipboard, settings("hex", { "\xB0", "", "", "" }), orangeDecimal, orangeHex);
    EXPECT_EQ(clipboard.calls,
              (std::vector<std::string> { "clear",
                                          "put:\xC2\xB0"
                                          "FF8000" }));
}

} // namespace
} // namespace tintwell::clip
