#pragma once

// One line of INI text and what it holds, by the rules of profiletext.h. Both the line-by-line
// reader there and the index of profileindex.h read lines through these, so they cannot drift
// apart on what a section, an entry or a comment is.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tintwell::persist::ini {

inline constexpr std::string_view kNewLine = "\r\n";
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// The letter in lower case; any other character as it is.
inline char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// The text without blanks (spaces and tabs) at either end.
std::string_view trimmed(std::string_view text);

/// Whether two section or key names match, ASCII letters in either case.
bool sameName(std::string_view a, std::string_view b);

/// A hash of a name that agrees with sameName.
struct NameHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const;
};

struct SameName
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return sameName(a, b); }
};

/// One line of the text: its content without the line end, and where the whole line ends.
struct Line
{
    std::string_view content;
    std::size_t begin = 0;
    std::size_t end = 0; ///< just after the line end, or the end of the text for a last line
    bool hasLineEnd = false;
};

/// Where the first line starts: after a byte order mark, which an editor that saved the file
/// as UTF-8 may have put first.
std::size_t firstLineBegin(std::string_view text);

/// The line that starts at begin (which is before the end of the text). A LF ends a line, and
/// a CR right before it belongs to the line end.
Line lineAt(std::string_view text, std::size_t begin);

enum class LineKind { Blank, Comment, Section, Entry, Other };

/// What a line is, with the section's name or the entry's key and value (as read).
struct ParsedLine
{
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

ParsedLine parse(std::string_view content);

/// What a read gives for a value stored as written: without blanks at its ends, and without
/// the double quotes that enclose it.
std::string_view valueAsRead(std::string_view written);

/// Appends the content of an entry line as a write makes it: "name=value", no line end.
void appendEntry(std::string &text, std::string_view name, std::string_view value);

/// The same line as pieces that point at name, value and a constant, for a text written out in
/// pieces.
void appendEntry(std::vector<std::string_view> &pieces, std::string_view name,
                 std::string_view value);

/// Whether the content of a line is the entry line a write would make of name and value.
bool isEntryLine(std::string_view content, std::string_view name, std::string_view value);

/// Walks the lines that start from begin up to end (the whole text by default).
class LineReader
{
public:
    explicit LineReader(std::string_view text);
    LineReader(std::string_view text, std::size_t begin, std::size_t end);

    bool next(Line &line);

private:
    std::string_view m_text;
    std::size_t m_position = 0;
    std::size_t m_end = 0;
};

} // namespace tintwell::persist::ini
