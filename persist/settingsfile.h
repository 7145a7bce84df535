#pragma once

#include "persist/filebytes.h"
#include "persist/profileedits.h"
#include "persist/profileindex.h"

#include <memory>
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
/// The load keeps what it read for the save at the close (keepForSave, forSave), which reads the
/// file again only when it is no longer the version the load read: a large file shared with
/// other programs costs one read per run, not two, and a file another program changed meanwhile
/// keeps that program's lines. The kept bytes stay in memory from the load to the save; there
/// is one settings file, so one file is kept.
class SettingsFile
{
public:
    /// Reads the file.
    explicit SettingsFile(std::string iniPath);

    /// Keeps a file without writes for the next forSave of its path, in place of any file kept
    /// before. Only a file read with a stamp that any later change alters is kept (readFileBytes).
    static void keepForSave(std::unique_ptr<SettingsFile> file);

    /// The file kept for this path, handed over, when the file is still the version it read;
    /// otherwise the file read now. Nothing stays kept for this path.
    static std::unique_ptr<SettingsFile> forSave(const std::string &iniPath);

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
