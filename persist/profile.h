#pragma once

// The two profile calls the settings file rests on: read one value into a fixed buffer with a
// fallback, and write one value. Each comes in two forms with the same rules: on the text of a
// file already in memory, and on a file named by its path, read and written at every call.

#include "persist/filebytes.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tintwell::persist {

/// Copies the value of key in section of the text into buffer, cut to buffer.size() - 1
/// characters and followed by a NUL; copies the default instead (cut the same way) when the
/// text (nothing when there is no file), the section or the key is missing. Returns the number
/// of characters copied, without the NUL: 0 for a key whose value is empty. An empty buffer
/// receives nothing.
std::size_t readProfileText(const std::string *text, std::string_view section, std::string_view key,
                            std::string_view defaultValue, std::span<char> buffer);

/// Stores value under key in section of the text, creating the section when missing. Returns
/// false, with the text unchanged, when the entry cannot be stored (isStorableEntry).
bool writeProfileText(std::string &text, std::string_view section, std::string_view key,
                      std::string_view value);

// The forms on a named file read or write it at every call. The program itself never does: it
// reads twl.ini once and saves it once (settingsfile.h). They stay for the benchmark and the
// tests, which measure and check that one save against a run of single calls.

/// readProfileText on the file's current content; a file that cannot be read counts as none.
std::size_t readProfileString(const std::string &path, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::span<char> buffer);

/// writeProfileText on the file's current content, replacing the file atomically when the text
/// changed. Returns false, with the file unchanged, when the file cannot be read or written or
/// the entry cannot be stored.
bool writeProfileString(const std::string &path, std::string_view section, std::string_view key,
                        std::string_view value, Durability durability = Durability::Synced);

} // namespace tintwell::persist
