#include "persist/profile.h"

#include "persist/profiletext.h"

#include <algorithm>
#include <optional>

namespace tintwell::persist {

std::size_t readProfileText(const std::string *text, std::string_view section, std::string_view key,
                            std::string_view defaultValue, std::span<char> buffer)
{
    if (buffer.empty())
        return 0;
    std::optional<std::string_view> value;
    if (text)
        value = findProfileValue(*text, section, key);
    const std::string_view source = value ? *value : defaultValue;
    const std::size_t count = std::min(source.size(), buffer.size() - 1);
    std::copy_n(source.begin(), count, buffer.begin());
    buffer[count] = '\0';
    return count;
}

bool writeProfileText(std::string &text, std::string_view section, std::string_view key,
                      std::string_view value)
{
    if (!isStorableEntry(section, key, value))
        return false;
    applyProfileValue(text, section, key, value);
    return true;
}

std::size_t readProfileString(const std::string &path, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::span<char> buffer)
{
    // The capacity is kept so that a run of reads does not allocate each time.
    thread_local std::string bytes;
    const bool read = readFileBytes(path, bytes) == ReadResult::Read;
    return readProfileText(read ? &bytes : nullptr, section, key, defaultValue, buffer);
}

bool writeProfileString(const std::string &path, std::string_view section, std::string_view key,
                        std::string_view value, Durability durability)
{
    std::string old;
    // A file that exists but cannot be read is not taken for an empty one: writing it would
    // throw every other setting away.
    if (readFileBytes(path, old) == ReadResult::Failed)
        return false;
    std::string updated = old;
    if (!writeProfileText(updated, section, key, value))
        return false;
    // Rewriting identical bytes would change nothing but the time stamp.
    if (updated == old)
        return true;
    return !replaceFileBytes(path, updated, durability);
}

} // namespace tintwell::persist
