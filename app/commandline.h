#pragma once

// `tintwell --pick`: the screen picker alone, its colour printed, for a shell line bound to a
// key:
//
//   tintwell --pick | xclip -selection clipboard

#include "app/arguments.h"

#include <string>

namespace tintwell::app {

/// Runs the picker alone with the settings and clip format of the two files the main window
/// would use (the folders as for startUp), which it reads but never writes. Prints the colour
/// picked as "&Clip" would copy it (UTF-8), or in the form `output` names, with a line end,
/// copies that text when asked to, and returns 0; returns 1 without printing when the user
/// cancelled or a signal (SIGTERM, SIGINT, SIGHUP) ended the pick, and 3 when nothing of the
/// screen could be copied, or the colour could not be written or kept on the clipboard (the
/// reason on standard error).
int runPicker(const std::string &executableFolder, const std::string &userConfigFolder,
              const PickOutput &output);

} // namespace tintwell::app
