#include "persist/programfiles.h"

#include "persist/clipformatfile.h"

namespace tintwell::persist {

SettingsSession loadProgramFiles(const ProgramFiles &files, const ScreenMetrics &screen,
                                 clip::ClipSettings &clip)
{
    SettingsSession session = loadSettings(files.IniPath, screen, clip);
    loadClipFormat(files.DatPath, clip);
    session.clipFormatAsSaved = clip.ClipFormat;
    return session;
}

} // namespace tintwell::persist
