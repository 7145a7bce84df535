// The program is the keeper only when started with the keeper's argument alone; any other
// command line starts the program as usual.

#include "keeper/keepermode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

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
    EXPECT_EQ(runWith({ "tintwell", "--help", kKeeperArgument }), std::nullopt);
    EXPECT_EQ(runWith({ "tintwell", kKeeperArgument, "extra" }), std::nullopt);
    EXPECT_EQ(runWith({ "tintwell", std::string(kKeeperArgument) + "x" }), std::nullopt);
}

} // namespace
