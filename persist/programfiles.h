#pragma once

// The program's two files together: their names, and the load every run starts with.

#include "clip/clipsettings.h"
#include "persist/settingssession.h"

#include <string>

namespace tintwell::persist {

inline constexpr char kSettingsFileName[] = "twl.ini";
inline constexpr char kClipFormatFileName[] = "twl.dat";

/// The two files a run reads, by name.
struct ProgramFiles
{
    std::string IniPath;
    std::string DatPath;

    /// The two files of a folder whose name ends with a separator.
    static ProgramFiles in(const std::string &folder)
    {
        return { folder + kSettingsFileName, folder + kClipFormatFileName };
    }
};

/// What a run reads before it shows anything: the settings file (ClipScale into clip, the rest
/// into the session), then the clip format file's four texts into clip.ClipFormat. The session
/// is what the saves of both files take.
SettingsSession loadProgramFiles(const ProgramFiles &files, const ScreenMetrics &screen,
                                 clip::ClipSettings &clip);

} // namespace tintwell::persist
