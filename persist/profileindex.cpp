#include "persist/profileindex.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tintwell::persist {

ProfileIndex::Section::Section(std::string_view text, const ini::Line &header, std::size_t end)
    : m_text(text), m_header(header), m_end(end)
{
}

const ProfileIndex::Section::Entries &ProfileIndex::Section::entries() const
{
    if (m_entries)
        return *m_entries;
    Entries table;
    table.lastLine = m_header;
    table.byName.reserve(static_cast<std::size_t>(
            std::count(m_text.begin() + static_cast<std::ptrdiff_t>(m_header.end),
                       m_text.begin() + static_cast<std::ptrdiff_t>(m_end), '\n')));
    ini::LineReader reader(m_text, m_header.end, m_end);
    ini::Line line;
    while (reader.next(line)) {
        const ini::ParsedLine parsed = ini::parse(line.content);
        if (parsed.kind == ini::LineKind::Entry)
            table.byName.try_emplace(parsed.name, Entry { line, parsed.name, parsed.value });
        if (parsed.kind == ini::LineKind::Entry || parsed.kind == ini::LineKind::Other)
            table.lastLine = line;
    }
    return m_entries.emplace(std::move(table));
}

const ProfileIndex::Entry *ProfileIndex::Section::entry(std::string_view key) const
{
    const Entries &table = entries();
    const auto found = table.byName.find(ini::trimmed(key));
    return found == table.byName.end() ? nullptr : &found->second;
}

const ini::Line &ProfileIndex::Section::lastLine() const
{
    return entries().lastLine;
}

ProfileIndex::ProfileIndex(std::string_view text) : m_text(text)
{
    // A header is a line whose first character after blanks is "[": search for the bracket and
    // look back to the line's start, rather than parse every line of the text.
    const std::size_t firstLine = ini::firstLineBegin(text);
    std::size_t from = firstLine;
    for (;;) {
        const std::size_t bracket = text.find('[', from);
        if (bracket == std::string_view::npos)
            break;
        std::size_t begin = bracket;
        while (begin > firstLine && ini::isBlank(text[begin - 1]))
            --begin;
        if (begin > firstLine && text[begin - 1] != '\n') {
            from = bracket + 1;
            continue;
        }
        const ini::Line header = ini::lineAt(text, begin);
        m_headers.push_back({ begin, ini::parse(header.content).name });
        from = header.end;
    }
}

const ProfileIndex::Section *ProfileIndex::section(std::string_view name) const
{
    name = ini::trimmed(name);
    // A load asks for one section many times in a row.
    if (m_lastFound && ini::sameName(m_lastFound->first, name))
        return m_lastFound->second ? &*m_lastFound->second : nullptr;
    auto found = m_found.find(name);
    if (found == m_found.end()) {
        // Only the first section of a name counts; it ends where the next header, of any name,
        // starts.
        std::optional<Section> first;
        const auto header = std::ranges::find_if(
                m_headers, [name](const Header &each) { return ini::sameName(each.name, name); });
        if (header != m_headers.end()) {
            const auto next = std::next(header);
            first.emplace(m_text, ini::lineAt(m_text, header->begin),
                          next == m_headers.end() ? m_text.size() : next->begin);
        }
        found = m_found.emplace(name, std::move(first)).first;
    }
    m_lastFound = &*found;
    return found->second ? &*found->second : nullptr;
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
