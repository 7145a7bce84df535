#include "persist/profileindex.h"

#include <utility>

namespace tintwell::persist {

ProfileIndex::Section::Section(std::string_view text, const ini::Line &header)
    : m_text(text), m_header(header), m_end(text.size())
{
}

const ProfileIndex::Section::Entries &ProfileIndex::Section::entries() const
{
    if (m_entries)
        return *m_entries;
    Entries table;
    table.lastLine = m_header;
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
    Section *previous = nullptr;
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
        if (previous)
            previous->m_end = begin;
        // Only the first section of a name counts; a later one of the same name only ends the
        // section before it.
        const auto [place, added] =
                m_sections.try_emplace(ini::parse(header.content).name, text, header);
        previous = added ? &place->second : nullptr;
        from = header.end;
    }
}

const ProfileIndex::Section *ProfileIndex::section(std::string_view name) const
{
    const auto found = m_sections.find(ini::trimmed(name));
    return found == m_sections.end() ? nullptr : &found->second;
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
