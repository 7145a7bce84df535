#pragma once

#include "persist/filebytes.h"
#include "persist/profileedits.h"
#include "persist/profileindex.h"

#include <optional>
#include <string>
#include <string_view>

namespace tintwell::persist {

/// The settings file as the load and the save see it: the file is read and indexed once, when
/// this is made; ReadSetting answers from the index and the writes so far, with exactly the
/// rules of the profile calls on the file; save() then writes the bytes read with every write
/// spliced in, in one gathered write, and replaces the file once. So a close that is killed
/// leaves the old file or the new one, never some keys of each.
///
/// The load keeps what it read for the save at the close (KeptSettingsFile, settingssession.h).
class SettingsFile
{
public:
    /// Reads the file.
    explicit SettingsFile(std::string iniPath);

    // The index and the writes point into the bytes read.
    SettingsFile(const SettingsFile &) = delete;
    SettingsFile &operator=(const SettingsFile &) = delete;

    /// The stored value before its first space; the default (cut the same way) when the file,
    /// section or key is missing; the default untouched when the key's value is empty.
    std::string ReadSetting(std::string_view section, std::string_view key,
                            std::string_view defaultValue) const;

    /// Whether the text holds a value, not empty, for the key.
    bool HasSetting(std::string_view section, std::string_view key) const;

    /// Stores the value exactly as given, in the text; a value that cannot be stored (a line
    /// break in it) leaves the text as it was.
    void WriteSetting(std::string_view section, std::string_view key, std::string_view value);

    /// Replaces the file by the text with every write so far, atomically and synced, writing the
    /// unchanged stretches of the bytes read as they are rather than a new copy; nothing
    /// when it succeeded, or when nothing changed and the file is on the disk. A file that exists
    /// but could not be read is not overwritten: that would throw away every setting the program
    /// does not write.
    std::optional<SaveError> save() const;

    const std::string &path() const { return m_iniPath; }

    /// Whether a later save may take this file in place of a new read: it has no writes yet,
    /// and was read with a stamp that any later change of the file alters (readFileBytes).
    bool mayBeKept() const { return m_stamp && m_edits.empty(); }

    /// Whether the file is still the version read.
    bool isUnchangedOnDisk() const { return currentFileStamp(m_iniPath) == m_stamp; }

private:
    /// What a read gives for the key in the text with every write so far.
    std::optional<std::string_view> find(std::string_view section, std::string_view key) const;

    // In this order: the file is read into m_original before the index is made of it.
    std::string m_iniPath;
    std::string m_readFailure;
    std::string m_original;
    bool m_droppedPadding = false; ///< a killed rewrite's padding was cut off m_original
    std::optional<FileStamp> m_stamp; ///< the version read, when a later one will differ
    ReadResult m_read;
    ProfileIndex m_index;
    ProfileEdits m_edits;
};

/// The text before its first NUL, or the whole text when it holds none.
std::string CutAtNul(std::string_view text);

/// The text before its first space, or the whole text when it holds none.
std::string CutAtSpace(std::string_view text);

} // namespace tintwell::persist
