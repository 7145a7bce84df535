#pragma once

#include "clip/clipsettings.h"
#include "core/flag16.h"

#include <cstdint>
#include <string>

namespace tintwell::app {

/// What the whole run shares: where the two files live, the clip format, and whether the main
/// window was topmost when the current modal window opened. One object, made by main() and
/// handed member by member to the windows that need them.
struct Module1
{
    std::string AppPath; ///< the program folder, ending with exactly one separator
    std::string IniPath; ///< AppPath + "twl.ini"
    std::string DatPath; ///< AppPath + "twl.dat"
    clip::ClipSettings clip; ///< ClipScale and ClipFormat
    std::int16_t WasOnTop = core::kFlagFalse; ///< true while the main window is out of the
                                              ///< topmost band for a modal window
};

} // namespace tintwell::app
