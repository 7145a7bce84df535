#pragma once

#include <optional>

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

} // namespace tintwell::keeper
