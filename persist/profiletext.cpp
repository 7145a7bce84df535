#include "persist/profiletext.h"

#include <algorithm>

namespace tintwell::persist {

namespace {

constexpr std::string_view kNewLine = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

/// One line of the text: its content without the line end, and where the whole line ends.
struct Line
{
    std::string_view content;
    std::size_t begin = 0;
    std::size_t end = 0; ///< just after the line end, or the end of the text for a last line
    bool hasLineEnd = false;
};

enum class LineKind { Blank, Comment, Section, Entry, Other };

/// What a line is, with the section's name or the entry's key and value.
struct ParsedLine
{
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

ParsedLine parse(std::string_view content)
{
    const std::string_view text = trimmed(content);
    if (text.empty())
        return { LineKind::Blank, {}, {} };
    if (text.front() == ';')
        return { LineKind::Comment, {}, {} };
    if (text.front() == '[') {
        const std::string_view inside = text.substr(1);
        return { LineKind::Section, trimmed(inside.substr(0, inside.find(']'))), {} };
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return { LineKind::Other, {}, {} };
    std::string_view value = trimmed(text.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return { LineKind::Entry, trimmed(text.substr(0, equals)), value };
}

/// Walks the text line by line; a LF ends a line, and a CR right before it belongs to the end.
class LineReader
{
public:
    explicit LineReader(std::string_view text) : m_text(text)
    {
        // An editor that saved the file as UTF-8 may have put a byte order mark first.
        if (m_text.starts_with(kByteOrderMark))
            m_position = kByteOrderMark.size();
    }

    bool next(Line &line)
    {
        if (m_position >= m_text.size())
            return false;
        const std::size_t newLine = m_text.find('\n', m_position);
        line.begin = m_position;
        line.hasLineEnd = newLine != std::string_view::npos;
        line.end = line.hasLineEnd ? newLine + 1 : m_text.size();
        std::size_t contentEnd = line.hasLineEnd ? newLine : m_text.size();
        if (line.hasLineEnd && contentEnd > m_position && m_text[contentEnd - 1] == '\r')
            --contentEnd;
        line.content = m_text.substr(m_position, contentEnd - m_position);
        m_position = line.end;
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_position = 0;
};

/// Where the write goes: the first section of that name and, in it, the first entry of the key.
struct Place
{
    bool sectionFound = false;
    bool keyFound = false;
    Line keyLine; ///< the entry to rewrite, when keyFound
    std::string_view keyAsWritten;
    Line lastLineOfSection; ///< the header or its last non-blank, non-comment line
};

Place locate(std::string_view text, std::string_view section, std::string_view key)
{
    Place place;
    bool inSection = false;
    LineReader reader(text);
    Line line;
    while (reader.next(line)) {
        const ParsedLine parsed = parse(line.content);
        if (parsed.kind == LineKind::Section) {
            if (inSection)
                break;
            inSection = !place.sectionFound && sameName(parsed.name, section);
            if (inSection) {
                place.sectionFound = true;
                place.lastLineOfSection = line;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (parsed.kind == LineKind::Entry && sameName(parsed.name, key)) {
            place.keyFound = true;
            place.keyLine = line;
            place.keyAsWritten = parsed.name;
            break;
        }
        if (parsed.kind == LineKind::Entry || parsed.kind == LineKind::Other)
            place.lastLineOfSection = line;
    }
    return place;
}

} // namespace

std::optional<std::string_view> findProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key)
{
    // A read finds the entry that a write would rewrite: the first of the key in the first
    // section of the name.
    const Place place = locate(text, trimmed(section), trimmed(key));
    if (!place.keyFound)
        return std::nullopt;
    return parse(place.keyLine.content).value;
}

bool isStorableEntry(std::string_view section, std::string_view key, std::string_view value)
{
    const auto breaksLine = [](std::string_view text) {
        return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    };
    const std::string_view name = trimmed(key);
    return !breaksLine(section) && !breaksLine(key) && !breaksLine(value)
            && section.find(']') == std::string_view::npos && !name.empty()
            && name.find('=') == std::string_view::npos && name.front() != '['
            && name.front() != ';';
}

void applyProfileValue(std::string &text, std::string_view section, std::string_view key,
                       std::string_view value)
{
    section = trimmed(section);
    key = trimmed(key);
    const Place place = locate(text, section, key);
    const auto entry = [&](std::string_view name) {
        std::string line;
        line.reserve(name.size() + 1 + value.size() + kNewLine.size());
        return line.append(name).append("=").append(value);
    };

    if (place.keyFound) {
        // Only the value changes; the key keeps the spelling the file gave it.
        const Line &line = place.keyLine;
        text.replace(line.begin, line.content.size(), entry(place.keyAsWritten));
    } else if (place.sectionFound) {
        const Line &after = place.lastLineOfSection;
        std::string inserted = after.hasLineEnd ? std::string() : std::string(kNewLine);
        inserted.append(entry(key)).append(kNewLine);
        text.insert(after.end, inserted);
    } else {
        if (!text.empty() && !text.ends_with('\n') && text != kByteOrderMark)
            text.append(kNewLine);
        text.append("[").append(section).append("]").append(kNewLine);
        text.append(entry(key)).append(kNewLine);
    }
}

std::string setProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value)
{
    std::string result(text);
    applyProfileValue(result, section, key, value);
    return result;
}

} // namespace tintwell::persist
