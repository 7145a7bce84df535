/*
 * Reads and edits single values in INI text, scanning from the top on each call. Reads and writes
 * share locate, which turns a section and key into a Place and expects both names already trimmed.
 * A write then takes one of three paths: it replaces the content of the key's line, inserts a line
 * after the section's last one, or appends a new section.
 */
#include "persist/profiletext.h"

#include "persist/iniline.h"

namespace tintwell::persist {

namespace {

using ini::kByteOrderMark;
using ini::kNewLine;
using ini::Line;
using ini::LineKind;
using ini::LineReader;
using ini::parse;
using ini::ParsedLine;
using ini::sameName;
using ini::trimmed;

/// Where the write goes: the first section of that name and, in it, the first entry of the key.
struct Place
{
    // keyFound is set only once sectionFound is; with neither set, the lines below hold nothing to
    // use.
    bool sectionFound = false;
    bool keyFound = false;
    Line keyLine; ///< the entry to rewrite, when keyFound
    // A view into the scanned text, so a write must copy it before it edits that text.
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
            // Any header ends the wanted section, even one that repeats its name, so keys under a
            // duplicate section are not looked at.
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
        // Blank lines and comments do not move this on: with x=1, a comment and a blank line
        // before the next header, a new key goes right below x=1.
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
    // A key that is present with nothing after its "=" gives an empty value; only a missing key or
    // section gives nullopt.
    return parse(place.keyLine.content).value;
}

bool isStorableEntry(std::string_view section, std::string_view key, std::string_view value)
{
    const auto breaksLine = [](std::string_view text) {
        // The length is given because the set ends in a NUL, which would be dropped if the literal
        // were measured as a C string.
        return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    };
    // Tested as trimmed, the form in which it is written: a leading "[" would read back as a
    // header, a leading ";" as a comment.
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
        ini::appendEntry(line, name, value);
        return line;
    };

    if (place.keyFound) {
        // Only the value changes; the key keeps the spelling the file gave it.
        const Line &line = place.keyLine;
        // The content excludes the line end, so the line keeps its own CR LF or LF.
        text.replace(line.begin, line.content.size(), entry(place.keyAsWritten));
    } else if (place.sectionFound) {
        const Line &after = place.lastLineOfSection;
        // Only the last line of the text can lack a line end; without this, x=1 and a new y=2
        // would run together as x=1y=2.
        std::string inserted = after.hasLineEnd ? std::string() : std::string(kNewLine);
        inserted.append(entry(key)).append(kNewLine);
        text.insert(after.end, inserted);
    } else {
        // A lone byte order mark counts as empty text, so that the first header follows it
        // directly.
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
