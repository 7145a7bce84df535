#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tintwell::keeper {

/// The internal argument with which the program re-runs itself as the clipboard keeper. Not an
/// option for users: it is handled before anything else looks at the command line.
inline constexpr char kKeeperArgument[] = "--internal-clipboard-keeper";
/// The keeper's process name, as `ps` and `top` show it.
inline constexpr char kKeeperProcessName[] = "tintwell-keeper";

/// When the program was started as the clipboard keeper (its only argument kKeeperArgument),
/// runs the keeper and gives its exit status; otherwise nothing, and the program starts as
/// usual. main() calls it first, before any Qt object exists: the keeper is plain Xlib and
/// outlives the program.
std::optional<int> runKeeperModeIfAsked(int argc, char **argv);

/// What the program writes to the keeper's standard input: the text's length in decimal digits,
/// a line feed, then the text. An empty input, or one cut short by a program that died while
/// handing over, is then no text, not an empty text that would wipe another program's clipboard.
std::string keeperInput(std::string_view text);

/// The text that keeperInput() made, or nothing when input is not exactly such a hand-over or
/// hands over an empty text ("0\n"): taking the clipboard only to serve nothing would empty it.
std::optional<std::string> textFromKeeperInput(std::string input);

} // namespace tintwell::keeper
