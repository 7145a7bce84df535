#pragma once

#include <string>
#include <string_view>

namespace tintwell::persist {

/// The settings file as the load and save see it: one value read or written per call, nothing
/// cached, so every read sees the file's current content.
class SettingsFile
{
public:
    explicit SettingsFile(std::string iniPath);

    /// The stored value before its first space; the default (cut the same way) when the file,
    /// section or key is missing; the default untouched when the key's value is empty.
    std::string ReadSetting(std::string_view section, std::string_view key,
                            std::string_view defaultValue) const;

    /// Stores the value exactly as given. Each call replaces the file atomically; a failure
    /// leaves the file as it was and is not reported.
    void WriteSetting(std::string_view section, std::string_view key, std::string_view value) const;

    /// Makes every write so far durable (file data and directory entry on disk). WriteSetting
    /// alone is atomic but leaves the flush to the kernel, so a run of writes pays for one sync.
    void flush() const;

    const std::string &path() const { return m_iniPath; }

private:
    std::string m_iniPath;
};

/// The text before its first NUL, or the whole text when it holds none.
std::string CutAtNul(std::string_view text);

/// The text before its first space, or the whole text when it holds none.
std::string CutAtSpace(std::string_view text);

} // namespace tintwell::persist
