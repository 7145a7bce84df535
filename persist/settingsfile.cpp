#include "persist/settingsfile.h"

#include "persist/profiletext.h"

#include <utility>

namespace tintwell::persist {

namespace {

/// Room for 254 characters and the NUL after them.
constexpr std::size_t kReadBufferSize = 255;

/// Drops a last line of nothing but spaces: what a rewrite in place that was killed before it
/// cut the file to length leaves (paddedRewrite). It means nothing to the reader, and the next
/// save leaves it out rather than keep it for good.
bool dropRewritePadding(std::string &text)
{
    const std::size_t lastLine = text.find_last_of('\n') + 1; // 0 when there is one line only
    if (lastLine >= text.size() || text.find_first_not_of(' ', lastLine) != std::string::npos)
        return false;
    text.erase(lastLine);
    return true;
}

/// The file's bytes as the settings see them: without such a padding line, which `dropped`
/// then says was there.
ReadResult readSettingsBytes(const std::string &path, std::string &bytes, std::string &failure,
                             std::optional<FileStamp> &stamp, bool &dropped)
{
    const ReadResult read = readFileBytes(path, bytes, &failure, &stamp);
    dropped = read == ReadResult::Read && dropRewritePadding(bytes);
    return read;
}

std::string cutAt(std::string_view text, char stop)
{
    return std::string(text.substr(0, text.find(stop)));
}

} // namespace

SettingsFile::SettingsFile(std::string iniPath)
    : m_iniPath(std::move(iniPath)),
      m_read(readSettingsBytes(m_iniPath, m_original, m_readFailure, m_stamp, m_droppedPadding)),
      m_index(m_original),
      m_edits(m_index)
{
}

std::optional<std::string_view> SettingsFile::find(std::string_view section,
                                                   std::string_view key) const
{
    if (m_read != ReadResult::Read)
        return std::nullopt;
    if (const std::optional<std::string_view> written = m_edits.find(section, key))
        return written;
    return m_index.find(section, key);
}

std::string SettingsFile::ReadSetting(std::string_view section, std::string_view key,
                                      std::string_view defaultValue) const
{
    // What the profile read's buffer of 255 NULs would hold, without filling one: at most 254
    // characters of the value, or of the default when there is none, then the two cuts.
    const std::optional<std::string_view> value = find(section, key);
    std::string_view held = (value ? *value : defaultValue).substr(0, kReadBufferSize - 1);
    // The count only tells empty from not empty; the cuts decide the length.
    if (held.empty())
        return std::string(defaultValue);
    held = held.substr(0, held.find('\0'));
    return std::string(held.substr(0, held.find(' ')));
}

bool SettingsFile::HasSetting(std::string_view section, std::string_view key) const
{
    const std::optional<std::string_view> value = find(section, key);
    return value && !value->empty();
}

void SettingsFile::WriteSetting(std::string_view section, std::string_view key,
                                std::string_view value)
{
    if (isStorableEntry(section, key, value))
        m_edits.set(section, key, value);
}

std::optional<SaveError> SettingsFile::save() const
{
    if (m_read == ReadResult::Failed)
        return SaveError { m_iniPath, m_readFailure };
    // Rewriting identical bytes would change nothing but the time stamp.
    if (m_read == ReadResult::Read && !m_edits.changesText() && !m_droppedPadding) {
        removeLeftovers(m_iniPath);
        return syncUnchangedFile(m_iniPath);
    }
    return replaceFilePieces(m_iniPath, m_edits.pieces(), Durability::Synced);
}

std::string CutAtNul(std::string_view text)
{
    return cutAt(text, '\0');
}

std::string CutAtSpace(std::string_view text)
{
    return cutAt(text, ' ');
}

} // namespace tintwell::persist
