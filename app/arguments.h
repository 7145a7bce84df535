#pragma once

// What the command line asks for, read from the arguments alone, before any window system is
// reached: --help, --version and a mistake answer anywhere, also without a display. Qt's own
// options (-platform NAME, -display NAME, -style NAME, -reverse, ...) are let through for
// Qt to take once the application is made.

#include "core/colortext.h"
#include "tintwell/version.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintwell::app {

inline constexpr std::string_view kProgramName = "tintwell";
inline constexpr std::string_view kProgramVersion = TINTWELL_VERSION;

/// The exit statuses of every run, listed in --help.
enum ExitStatus : int {
    kDone = 0, ///< a colour picked, or the window closed with everything saved
    kCancelledOrNotSaved = 1, ///< the picker cancelled, or the window closed with a file unsaved
    kUsageError = 2, ///< an option or argument the program does not know
    kCannotWork = 3, ///< no display, or the colour, the help or the version could not be written
};

enum class Action {
    OpenWindow, ///< no options: the main window
    Pick, ///< --pick: the picker alone, the colour printed
    ShowHelp,
    ShowVersion,
    UsageError, ///< `error` says what was wrong
};

/// How --pick hands the colour over.
struct PickOutput
{
    /// --format NAME: the form printed; none for "clip", the clip format of the Configuration.
    std::optional<core::ColorFormat> format;
    bool copy = false; ///< --copy: the printed text goes on the clipboard too
};

struct Arguments
{
    Action action = Action::OpenWindow;
    std::string error; ///< for UsageError: "unknown option '--bogus'"
    /// The error as its translations know it, "unknown option %1", and the values for %1, %2.
    const char *errorMessage = "";
    std::vector<std::string> errorValues;
    PickOutput pick; ///< for Pick
};

/// The name --format takes for the clip format; the other names are core::colorFormatName's.
inline constexpr std::string_view kClipFormatName = "clip";

/// Reads the arguments after the program's name. A mistake anywhere is a usage error, --format
/// and --copy without --pick included; otherwise --help wins over --version, and both over
/// --pick.
Arguments parseArguments(const std::vector<std::string_view> &arguments);

/// The text --help prints: usage, options, Qt's options, the exit statuses.
std::string helpText();
/// The text --version prints: "tintwell 1.04" and a line end.
std::string versionText();
/// What a usage error prints on standard error: the error and where help is.
std::string usageErrorText(const std::string &error);
/// The frame of that text: %1 the program's name, %2 the error.
const char *usageErrorFrame();

/// The text with %1 to %9 replaced by the values, in one pass: a value that holds "%2" stays
/// as it is.
std::string fillIn(std::string_view text, const std::vector<std::string> &values);

/// The context under which the command line's texts are translated.
inline constexpr const char *kArgumentsContext = "Arguments";

} // namespace tintwell::app
