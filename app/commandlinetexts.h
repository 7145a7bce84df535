#pragma once

// The command line's texts in the desktop's language. --help and a usage error are answered
// before the application is made, also without a display, so their translations are looked up
// without one.

#include "app/arguments.h"

#include <QString>

#include <string>

namespace tintwell::app {

/// The English source text translated under its context, or the source itself when no
/// translation has it. Needs no application.
QString commandLineText(const char *context, const char *source);

/// --help's text, translated.
std::string translatedHelpText();
/// A usage error's text with the hint at --help, translated; the values (the option the user
/// gave) stay as they were typed.
std::string translatedUsageErrorText(const Arguments &arguments);
/// "tintwell: cannot open the display: %1", translated; usable while the application is being
/// made.
std::string translatedNoDisplayText(const std::string &reason);

} // namespace tintwell::app
