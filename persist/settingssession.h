#pragma once

// One run's record of its two files, from the load to its last save.

#include "clip/clipsettings.h"
#include "persist/clipformatfile.h"
#include "persist/saveerror.h"
#include "persist/settings.h"

#include <memory>
#include <optional>
#include <string>

namespace tintwell::persist {

class SettingsFile;

/// The file a load read, kept for the save at the close, which reads the file again only when
/// it is no longer the version the load read: a large file shared with other programs costs one
/// read per run, not two, and a file another program changed meanwhile keeps that program's
/// lines. Whoever loaded holds it, in its session, so the bytes stay in memory from the load to
/// the first save and no longer.
class KeptSettingsFile
{
public:
    KeptSettingsFile();
    ~KeptSettingsFile();
    KeptSettingsFile(KeptSettingsFile &&) noexcept;
    KeptSettingsFile &operator=(KeptSettingsFile &&) noexcept;

    /// Keeps a file, in place of any file kept before, when it may be kept
    /// (SettingsFile::mayBeKept); any other is let go.
    void keep(std::unique_ptr<SettingsFile> file);

    /// The file kept for this path, handed over, when the file is still the version it read;
    /// otherwise the file read now. Nothing stays kept for this path.
    std::unique_ptr<SettingsFile> forSave(const std::string &iniPath);

private:
    std::unique_ptr<SettingsFile> m_file;
};

/// What a run knows of its files between the load and the saves: the load returns it, whoever
/// loaded owns it, and every save takes it and, once the file is saved, records what it holds
/// now. So a save at a session manager's checkpoint leaves the window a record that the next
/// save measures its changes against, and no state of the files lives anywhere else.
struct SettingsSession
{
    /// What the load found in twl.ini.
    LoadedSettings loaded;
    /// The bytes the load read, for the first save while the file is still that version.
    KeptSettingsFile keptFile;
    /// What twl.ini held when this run last read or saved it: a save writes only what changed
    /// since, and leaves another copy's changes alone. Nothing for a run that has not read the
    /// file, so that every key counts as changed.
    std::optional<SavedSettings> settingsAsSaved;
    /// The four texts of twl.dat, likewise (programfiles.h's load fills them).
    ClipTexts clipFormatAsSaved;
};

/// Reads the keys of the settings file: ClipScale into clip, the rest into the session's
/// `loaded`. A missing file yields every default. The bytes read are kept for the first save.
SettingsSession loadSettings(const std::string &iniPath, const ScreenMetrics &screen,
                             clip::ClipSettings &clip);

/// The save at a close or a checkpoint of a run that may share the file with another copy:
/// into the file as it is now (the load's bytes while it is unchanged, or else read again), only
/// the keys this run changed since the session last read or saved the file are written, with
/// any key the file lacks (writeSettings); of two copies that changed the same key, the one
/// that closes last wins. The file is replaced once, atomically and synced, under the lock that
/// keeps the saves of copies running at once apart: killed at any moment, the file is the old
/// one or the new one. Nothing when saved, and the session then holds these values as saved;
/// otherwise the file and the reason, with the file and the session as they were.
std::optional<SaveError> saveSettings(const std::string &iniPath, const SaveInput &input,
                                      const clip::ClipSettings &clip, SettingsSession &session);

/// The same save measured against nothing: every key is written into the file's current text.
std::optional<SaveError> saveSettings(const std::string &iniPath, const SaveInput &input,
                                      const clip::ClipSettings &clip);

/// The save of twl.dat at a close or a checkpoint: only the lines this run changed since the
/// session last read or saved the file (saveClipFormat with the texts as saved); once saved, the
/// session holds clip's texts as saved.
std::optional<SaveError> saveClipFormat(const std::string &datPath, const clip::ClipSettings &clip,
                                        SettingsSession &session);

} // namespace tintwell::persist
