#pragma once

// INI text as the settings file holds it, read and edited the way a file written on Windows
// expects: section and key names match without regard to letter case, blanks around "=" and at
// the ends of a value do not count, a value in matching double quotes loses them, lines
// starting with ";" are comments, the first of duplicate sections or keys wins, and lines may
// end with CR LF or LF. New lines are written with CR LF.
//
// These walk the text line by line from the top at every call: right for the single profile
// calls of profile.h, and the plain statement of the rules that the index (profileindex.h) and
// the one-pass edits (profileedits.h) of the settings file are tested against.

#include <optional>
#include <string>
#include <string_view>

namespace tintwell::persist {

/// The value of key in section, or nothing when the section or the key is missing.
std::optional<std::string_view> findProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key);

/// Whether a section, key and value can be stored so that they read back as written: no line
/// breaks or NULs anywhere, a non-empty key without "=", a section without "]".
bool isStorableEntry(std::string_view section, std::string_view key, std::string_view value);

/// The text with key in section holding value. An existing key has its line rewritten; a
/// missing key is added at the end of its section, a missing section at the end of the text.
/// Every other line stays byte for byte. The entry must be storable (isStorableEntry).
std::string setProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value);

/// setProfileValue on the text where it is, for a run of writes that edits one text.
void applyProfileValue(std::string &text, std::string_view section, std::string_view key,
                       std::string_view value);

} // namespace tintwell::persist
