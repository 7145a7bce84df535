/*
 * Carries a settings file from the load to the first save and keeps the record that later saves
 * compare with. loadSettings hands its SettingsFile to the session; saveSettings takes it back
 * through forSave, adds the changed keys and replaces the file. The first save uses up the kept
 * file, so a later one reads again.
 */
#include "persist/settingssession.h"

#include "persist/savelock.h"
#include "persist/settingsfile.h"

#include <memory>
#include <utility>

namespace tintwell::persist {

// Defaulted here, where SettingsFile is a complete type: the header only declares it, and
// unique_ptr needs the whole type to delete it.
KeptSettingsFile::KeptSettingsFile() = default;
KeptSettingsFile::~KeptSettingsFile() = default;
KeptSettingsFile::KeptSettingsFile(KeptSettingsFile &&) noexcept = default;
KeptSettingsFile &KeptSettingsFile::operator=(KeptSettingsFile &&) noexcept = default;

void KeptSettingsFile::keep(std::unique_ptr<SettingsFile> file)
{
    if (file && !file->mayBeKept())
        file.reset();
    m_file = std::move(file);
}

std::unique_ptr<SettingsFile> KeptSettingsFile::forSave(const std::string &iniPath)
{
    if (m_file && m_file->path() == iniPath) {
        // Moved out before the check, so m_file is empty whichever way the check goes.
        std::unique_ptr<SettingsFile> file = std::move(m_file);
        if (file->isUnchangedOnDisk())
            return file;
    } // a kept file of another version is let go before the read, so two are never held
    return std::make_unique<SettingsFile>(iniPath);
}

SettingsSession loadSettings(const std::string &iniPath, const ScreenMetrics &screen,
                             clip::ClipSettings &clip)
{
    auto file = std::make_unique<SettingsFile>(iniPath);
    SettingsSession session;
    session.loaded = readSettings(*file, screen, clip);
    // Must follow readSettings, which puts the loaded ClipScale into clip.
    session.settingsAsSaved = settingsAsLoaded(session.loaded, screen, clip);
    session.keptFile.keep(std::move(file));
    return session;
}

std::optional<SaveError> saveSettings(const std::string &iniPath, const SaveInput &input,
                                      const clip::ClipSettings &clip, SettingsSession &session)
{
    // From the look at the file to its replacement no other copy may save it, or the later
    // replacement would drop what the earlier one wrote.
    const SaveLock lock(iniPath);
    lock.tellWhenNotHeld(iniPath);
    const std::unique_ptr<SettingsFile> file = session.keptFile.forSave(iniPath);
    // Changes the text in memory only; the disk is not written before save().
    writeSettings(*file, input, clip, session.settingsAsSaved);
    // On failure settingsAsSaved stays as it was, so a retry still counts the same keys as
    // changed. The kept file is gone by then, and the retry reads the file anew.
    if (std::optional<SaveError> error = file->save())
        return error;
    session.settingsAsSaved = SavedSettings { input, clip.ClipScale };
    return std::nullopt;
}

std::optional<SaveError> saveSettings(const std::string &iniPath, const SaveInput &input,
                                      const clip::ClipSettings &clip)
{
    SettingsSession nothingRead;
    return saveSettings(iniPath, input, clip, nothingRead);
}

std::optional<SaveError> saveClipFormat(const std::string &datPath, const clip::ClipSettings &clip,
                                        SettingsSession &session)
{
    // The type of the third argument picks the overload that takes the saved texts, so this does
    // not call itself.
    if (std::optional<SaveError> error = saveClipFormat(datPath, clip, session.clipFormatAsSaved))
        return error;
    session.clipFormatAsSaved = clip.ClipFormat;
    return std::nullopt;
}

} // namespace tintwell::persist
