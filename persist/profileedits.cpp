#include "persist/profileedits.h"

#include <algorithm>

namespace tintwell::persist {

using ini::kNewLine;

/// One place where the edited text departs from the text: the removed bytes (the content of a
/// rewritten line, nothing for an insertion) and what takes their place.
struct ProfileEdits::Splice
{
    std::size_t at = 0;
    std::size_t removed = 0;
    const Rewrite *rewrite = nullptr;
    const AddedKeys *added = nullptr; ///< for an insertion after a section's last line
};

ProfileEdits::ProfileEdits(const ProfileIndex &index) : m_index(index) { }

void ProfileEdits::set(std::string_view section, std::string_view key, std::string_view value)
{
    section = ini::trimmed(section);
    key = ini::trimmed(key);
    const ProfileIndex::Section *existing = m_index.section(section);
    if (existing) {
        if (const ProfileIndex::Entry *entry = existing->entry(key)) {
            m_rewrites.insert_or_assign(entry->line.begin, Rewrite { entry, std::string(value) });
            return;
        }
    }
    auto added = m_added.find(section);
    if (added == m_added.end()) {
        AddedKeys keys;
        keys.existing = existing;
        keys.section = section;
        if (!existing)
            keys.order = m_newSections++;
        added = m_added.emplace(keys.section, std::move(keys)).first;
    }
    AddedKeys &keys = added->second;
    // A later write of the same key, in any case, finds the line the first one added: the
    // value changes, the key keeps its first spelling.
    if (const auto known = keys.byKey.find(key); known != keys.byKey.end()) {
        keys.entries[known->second].value = value;
        return;
    }
    keys.byKey.emplace(std::string(key), keys.entries.size());
    keys.entries.push_back({ std::string(key), std::string(value) });
}

std::optional<std::string_view> ProfileEdits::find(std::string_view section,
                                                   std::string_view key) const
{
    // The load makes no writes; its reads should not pay for looking.
    if (empty())
        return std::nullopt;
    section = ini::trimmed(section);
    key = ini::trimmed(key);
    if (const ProfileIndex::Section *existing = m_index.section(section)) {
        if (const ProfileIndex::Entry *entry = existing->entry(key)) {
            const auto rewrite = m_rewrites.find(entry->line.begin);
            if (rewrite == m_rewrites.end())
                return std::nullopt;
            return ini::valueAsRead(rewrite->second.value);
        }
    }
    const auto added = m_added.find(section);
    if (added == m_added.end())
        return std::nullopt;
    const auto known = added->second.byKey.find(key);
    if (known == added->second.byKey.end())
        return std::nullopt;
    return ini::valueAsRead(added->second.entries[known->second].value);
}

bool ProfileEdits::changesText() const
{
    if (!m_added.empty())
        return true;
    return std::ranges::any_of(m_rewrites, [](const auto &place) {
        const Rewrite &rewrite = place.second;
        return !ini::isEntryLine(rewrite.entry->line.content, rewrite.entry->name, rewrite.value);
    });
}

void ProfileEdits::appendAdded(std::vector<std::string_view> &pieces, const AddedKeys &added)
{
    for (const AddedEntry &entry : added.entries) {
        ini::appendEntry(pieces, entry.key, entry.value);
        pieces.push_back(kNewLine);
    }
}

std::vector<std::string_view> ProfileEdits::pieces() const
{
    const std::string_view text = m_index.text();
    std::vector<Splice> splices;
    splices.reserve(m_rewrites.size() + m_added.size());
    for (const auto &[begin, rewrite] : m_rewrites)
        splices.push_back({ begin, rewrite.entry->line.content.size(), &rewrite, nullptr });
    std::vector<const AddedKeys *> newSections(m_newSections);
    std::size_t addedEntries = 0;
    for (const auto &[name, added] : m_added) {
        if (added.existing)
            splices.push_back({ added.existing->lastLine().end, 0, nullptr, &added });
        else
            newSections[added.order] = &added;
        addedEntries += added.entries.size();
    }
    // No two splices share a place: what follows a section's last line is a blank line, a
    // comment, a header or the end, never the line of a key.
    std::ranges::sort(splices, {}, &Splice::at);

    std::vector<std::string_view> pieces;
    pieces.reserve(4 * splices.size() + 4 * addedEntries + 4 * newSections.size() + 2);
    std::size_t copied = 0;
    for (const Splice &splice : splices) {
        pieces.push_back(text.substr(copied, splice.at - copied));
        if (splice.added) {
            if (!splice.added->existing->lastLine().hasLineEnd)
                pieces.push_back(kNewLine);
            appendAdded(pieces, *splice.added);
        } else {
            ini::appendEntry(pieces, splice.rewrite->entry->name, splice.rewrite->value);
        }
        copied = splice.at + splice.removed;
    }
    pieces.push_back(text.substr(copied));

    if (newSections.empty())
        return pieces;
    // A new section starts on a line of its own, but follows a text of nothing, or of nothing
    // but a byte order mark, directly; such a text has no section to splice into.
    const bool nothingBefore = text.empty() || text == ini::kByteOrderMark;
    const auto last = std::ranges::find_if(pieces.rbegin(), pieces.rend(),
                                           [](std::string_view piece) { return !piece.empty(); });
    if (!nothingBefore && last != pieces.rend() && !last->ends_with('\n'))
        pieces.push_back(kNewLine);
    for (const AddedKeys *added : newSections) {
        pieces.insert(pieces.end(), { "[", added->section, "]", kNewLine });
        appendAdded(pieces, *added);
    }
    return pieces;
}

std::string ProfileEdits::apply() const
{
    const std::vector<std::string_view> parts = pieces();
    std::size_t size = 0;
    for (const std::string_view part : parts)
        size += part.size();
    std::string edited;
    edited.reserve(size);
    for (const std::string_view part : parts)
        edited.append(part);
    return edited;
}

} // namespace tintwell::persist
