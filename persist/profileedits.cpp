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
    if (m_rewrites.empty() && m_added.empty())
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
        std::string line;
        ini::appendEntry(line, rewrite.entry->name, rewrite.value);
        return line != rewrite.entry->line.content;
    });
}

void ProfileEdits::appendAdded(std::string &text, const AddedKeys &added) const
{
    for (const AddedEntry &entry : added.entries) {
        ini::appendEntry(text, entry.key, entry.value);
        text.append(kNewLine);
    }
}

std::string ProfileEdits::apply() const
{
    const std::string_view text = m_index.text();
    std::size_t grows = 0;
    std::vector<Splice> splices;
    splices.reserve(m_rewrites.size() + m_added.size());
    for (const auto &[begin, rewrite] : m_rewrites) {
        splices.push_back({ begin, rewrite.entry->line.content.size(), &rewrite, nullptr });
        grows += rewrite.entry->name.size() + 1 + rewrite.value.size();
    }
    std::vector<const AddedKeys *> newSections(m_newSections);
    for (const auto &[name, added] : m_added) {
        if (added.existing)
            splices.push_back({ added.existing->lastLine().end, 0, nullptr, &added });
        else
            newSections[added.order] = &added;
        grows += kNewLine.size() + added.section.size() + 2 + kNewLine.size();
        for (const AddedEntry &entry : added.entries)
            grows += entry.key.size() + 1 + entry.value.size() + kNewLine.size();
    }
    // No two splices share a place: what follows a section's last line is a blank line, a
    // comment, a header or the end, never the line of a key.
    std::ranges::sort(splices, {}, &Splice::at);

    std::string edited;
    edited.reserve(text.size() + grows);
    std::size_t copied = 0;
    for (const Splice &splice : splices) {
        edited.append(text.substr(copied, splice.at - copied));
        if (splice.added) {
            if (!splice.added->existing->lastLine().hasLineEnd)
                edited.append(kNewLine);
            appendAdded(edited, *splice.added);
        } else {
            ini::appendEntry(edited, splice.rewrite->entry->name, splice.rewrite->value);
        }
        copied = splice.at + splice.removed;
    }
    edited.append(text.substr(copied));

    if (!newSections.empty() && !edited.empty() && !edited.ends_with('\n')
        && edited != ini::kByteOrderMark)
        edited.append(kNewLine);
    for (const AddedKeys *added : newSections) {
        edited.append("[").append(added->section).append("]").append(kNewLine);
        appendAdded(edited, *added);
    }
    return edited;
}

} // namespace tintwell::persist
