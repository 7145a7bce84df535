#pragma once

#include "clip/clipsettings.h"

#include <cstdint>
#include <string>

namespace tintwell::ui {

/// What the main window takes from the run's globals. The references outlive the window: main()
/// owns the globals for the whole run and the modal windows share them through Form7.
struct Form7Context
{
    std::string IniPath; ///< the settings file, read by Form_Load and written by Form_Unload
    std::string DatPath; ///< the clip format file, read and written right after the settings
    clip::ClipSettings &clip; ///< ClipScale and ClipFormat, shared with the Configuration dialog
    std::int16_t &WasOnTop; ///< kFlagTrue while a modal window is open over a topmost one
};

} // namespace tintwell::ui
