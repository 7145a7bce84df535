#pragma once

// What the command line asks for. Without options the main window opens; `--pick` runs the
// screen picker alone and prints the colour picked, for a shell line bound to a key:
//
//   tintwell --pick | xclip -selection clipboard

#include <optional>
#include <string>

namespace tintwell::app {

struct CommandLine
{
    bool pick = false; ///< the picker alone, without the main window
    /// Set when the program ends here: 0 after --help or --version, 2 for an option it does
    /// not know (the error is already on standard error).
    std::optional<int> exitCode;
};

/// Reads the application's arguments (after Qt has taken its own, such as -platform).
CommandLine readCommandLine();

/// Runs the picker alone with the settings and clip format of the two files the main window
/// would use (the folders as for startUp), which it reads but never writes. Prints the colour
/// picked in the clip format, with a line end, and returns 0; returns 1 without printing when
/// the user cancelled.
int runPicker(const std::string &executableFolder, const std::string &userConfigFolder);

} // namespace tintwell::app
