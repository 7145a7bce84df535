/*
 * Runs the two loads in turn on one shared clip and passes back just the settings load's result.
 */
#include "persist/programfiles.h"

#include "persist/clipformatfile.h"

namespace tintwell::persist {

LoadedSettings loadProgramFiles(const ProgramFiles &files, const ScreenMetrics &screen,
                                clip::ClipSettings &clip)
{
    LoadedSettings loaded = loadSettings(files.IniPath, screen, clip);
    loadClipFormat(files.DatPath, clip);
    return loaded;
}

} // namespace tintwell::persist
