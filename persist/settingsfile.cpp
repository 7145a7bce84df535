#include "persist/settingsfile.h"

#include "persist/profile.h"
#include "persist/profiletext.h"

#include <array>
#include <utility>

namespace tintwell::persist {

namespace {

/// Room for 254 characters and the NUL after them.
constexpr std::size_t kReadBufferSize = 255;

/// Drops a last line of nothing but spaces: what a rewrite in place that was killed before it
/// cut the file to length leaves (paddedRewrite). It means nothing to the reader, and the next
/// save leaves it out rather than keep it for good.
void dropRewritePadding(std::string &text)
{
    const std::size_t lastLine = text.find_last_of('\n') + 1; // 0 when there is one line only
    if (lastLine < text.size() && text.find_first_not_of(' ', lastLine) == std::string::npos)
        text.erase(lastLine);
}

std::string cutAt(std::string_view text, char stop)
{
    return std::string(text.substr(0, text.find(stop)));
}

} // namespace

SettingsFile::SettingsFile(std::string iniPath) : m_iniPath(std::move(iniPath))
{
    m_read = readFileBytes(m_iniPath, m_original, &m_readFailure);
    m_text = m_original;
    dropRewritePadding(m_text);
}

std::string SettingsFile::ReadSetting(std::string_view section, std::string_view key,
                                      std::string_view defaultValue) const
{
    std::array<char, kReadBufferSize> buffer {};
    const std::string *text = m_read == ReadResult::Read ? &m_text : nullptr;
    const std::size_t count = readProfileText(text, section, key, defaultValue, buffer);
    // The count only tells empty from not empty; the cuts decide the length.
    if (count == 0)
        return std::string(defaultValue);
    return CutAtSpace(CutAtNul(std::string_view(buffer.data(), buffer.size())));
}

bool SettingsFile::HasSetting(std::string_view section, std::string_view key) const
{
    if (m_read != ReadResult::Read)
        return false;
    const std::optional<std::string_view> value = findProfileValue(m_text, section, key);
    return value && !value->empty();
}

void SettingsFile::WriteSetting(std::string_view section, std::string_view key,
                                std::string_view value)
{
    writeProfileText(m_text, section, key, value);
}

std::optional<SaveError> SettingsFile::save() const
{
    if (m_read == ReadResult::Failed)
        return SaveError { m_iniPath, m_readFailure };
    // Rewriting identical bytes would change nothing but the time stamp.
    if (m_read == ReadResult::Read && m_text == m_original) {
        removeLeftovers(m_iniPath);
        return syncUnchangedFile(m_iniPath);
    }
    return replaceFileBytes(m_iniPath, m_text, Durability::Synced);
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
