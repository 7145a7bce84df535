#pragma once

// The two profile calls the settings file rests on: read one value into a fixed buffer with a
// fallback, and write one value. Both take the file's path and keep nothing between calls.

#include "persist/filebytes.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tintwell::persist {

/// Copies the value of key in section of the file into buffer, cut to buffer.size() - 1
/// characters and followed by a NUL; copies the default instead (cut the same way) when the
/// file, the section or the key is missing. Returns the number of characters copied, without
/// the NUL: 0 for a key whose value is empty. An empty buffer receives nothing.
std::size_t readProfileString(const std::string &path, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::span<char> buffer);

/// Stores value under key in section of the file, creating the file and the section when
/// missing and replacing the file atomically. Returns false, with the file unchanged, when the
/// write fails or the entry cannot be stored (isStorableEntry).
bool writeProfileString(const std::string &path, std::string_view section, std::string_view key,
                        std::string_view value, Durability durability = Durability::Synced);

} // namespace tintwell::persist
