/*
 * Cuts INI text into lines and sorts each by its first character or equals sign. Lines, names and
 * values are views into the caller's text, so that text must stay alive and unchanged while they
 * are used. LineReader moves from one lineAt result to the next, and parse takes the content of
 * such a line. Writing goes the other way: name, equals sign and value are joined unaltered, the
 * form isEntryLine compares with.
 */
#include "persist/iniline.h"

#include <algorithm>
#include <cstdint>

namespace tintwell::persist::ini {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool sameName(std::string_view a, std::string_view b)
{
    // Most names asked for are spelt as the file spells them.
    return a.size() == b.size()
            && (a == b || std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                    return lowerAscii(x) == lowerAscii(y);
                }));
}

std::size_t NameHash::operator()(std::string_view name) const
{
    // FNV-1a over the lower-case bytes.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : name) {
        // Folding case as sameName does gives equal names equal hashes. The cast keeps a byte
        // above 127 from being sign-extended into the upper bits.
        hash ^= static_cast<unsigned char>(lowerAscii(c));
        hash *= 1099511628211ULL;
    }
    return static_cast<std::size_t>(hash);
}

std::size_t firstLineBegin(std::string_view text)
{
    return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

Line lineAt(std::string_view text, std::size_t begin)
{
    Line line;
    const std::size_t newLine = text.find('\n', begin);
    line.begin = begin;
    line.hasLineEnd = newLine != std::string_view::npos;
    line.end = line.hasLineEnd ? newLine + 1 : text.size();
    std::size_t contentEnd = line.hasLineEnd ? newLine : text.size();
    // For "a=1\r\nb" from 0, the LF is at 4, end is 5 and content is "a=1". A CR with no LF after
    // it stays in the content.
    if (line.hasLineEnd && contentEnd > begin && text[contentEnd - 1] == '\r')
        --contentEnd;
    line.content = text.substr(begin, contentEnd - begin);
    return line;
}

std::string_view valueAsRead(std::string_view written)
{
    std::string_view value = trimmed(written);
    // A lone quote is too short to be a pair and stays. Blanks inside the quotes survive, since
    // trimming came first.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

ParsedLine parse(std::string_view content)
{
    const std::string_view text = trimmed(content);
    if (text.empty())
        return { LineKind::Blank, {}, {} };
    if (text.front() == ';')
        return { LineKind::Comment, {}, {} };
    if (text.front() == '[') {
        const std::string_view inside = text.substr(1);
        // Without a closing bracket, find gives npos and the rest of the line is the name.
        return { LineKind::Section, trimmed(inside.substr(0, inside.find(']'))), {} };
    }
    // The first equals sign splits the line: "a=b=c" has key "a" and value "b=c".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return { LineKind::Other, {}, {} };
    return { LineKind::Entry, trimmed(text.substr(0, equals)),
             valueAsRead(text.substr(equals + 1)) };
}

namespace {

constexpr std::string_view kEquals = "=";

} // namespace

void appendEntry(std::string &text, std::string_view name, std::string_view value)
{
    text.append(name).append(kEquals).append(value);
}

void appendEntry(std::vector<std::string_view> &pieces, std::string_view name,
                 std::string_view value)
{
    pieces.insert(pieces.end(), { name, kEquals, value });
}

bool isEntryLine(std::string_view content, std::string_view name, std::string_view value)
{
    // The equal sizes leave no gap or overlap between the three parts.
    return content.size() == name.size() + kEquals.size() + value.size()
            && content.starts_with(name) && content.substr(name.size()).starts_with(kEquals)
            && content.ends_with(value);
}

LineReader::LineReader(std::string_view text) : LineReader(text, firstLineBegin(text), text.size())
{
}

LineReader::LineReader(std::string_view text, std::size_t begin, std::size_t end)
    : m_text(text), m_position(begin), m_end(end)
{
}

bool LineReader::next(Line &line)
{
    // The end limits where a line may start, not where it stops.
    if (m_position >= m_end)
        return false;
    line = lineAt(m_text, m_position);
    m_position = line.end;
    return true;
}

} // namespace tintwell::persist::ini
