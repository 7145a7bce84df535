#pragma once

// The writes of one save into INI text, gathered and then applied in one pass. The text that
// comes out is byte for byte the one that the same writes, made one after another by
// applyProfileValue (profiletext.h), would give: an existing key has its line rewritten in
// place, keys a section lacks follow its last line in the order of their first write, and
// missing sections follow the text in that order too.

#include "persist/profileindex.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tintwell::persist {

class ProfileEdits
{
public:
    /// Edits of the text of the index, which must outlive these edits.
    explicit ProfileEdits(const ProfileIndex &index);

    /// Stores value under key in section. The entry must be storable (isStorableEntry).
    void set(std::string_view section, std::string_view key, std::string_view value);

    /// The value a read of the edited text gives for the key when one of the writes stored it;
    /// nothing when none did, and the text's own value stands.
    std::optional<std::string_view> find(std::string_view section, std::string_view key) const;

    /// Whether no write was made.
    bool empty() const { return m_rewrites.empty() && m_added.empty(); }

    /// Whether the edited text differs from the text in any byte.
    bool changesText() const;

    /// The text with every write, as pieces to be written one after another: stretches of the
    /// text, and what a write put in place of a line or added. They point into the text and
    /// into these edits, and hold while neither changes.
    std::vector<std::string_view> pieces() const;

    /// The text with every write, in one string.
    std::string apply() const;

private:
    struct Rewrite
    {
        const ProfileIndex::Entry *entry;
        std::string value;
    };

    struct AddedEntry
    {
        std::string key;
        std::string value;
    };

    /// Keys a section lacks, in the order of their first write.
    struct AddedKeys
    {
        const ProfileIndex::Section *existing = nullptr; ///< nullptr: the section is new
        std::string section; ///< the name as first written, for a new section's header
        std::size_t order = 0; ///< among the new sections
        std::vector<AddedEntry> entries;
        std::unordered_map<std::string, std::size_t, ini::NameHash, ini::SameName> byKey;
    };

    struct Splice;

    static void appendAdded(std::vector<std::string_view> &pieces, const AddedKeys &added);

    const ProfileIndex &m_index;
    std::map<std::size_t, Rewrite> m_rewrites; ///< by where the line starts
    std::unordered_map<std::string, AddedKeys, ini::NameHash, ini::SameName> m_added;
    std::size_t m_newSections = 0;
};

} // namespace tintwell::persist
