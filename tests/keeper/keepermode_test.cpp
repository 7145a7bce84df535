// The program is the keeper only when started with the keeper's argument alone; any other
// command line starts the program as usual. The keeper takes only a whole text handed over, and
// refuses anything else before it reaches the display.

#include "keeper/keepermode.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Takes the strings by value because argv needs writable characters that live through the call. As
// in main, the closing null pointer is not counted: { "tintwell" } gives argc 1 and two pointers.
std::optional<int> runWith(std::vector<std::string> arguments)
{
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return tintwell::keeper::runKeeperModeIfAsked(static_cast<int>(arguments.size()), argv.data());
}

TEST(KeeperMode, IsNotEnteredWithoutItsArgumentAlone)
{
    using tintwell::keeper::kKeeperArgument;
    EXPECT_EQ(runWith({ "tintwell" }), std::nullopt);
    EXPECT_EQ(runWith({ "tintwell", "--pick" }), std::nullopt);
    // The argument must stand alone: here another precedes it, next one follows it, and last it is
    // only the beginning of a longer word.
    EXPECT_EQ(runWith({ "tintwell", "--help", kKeeperArgument }), std::nullopt);
    EXPECT_EQ(runWith({ "tintwell", kKeeperArgument, "extra" }), std::nullopt);
    EXPECT_EQ(runWith({ "tintwell", std::string(kKeeperArgument) + "x" }), std::nullopt);
}

TEST(KeeperInput, CarriesEveryTextWhole)
{
    using tintwell::keeper::keeperInput;
    using tintwell::keeper::textFromKeeperInput;
    const std::string large(3 * 1024 * 1024 + 7, '#');
    for (const std::string &text : { std::string(" "), std::string("#FF8000"),
                                     std::string("two\nlines\n"), std::string("a\0b", 3), large })
        EXPECT_EQ(textFromKeeperInput(keeperInput(text)), text);
}

TEST(KeeperInput, AnythingButAWholeHandOverIsNoText)
{
    using tintwell::keeper::textFromKeeperInput;
    const struct
    {
        const char *why;
        std::string input;
    } cases[] = {
        { "empty input: started by hand, or the program died before writing", "" },
        { "a whole hand-over of an empty text, which would only empty the clipboard", "0\n" },
        { "an empty text with a length of leading zeros", "00\n" },
        { "cut short in the length", "1" },
        { "cut short in the text", "7\n#FF80" },
        { "more than the length says", "2\nabc" },
        { "no length", "\n" },
        { "a length that is no number", "x\n" },
        { "a signed length", "+1\na" },
        { "a length beyond any size", "99999999999999999999999\n" },
        { "a text without the hand-over's form", "#FF8000" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(textFromKeeperInput(c.input), std::nullopt) << c.why;
}

/// The status of the keeper run in a child with `input` on its standard input and no display.
int keeperStatusFor(const std::string &input)
{
    int toKeeper[2];
    if (::pipe(toKeeper) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(toKeeper[0], STDIN_FILENO);
        ::close(toKeeper[0]);
        ::close(toKeeper[1]);
        ::unsetenv("DISPLAY");
        ::_exit(runWith({ "tintwell", tintwell::keeper::kKeeperArgument }).value_or(64));
    }
    ::close(toKeeper[0]);
    const bool written =
            ::write(toKeeper[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    ::close(toKeeper[1]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !written || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(KeeperMode, RefusesAnEmptyTextBeforeItReachesTheDisplay)
{
    // A whole text goes on to the display, which is missing here: status 3.
    const int wholeText = keeperStatusFor(tintwell::keeper::keeperInput("#FF8000"));
    if (wholeText == 2)
        GTEST_SKIP() << "this build has no clipboard keeper";
    ASSERT_EQ(wholeText, 3);
    // An empty one is refused before: the clipboard is never taken.
    EXPECT_EQ(keeperStatusFor("0\n"), 2);
    EXPECT_EQ(keeperStatusFor(tintwell::keeper::keeperInput("")), 2);
}

} // namespace
