#include "app/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tintwell::app {
namespace {

struct ArgumentsCase
{
    const char *name;
    std::vector<std::string_view> arguments;
    Action action;
    std::string error;
};

class ParseArgumentsTest : public testing::TestWithParam<ArgumentsCase>
{
};

TEST_P(ParseArgumentsTest, TellsWhatTheRunDoes)
{
    const Arguments parsed = parseArguments(GetParam().arguments);
    EXPECT_EQ(parsed.action, GetParam().action);
    EXPECT_EQ(parsed.error, GetParam().error);
}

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
                                "option '-platform' needs a value" }),
        [](const auto &info) { return std::string(info.param.name); });

TEST(HelpText, ListsEveryOptionAndEveryExitStatus)
{
    const std::string help = helpText();
    for (const char *part : { "--pick", "--help", "--version", "-platform", "\n  0  done",
                              "\n  1  cancelled", "\n  2  a usage error", "\n  3  the program" })
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

TEST(UsageErrorText, SaysWhereHelpIs)
{
    EXPECT_EQ(usageErrorText("unknown option '-x'"),
              "tintwell: unknown option '-x'\nTry 'tintwell --help' for more information.\n");
}

} // namespace
} // namespace tintwell::app
