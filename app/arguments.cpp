/*
 * Turns the program's arguments into one Arguments value and builds the English texts for --help,
 * --version and a usage error. parseArguments walks the list once from left to right, gathers
 * flags on the way and chooses the action after the last argument, while a mistake ends the walk
 * at once. An error is kept in two forms: filled in by fillIn, and as a message with placeholders
 * beside its values, so that it can still be translated. QT_TRANSLATE_NOOP only marks a text for
 * translation; the English comes back unchanged.
 */
#include "app/arguments.h"

#include "app/translatable.h"

#include <algorithm>
#include <array>

namespace tintwell::app {

namespace {

/// Qt's own options of every GUI program, as QGuiApplication and QApplication take them from
/// the command line; each is written with one dash or two. Those with a value take it as the
/// next argument or after "=".
constexpr std::array kQtOptionsWithValue = {
    std::string_view("platform"),
    std::string_view("platformpluginpath"),
    std::string_view("platformtheme"),
    std::string_view("plugin"),
    std::string_view("qwindowgeometry"),
    std::string_view("geometry"),
    std::string_view("qwindowicon"),
    std::string_view("icon"),
    std::string_view("qwindowtitle"),
    std::string_view("title"),
    std::string_view("session"),
    std::string_view("display"),
    std::string_view("name"),
    std::string_view("style"),
    std::string_view("stylesheet"),
    std::string_view("dialogs"),
    std::string_view("fontengine"),
    std::string_view("qmljsdebugger"),
};
// Flags that stand alone: with a value attached, as in "-sync=1", they are reported as unknown
// options.
constexpr std::array kQtFlags = {
    std::string_view("reverse"), std::string_view("widgetcount"), std::string_view("nograb"),
    std::string_view("dograb"),  std::string_view("sync"),
};

template<std::size_t N>
bool isOneOf(std::string_view name, const std::array<std::string_view, N> &names)
{
    return std::ranges::find(names, name) != names.end();
}

std::string quoted(std::string_view text)
{
    std::string result(1, '\'');
    result.append(text).append(1, '\'');
    return result;
}

/// "clip, hex, rgb, hsl, hsv, oklch, name": every name --format takes.
std::string formatNames()
{
    // "clip" is put first by hand, as it is no core::ColorFormat; the rest follow in the order of
    // kColorFormats.
    std::string names(kClipFormatName);
    for (const core::ColorFormat format : core::kColorFormats)
        names += ", " + std::string(core::colorFormatName(format));
    return names;
}

} // namespace

Arguments parseArguments(const std::vector<std::string_view> &arguments)
{
    Arguments result;
    bool help = false;
    bool version = false;
    bool pick = false;
    std::string_view pickOnly; ///< the first option that needs --pick
    bool optionsEnded = false;
    // Every mistake leaves through here. `message` must be a literal or live as long as one,
    // because errorMessage keeps only the pointer.
    const auto fail = [&result](const char *message, std::vector<std::string> values = {}) {
        result.action = Action::UsageError;
        // Filled in before the move below empties `values`.
        result.error = fillIn(message, values);
        result.errorMessage = message;
        result.errorValues = std::move(values);
        // Drops a --format or --copy that was read before the mistake.
        result.pick = {};
        return result;
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // The program takes no plain arguments, so an empty one, a lone "-" and whatever follows
        // "--" are mistakes. The size is tested before argument[0] is read.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-')
            return fail(QT_TRANSLATE_NOOP("Arguments", "unexpected argument %1"),
                        { quoted(argument) });
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "-h" || argument == "-?" || argument == "--help"
            || argument == "--help-all") {
            help = true;
            continue;
        }
        if (argument == "-v" || argument == "--version") {
            version = true;
            continue;
        }
        if (argument == "--pick") {
            pick = true;
            continue;
        }
        if (argument == "--copy") {
            result.pick.copy = true;
            // The first such option is kept for the error: "--format hex --copy" without --pick
            // names '--format'.
            pickOnly = pickOnly.empty() ? "--copy" : pickOnly;
            continue;
        }
        if (argument == "--format" || argument.starts_with("--format=")) {
            std::string_view name;
            // Anything longer than "--format" starts with "--format=" here, so "--format=" alone
            // gives an empty name and does not reach for the next argument. The separate form
            // takes the next argument whatever it looks like: "--format --copy" reads "--copy" as
            // the name.
            if (argument.size() > std::string_view("--format").size())
                name = argument.substr(std::string_view("--format=").size());
            else if (++i < arguments.size())
                name = arguments[i];
            else
                return fail(QT_TRANSLATE_NOOP("Arguments", "option '--format' needs a value"));
            // The last --format wins, so "clip" has to clear a form set by an earlier one.
            if (name == kClipFormatName)
                result.pick.format.reset();
            else if (const auto format = core::colorFormatNamed(name))
                result.pick.format = format;
            else
                return fail(QT_TRANSLATE_NOOP("Arguments", "unknown format %1 (one of %2)"),
                            { quoted(name), formatNames() });
            pickOnly = pickOnly.empty() ? "--format" : pickOnly;
            continue;
        }

        // What is left is mostly Qt's: "-platform=xcb" and "--platform=xcb" both become the name
        // "platform" with a value attached. Without "=", `equals` is npos and substr keeps the
        // whole name.
        std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        const std::size_t equals = name.find('=');
        const bool valueAttached = equals != std::string_view::npos;
        name = name.substr(0, equals);
        if (name == "pick" || name == "copy" || name == "help" || name == "version")
            return fail(QT_TRANSLATE_NOOP("Arguments", "option %1 takes no value"),
                        { quoted("--" + std::string(name)) });
        if (isOneOf(name, kQtFlags) && !valueAttached)
            continue;
        if (isOneOf(name, kQtOptionsWithValue)) {
            // Steps over the value, so that "xcb" in "-platform xcb" is not taken for an
            // unexpected argument. With the value attached, `i` stays where it is.
            if (!valueAttached && ++i == arguments.size())
                return fail(QT_TRANSLATE_NOOP("Arguments", "option %1 needs a value"),
                            { quoted(argument) });
            continue;
        }
        return fail(QT_TRANSLATE_NOOP("Arguments", "unknown option %1"), { quoted(argument) });
    }

    // --help and --version excuse a missing --pick: "--copy --help" shows the help.
    if (!pickOnly.empty() && !pick && !help && !version)
        return fail(QT_TRANSLATE_NOOP("Arguments", "option %1 goes with '--pick'"),
                    { quoted(pickOnly) });
    // With none of the three, the action keeps its default, OpenWindow.
    if (help)
        result.action = Action::ShowHelp;
    else if (version)
        result.action = Action::ShowVersion;
    else if (pick)
        result.action = Action::Pick;
    return result;
}

std::string helpText()
{
    // The whole text is a single translation source and translatedHelpText looks it up by its
    // exact wording, so after any edit here a translation made for the old wording is no longer
    // found.
    return QT_TRANSLATE_NOOP("Arguments", R"(Usage: tintwell [--pick [--format NAME] [--copy]]
A small colour picker. Without options it opens its window; with --pick it picks one pixel of
the screen and prints its colour in the clip format set in the window's Configuration.

Options:
  --pick         Pick a colour from the screen and print it on standard output, with a line
                 end: a left click, Enter or Space picks, Escape or another button cancels.
                 The settings are read, never written.
  --format NAME  With --pick, print the colour in this form instead (for FF8000):
                   clip   the clip format of the Configuration (the default)
                   hex    #FF8000
                   rgb    rgb(255 128 0)
                   hsl    hsl(30 100% 50%)
                   hsv    hsv(30, 100%, 100%)
                   oklch  oklch(73.2% 0.186 53)
                   name   darkorange (the nearest named colour)
  --copy         With --pick, also put the printed text on the clipboard, where it stays
                 after the program has ended, as the text of "&Clip" does.
  -h, --help     Print this help and exit.
  -v, --version  Print the version and exit.

Qt's own options, such as -platform NAME, -display NAME or -style NAME, are accepted too.

Exit status:
  0  done: a colour picked, or the window closed with everything saved
  1  cancelled, or the window closed with a file not saved
  2  a usage error: an option or argument the program does not know
  3  the program could not do its work: no display, nothing of the screen to pick from,
     or the colour, this help or the version could not be written

Report bugs at https://github.com/tintwell/Tintwell/issues
)");
}

std::string versionText()
{
    return std::string(kProgramName) + " " + std::string(kProgramVersion) + "\n";
}

const char *usageErrorFrame()
{
    // %1 stands twice and gets the same value both times. Both usageErrorText and
    // translatedUsageErrorText fill this frame, so its placeholders must keep their meaning.
    return QT_TRANSLATE_NOOP("Arguments", "%1: %2\nTry '%1 --help' for more information.\n");
}

std::string usageErrorText(const std::string &error)
{
    return fillIn(usageErrorFrame(), { std::string(kProgramName), error });
}

// Copies the text character by character and swaps in a value where "%" and a digit from 1 to 9
// name one that exists. With two values "%3" stays as written, and "%12" is the first value
// followed by "2".
std::string fillIn(std::string_view text, const std::vector<std::string> &values)
{
    std::string filled;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" at the very end has no next character; '\0' fails the digit test, so it is copied
        // as it is.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const auto number = static_cast<std::size_t>(next - '0');
        if (text[i] == '%' && next >= '1' && next <= '9' && number <= values.size()) {
            filled += values[number - 1];
            // Skips the digit. The value went straight to `filled` and is not scanned again.
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

} // namespace tintwell::app
