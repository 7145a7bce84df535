/*
 * Pins down what parseArguments makes of a command line, and the wording of the help and of usage
 * errors. The command lines are rows of one table that a single parameterised test goes through,
 * so a new case needs a row and no new code. The help is searched for pieces, while a usage error
 * is compared as a whole.
 */
#include "app/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tintwell::app {
namespace {

// One command line, without the program's name in front, and what the parse must give for it. Rows
// fill the fields by position, so a new field belongs at the end with a default value, or the
// existing rows have to change.
struct ArgumentsCase
{
    // Becomes the end of the test's name, as in
    // CommandLines/ParseArgumentsTest.TellsWhatTheRunDoes/formatHex. GoogleTest wants it unique
    // within the table and made of letters, digits and underscores, so no dashes or spaces.
    const char *name;
    std::vector<std::string_view> arguments;
    Action action;
    // The bare message, without the program's name and the hint that usageErrorText puts around
    // it; empty in the rows that are no usage error.
    std::string error;
    // A row that leaves this out expects a default PickOutput, and that is checked too. So
    // `--format hex` without `--pick` must give an error and no format, while `--format hex
    // --help` shows the help and still carries Hex.
    PickOutput pick {};
};

class ParseArgumentsTest : public testing::TestWithParam<ArgumentsCase>
{
};

TEST_P(ParseArgumentsTest, TellsWhatTheRunDoes)
{
    const Arguments parsed = parseArguments(GetParam().arguments);
    // EXPECT rather than ASSERT lets the other comparisons run, so a wrong action is reported
    // along with the error text that came with it.
    EXPECT_EQ(parsed.action, GetParam().action);
    EXPECT_EQ(parsed.error, GetParam().error);
    EXPECT_EQ(parsed.pick.format, GetParam().pick.format);
    EXPECT_EQ(parsed.pick.copy, GetParam().pick.copy);
}

// In the rows where several outcomes meet, a usage error beats help, help beats version and
// version beats picking. A Qt option with a value takes the next argument along: in `-platform xcb
// --pick`, xcb is no stray argument and the pick still counts. After `--` even `--pick` is a plain
// argument and is refused. Of several formats the last one holds: rgb, hsl, hsv leaves Hsv, and
// clip after hex goes back to no format at all. Format names are matched by case, so HEX is
// unknown.
INSTANTIATE_TEST_SUITE_P(
        CommandLines, ParseArgumentsTest,
        testing::Values(
                ArgumentsCase { "none", {}, Action::OpenWindow, "" },
                ArgumentsCase { "pick", { "--pick" }, Action::Pick, "" },
                ArgumentsCase { "help", { "--help" }, Action::ShowHelp, "" },
                ArgumentsCase { "shortHelp", { "-h" }, Action::ShowHelp, "" },
                ArgumentsCase { "questionMark", { "-?" }, Action::ShowHelp, "" },
                ArgumentsCase { "helpAll", { "--help-all" }, Action::ShowHelp, "" },
                ArgumentsCase { "version", { "--version" }, Action::ShowVersion, "" },
                ArgumentsCase { "shortVersion", { "-v" }, Action::ShowVersion, "" },
                ArgumentsCase {
                        "helpBeforeVersion", { "--version", "--help" }, Action::ShowHelp, "" },
                ArgumentsCase { "versionBeforePick", { "--pick", "-v" }, Action::ShowVersion, "" },
                ArgumentsCase { "pickTwice", { "--pick", "--pick" }, Action::Pick, "" },
                // Qt takes its own options once the application is made.
                ArgumentsCase { "qtPlatform", { "-platform", "xcb", "--pick" }, Action::Pick, "" },
                ArgumentsCase { "qtPlatformTwoDashes",
                                { "--platform", "offscreen" },
                                Action::OpenWindow,
                                "" },
                ArgumentsCase { "qtStyleAttached", { "-style=fusion" }, Action::OpenWindow, "" },
                ArgumentsCase { "qtDisplay", { "-display", ":1", "--help" }, Action::ShowHelp, "" },
                ArgumentsCase { "qtFlag", { "-reverse" }, Action::OpenWindow, "" },
                ArgumentsCase { "endOfOptions", { "--pick", "--" }, Action::Pick, "" },
                ArgumentsCase {
                        "unknown", { "--bogus" }, Action::UsageError, "unknown option '--bogus'" },
                ArgumentsCase { "unknownBeatsHelp",
                                { "--help", "-x" },
                                Action::UsageError,
                                "unknown option '-x'" },
                ArgumentsCase { "positional",
                                { "--pick", "extra" },
                                Action::UsageError,
                                "unexpected argument 'extra'" },
                ArgumentsCase { "afterEndOfOptions",
                                { "--", "--pick" },
                                Action::UsageError,
                                "unexpected argument '--pick'" },
                ArgumentsCase {
                        "loneDash", { "-" }, Action::UsageError, "unexpected argument '-'" },
                ArgumentsCase { "empty", { "" }, Action::UsageError, "unexpected argument ''" },
                ArgumentsCase { "valueForPick",
                                { "--pick=1" },
                                Action::UsageError,
                                "option '--pick' takes no value" },
                ArgumentsCase { "valueForAQtFlag",
                                { "-reverse=1" },
                                Action::UsageError,
                                "unknown option '-reverse=1'" },
                ArgumentsCase { "qtOptionWithoutItsValue",
                                { "--pick", "-platform" },
                                Action::UsageError,
                                "option '-platform' needs a value" },
                ArgumentsCase { "formatHex",
                                { "--pick", "--format", "hex" },
                                Action::Pick,
                                "",
                                { core::ColorFormat::Hex, false } },
                ArgumentsCase { "formatAttached",
                                { "--format=oklch", "--pick" },
                                Action::Pick,
                                "",
                                { core::ColorFormat::Oklch, false } },
                ArgumentsCase {
                        "formatEach",
                        { "--pick", "--format", "rgb", "--format", "hsl", "--format", "hsv" },
                        Action::Pick,
                        "",
                        { core::ColorFormat::Hsv, false } },
                ArgumentsCase { "formatClipAfterAnother",
                                { "--pick", "--format", "hex", "--format=clip" },
                                Action::Pick,
                                "",
                                {} },
                ArgumentsCase {
                        "copy", { "--pick", "--copy" }, Action::Pick, "", { std::nullopt, true } },
                ArgumentsCase { "copyWithFormat",
                                { "--copy", "--pick", "--format", "rgb" },
                                Action::Pick,
                                "",
                                { core::ColorFormat::Rgb, true } },
                ArgumentsCase {
                        "unknownFormat",
                        { "--pick", "--format", "HEX" },
                        Action::UsageError,
                        "unknown format 'HEX' (one of clip, hex, rgb, hsl, hsv, oklch, name)" },
                // The name is shown as typed, never read as a place for the list.
                ArgumentsCase {
                        "formatLikeAPlaceholder",
                        { "--pick", "--format", "%2%1" },
                        Action::UsageError,
                        "unknown format '%2%1' (one of clip, hex, rgb, hsl, hsv, oklch, name)" },
                ArgumentsCase {
                        "emptyFormat",
                        { "--pick", "--format=" },
                        Action::UsageError,
                        "unknown format '' (one of clip, hex, rgb, hsl, hsv, oklch, name)" },
                ArgumentsCase { "formatWithoutItsValue",
                                { "--pick", "--format" },
                                Action::UsageError,
                                "option '--format' needs a value" },
                ArgumentsCase { "formatWithoutPick",
                                { "--format", "hex" },
                                Action::UsageError,
                                "option '--format' goes with '--pick'" },
                ArgumentsCase { "copyWithoutPick",
                                { "--copy" },
                                Action::UsageError,
                                "option '--copy' goes with '--pick'" },
                ArgumentsCase { "helpWithFormat",
                                { "--format", "hex", "--help" },
                                Action::ShowHelp,
                                "",
                                { core::ColorFormat::Hex, false } },
                ArgumentsCase { "valueForCopy",
                                { "--pick", "--copy=yes" },
                                Action::UsageError,
                                "option '--copy' takes no value" }),
        [](const auto &info) { return std::string(info.param.name); });

TEST(HelpText, ListsEveryOptionAndEveryExitStatus)
{
    const std::string help = helpText();
    // The space after a format's name keeps a longer word from matching: "name " is not found in
    // "named". The line break before an exit status ties it to the start of a line. A failure
    // prints the piece that was not found.
    for (const char *part :
         { "--pick", "--format NAME", "--copy", "--help", "--version", "-platform", "clip ", "hex ",
           "rgb ", "hsl ", "hsv ", "oklch ", "name ", "\n  0  done", "\n  1  cancelled",
           "\n  2  a usage error", "\n  3  the program" })
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

TEST(HelpText, ShowsEachFormAsItIsPrinted)
{
    const std::string help = helpText();
    // Goes through kColorFormats and takes the expected text from colorText, so a format added to
    // that list is tested without a change here. The help has to show its examples for this same
    // color, 255, 128, 0.
    for (const core::ColorFormat format : core::kColorFormats)
        EXPECT_NE(help.find(core::colorText(format, { 255, 128, 0 })), std::string::npos)
                << core::colorFormatName(format);
}

TEST(UsageErrorText, SaysWhereHelpIs)
{
    // Compared to the last character: the message gets the program's name in front and the hint on
    // a line of its own, and the text brings its final line break with it.
    EXPECT_EQ(usageErrorText("unknown option '-x'"),
              "tintwell: unknown option '-x'\nTry 'tintwell --help' for more information.\n");
}

} // namespace
} // namespace tintwell::app
