// The program is the keeper only when started with the keeper's argument alone; any other
// command line starts the program as usual. The keeper takes only a whole text handed over.

#include "keeper/keepermode.h"

#include <gtest/gtest.h>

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

TEST(KeeperInput, CarriesEveryTextWholeAndEmptyOnesToo)
{
    using tintwell::keeper::keeperInput;
    using tintwell::keeper::textFromKeeperInput;
    const std::string large(3 * 1024 * 1024 + 7, '#');
    // The explicit length 3 keeps the zero byte; without it the string would end after "a". The
    // text with line breaks shows that only the first newline of the input may act as separator.
    for (const std::string &text : { std::string(), std::string("#FF8000"),
                                     std::string("two\nlines\n"), std::string("a\0b", 3), large })
        EXPECT_EQ(textFromKeeperInput(keeperInput(text)), text);
}

TEST(KeeperInput, AnythingButAWholeHandOverIsNoText)
{
    using tintwell::keeper::textFromKeeperInput;
    // The cases presume a decimal length, a newline, then exactly that many bytes. "7\n#FF80"
    // promises 7 but brings 6, and "2\nabc" brings 3 instead of 2; neither may yield a partial
    // text.
    const struct
    {
        const char *why;
        std::string input;
    } cases[] = {
        { "empty input: started by hand, or the program died before writing", "" },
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

} // namespace
