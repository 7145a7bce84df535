#include "persist/settingsfile.h"

#include "persist/profile.h"

#include <array>
#include <utility>

namespace tintwell::persist {

namespace {

/// Room for 254 characters and the NUL after them.
constexpr std::size_t kReadBufferSize = 255;

std::string cutAt(std::string_view text, char stop)
{
    return std::string(text.substr(0, text.find(stop)));
}

} // namespace

SettingsFile::SettingsFile(std::string iniPath) : m_iniPath(std::move(iniPath)) { }

std::string SettingsFile::ReadSetting(std::string_view section, std::string_view key,
                                      std::string_view defaultValue) const
{
    std::array<char, kReadBufferSize> buffer {};
    const std::size_t count = readProfileString(m_iniPath, section, key, defaultValue, buffer);
    // The count only tells empty from not empty; the cuts decide the length.
    if (count == 0)
        return std::string(defaultValue);
    return CutAtSpace(CutAtNul(std::string_view(buffer.data(), buffer.size())));
}

void SettingsFile::WriteSetting(std::string_view section, std::string_view key,
                                std::string_view value) const
{
    writeProfileString(m_iniPath, section, key, value, Durability::Deferred);
}

void SettingsFile::flush() const
{
    syncFile(m_iniPath);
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
