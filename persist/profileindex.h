#pragma once

// Where the sections and entries of INI text are, by the rules of profiletext.h, so that the 44
// reads of a load and the look-ups of a save do not each walk the text from the top. One pass
// over the text lists where every section header starts, found by a byte search for "[" rather
// than by parsing each line. A section is found in that list the first time its name is asked
// for and then remembered, and its entries are tabled then; a header is parsed only when the
// first letter of its name is that of a name asked for. So no line of the text is parsed twice,
// and the sections of other programs cost little more than the search.

#include "persist/iniline.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintwell::persist {

class ProfileIndex
{
public:
    /// One entry of a section: the first of its key there.
    struct Entry
    {
        ini::Line line;
        std::string_view name; ///< as the text spells it
        std::string_view value; ///< as a read gives it
    };

    /// The first section of a name, from its header to the next header or the end of the text.
    class Section
    {
    public:
        Section(std::string_view text, const ini::Line &header, std::size_t end);

        /// The first entry of the key in this section, or nullptr.
        const Entry *entry(std::string_view key) const;

        /// Where a write puts a key this section lacks: after this line, which is the header or
        /// the last line of the section that is neither blank nor a comment.
        const ini::Line &lastLine() const;

    private:
        /// The first entry of each key, in the order of the text, found through a table of
        /// their positions by the hash of the name (open addressing, at most half full): a
        /// section's look-ups cost two allocations, not one a key.
        struct Entries
        {
            std::vector<Entry> list;
            std::vector<std::uint32_t> slots; ///< position in list + 1, or 0 for none
            ini::Line lastLine;

            /// The slot where the probe for the name ends: its entry's, or an empty one.
            std::size_t probe(std::string_view name) const;
        };
        const Entries &entries() const;

        std::string_view m_text;
        ini::Line m_header;
        std::size_t m_end = 0;
        // Tabled by the first look-up, which is why a const index is for one thread at a time.
        mutable std::optional<Entries> m_entries;
    };

    /// Lists the headers of the text, which must outlive the index unchanged.
    explicit ProfileIndex(std::string_view text);

    ProfileIndex(const ProfileIndex &) = delete;
    ProfileIndex &operator=(const ProfileIndex &) = delete;

    std::string_view text() const { return m_text; }

    /// The first section of the name, or nullptr.
    const Section *section(std::string_view name) const;

    /// What findProfileValue gives on the text: the value of the first entry of the key in the
    /// first section of the name, or nothing.
    std::optional<std::string_view> find(std::string_view section, std::string_view key) const;

private:
    /// Where a header line starts, and the first character of its name in lower case: unless
    /// that is the first of a name asked for, the header names another section (or none), and
    /// its line need not be parsed.
    struct Header
    {
        std::size_t begin = 0;
        char initial = '\0';
    };

    /// Whether the header names the section name.
    bool headerNames(const Header &header, std::string_view name) const;

    /// A name asked for, with the first section of that name, or nothing when the text has none.
    struct Found
    {
        std::string name;
        std::optional<Section> section;
    };

    std::string_view m_text;
    std::vector<Header> m_headers; ///< in the order of the text
    // The names asked for so far, filled by the look-ups like the entries of a section: a load
    // asks for two, so they are looked through in turn. A deque, since its elements stay where
    // they are as it grows.
    mutable std::deque<Found> m_found;
    mutable const Found *m_lastFound = nullptr;
};

} // namespace tintwell::persist
