#include "persist/profileindex.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <utility>

namespace tintwell::persist {

ProfileIndex::Section::Section(std::string_view text, const ini::Line &header, std::size_t end)
    : m_text(text), m_header(header), m_end(end)
{
}

std::size_t ProfileIndex::Section::Entries::probe(std::string_view name) const
{
    const std::size_t mask = slots.size() - 1;
    const std::size_t hash = ini::NameHash {}(name);
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = slots[slot];
        if (held == 0 || ini::sameName(list[held - 1].name, name))
            return slot;
    }
}

const ProfileIndex::Section::Entries &ProfileIndex::Section::entries() const
{
    if (m_entries)
        return *m_entries;
    Entries table;
    table.lastLine = m_header;
    // Room for a key on every line, so that the table is never more than half full.
    const auto lines = static_cast<std::size_t>(
            std::count(m_text.begin() + static_cast<std::ptrdiff_t>(m_header.end),
                       m_text.begin() + static_cast<std::ptrdiff_t>(m_end), '\n'));
    table.list.reserve(lines + 1);
    table.slots.resize(std::bit_ceil(2 * (lines + 1)));
    ini::LineReader reader(m_text, m_header.end, m_end);
    ini::Line line;
    while (reader.next(line)) {
        const ini::ParsedLine parsed = ini::parse(line.content);
        if (parsed.kind == ini::LineKind::Entry) {
            std::uint32_t &slot = table.slots[table.probe(parsed.name)];
            if (slot == 0) {
                table.list.push_back({ line, parsed.name, parsed.value });
                slot = static_cast<std::uint32_t>(table.list.size());
            }
        }
        if (parsed.kind == ini::LineKind::Entry || parsed.kind == ini::LineKind::Other)
            table.lastLine = line;
    }
    return m_entries.emplace(std::move(table));
}

const ProfileIndex::Entry *ProfileIndex::Section::entry(std::string_view key) const
{
    const Entries &table = entries();
    const std::uint32_t held = table.slots[table.probe(ini::trimmed(key))];
    return held == 0 ? nullptr : &table.list[held - 1];
}

const ini::Line &ProfileIndex::Section::lastLine() const
{
    return entries().lastLine;
}

ProfileIndex::ProfileIndex(std::string_view text) : m_text(text)
{
    // A header is a line whose first character after blanks is "[": search for the bracket and
    // look back to the line's start, rather than parse every line of the text. Any other "[" on
    // a header's line follows another character on it, so it is no header.
    const std::size_t firstLine = ini::firstLineBegin(text);
    for (std::size_t bracket = text.find('[', firstLine); bracket != std::string_view::npos;
         bracket = text.find('[', bracket + 1)) {
        std::size_t begin = bracket;
        while (begin > firstLine && ini::isBlank(text[begin - 1]))
            --begin;
        if (begin != firstLine && text[begin - 1] != '\n')
            continue;
        // The name starts after the blanks that follow the bracket.
        std::size_t initial = bracket + 1;
        while (initial < text.size() && ini::isBlank(text[initial]))
            ++initial;
        m_headers.push_back(
                { begin, initial < text.size() ? ini::lowerAscii(text[initial]) : '\0' });
    }
}

bool ProfileIndex::headerNames(const Header &header, std::string_view name) const
{
    if (!name.empty() && header.initial != ini::lowerAscii(name.front()))
        return false;
    return ini::sameName(ini::parse(ini::lineAt(m_text, header.begin).content).name, name);
}

const ProfileIndex::Section *ProfileIndex::section(std::string_view name) const
{
    name = ini::trimmed(name);
    // A load asks for one section many times in a row.
    if (m_lastFound && ini::sameName(m_lastFound->name, name))
        return m_lastFound->section ? &*m_lastFound->section : nullptr;
    auto found = std::ranges::find_if(
            m_found, [name](const Found &each) { return ini::sameName(each.name, name); });
    if (found == m_found.end()) {
        // Only the first section of a name counts; it ends where the next header, of any name,
        // starts.
        std::optional<Section> first;
        const auto header = std::ranges::find_if(
                m_headers, [this, name](const Header &each) { return headerNames(each, name); });
        if (header != m_headers.end()) {
            const auto next = std::next(header);
            first.emplace(m_text, ini::lineAt(m_text, header->begin),
                          next == m_headers.end() ? m_text.size() : next->begin);
        }
        found = m_found.insert(m_found.end(), { std::string(name), std::move(first) });
    }
    m_lastFound = &*found;
    return found->section ? &*found->section : nullptr;
}

std::optional<std::string_view> ProfileIndex::find(std::string_view section,
                                                   std::string_view key) const
{
    const Section *place = this->section(section);
    if (!place)
        return std::nullopt;
    const Entry *entry = place->entry(key);
    if (!entry)
        return std::nullopt;
    return entry->value;
}

} // namespace tintwell::persist
