// Arbitrary settings file bytes, looked up with an arbitrary section, key and default, and
// edited with an arbitrary value. Input layout (FuzzedDataProvider): section, key, default and
// value each ended by a backslash and one more character, then the file's bytes.
//
// The index and the one-pass edits that the settings file uses are held to the line-by-line
// functions of persist/profiletext.h, which walk the text from the top for every call. Those
// stay in the library rather than here: the single profile calls of persist/profile.h are made
// of them, and they are the plain statement of the rules that the index must keep.

#include "persist/iniline.h"
#include "persist/profile.h"
#include "persist/profileedits.h"
#include "persist/profileindex.h"
#include "persist/profiletext.h"
#include "persist/settingsfile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace tintwell::persist;

/// One scratch file per fuzzing process, so that the file-based path runs too; removed at exit.
char scratchFile[64];

const char *scratchPath()
{
    if (scratchFile[0] == '\0') {
        std::snprintf(scratchFile, sizeof scratchFile, "/tmp/tintwell-fuzz-profile-%d.ini",
                      static_cast<int>(::getpid()));
        std::atexit([] { std::remove(scratchFile); });
    }
    return scratchFile;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string_view readRule(std::string_view value)
{
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

std::string upperCase(std::string_view name)
{
    std::string upper(name);
    for (char &c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

/// The input's own name, the same in upper case, and the first two names of that kind in the
/// file: what the look-ups and writes below combine.
std::vector<std::string> namesFor(const std::string &name, std::string_view file,
                                  ini::LineKind kind)
{
    std::vector<std::string> names = { name, upperCase(name) };
    ini::LineReader reader(file);
    ini::Line line;
    while (names.size() < 4 && reader.next(line)) {
        const ini::ParsedLine parsed = ini::parse(line.content);
        if (parsed.kind == kind)
            names.emplace_back(parsed.name);
    }
    return names;
}

/// The index agrees with findProfileValue on every pair of names, and so do the edits so far
/// over it with the text that the same writes made one at a time.
void checkLookUps(const ProfileIndex &index, const ProfileEdits &edits, std::string_view edited,
                  const std::vector<std::string> &sections, const std::vector<std::string> &keys)
{
    for (const std::string &section : sections) {
        for (const std::string &key : keys) {
            std::optional<std::string_view> found = edits.find(section, key);
            if (!found)
                found = index.find(section, key);
            check(found == findProfileValue(edited, section, key));
        }
    }
}

/// Every pair of names written in turn, one value each, and the first pair again at the end:
/// the one-pass edits give the bytes of applyProfileValue called for each write in turn.
void checkOnePassWrites(const std::string &file, const std::string &value,
                        const std::vector<std::string> &sections,
                        const std::vector<std::string> &keys)
{
    const ProfileIndex index(file);
    ProfileEdits edits(index);
    std::string oneAtATime = file;
    checkLookUps(index, edits, oneAtATime, sections, keys);
    std::vector<std::pair<const std::string *, const std::string *>> pairs;
    for (const std::string &section : sections) {
        for (const std::string &key : keys)
            pairs.emplace_back(&section, &key);
    }
    pairs.push_back(pairs.front());
    int step = 0;
    for (const auto &[section, key] : pairs) {
        // Each write its own value, so that a rewrite in the wrong place shows.
        const std::string written = step++ == 0 ? value : value + std::to_string(step);
        if (!isStorableEntry(*section, *key, written))
            continue;
        edits.set(*section, *key, written);
        applyProfileValue(oneAtATime, *section, *key, written);
        checkLookUps(index, edits, oneAtATime, sections, keys);
    }
    check(edits.apply() == oneAtATime);
    check(edits.changesText() == (oneAtATime != file));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(40);
    const std::string key = input.ConsumeRandomLengthString(40);
    const std::string defaultValue = input.ConsumeRandomLengthString(300);
    const std::string value = input.ConsumeRandomLengthString(80);
    const std::string file = input.ConsumeRemainingBytesAsString();

    const auto found = findProfileValue(file, section, key);
    if (found) {
        check(found->data() >= file.data()
              && found->data() + found->size() <= file.data() + file.size());
    }

    {
        std::ofstream out(scratchPath(), std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    std::array<char, 255> buffer {};
    const std::size_t count = readProfileString(scratchPath(), section, key, defaultValue, buffer);
    check(count <= 254 && buffer[count] == '\0');
    check(count == std::min<std::size_t>(found ? found->size() : defaultValue.size(), 254));

    const std::string setting = SettingsFile(scratchPath()).ReadSetting(section, key, defaultValue);
    if (count != 0)
        check(setting == CutAtSpace(CutAtNul(std::string_view(buffer.data(), buffer.size()))));
    else
        check(setting == defaultValue);

    // A write the save refuses (a line break that would add a key of its own) leaves the text.
    std::string edited = file;
    if (!writeProfileText(edited, section, key, value))
        check(edited == file && !isStorableEntry(section, key, value));
    if (isStorableEntry(section, key, value)) {
        const std::string updated = setProfileValue(file, section, key, value);
        const auto readBack = findProfileValue(updated, section, key);
        check(readBack && *readBack == readRule(value));
        check(setProfileValue(updated, section, key, value) == updated);
    }

    checkOnePassWrites(file, value, namesFor(section, file, ini::LineKind::Section),
                       namesFor(key, file, ini::LineKind::Entry));
    return 0;
}
