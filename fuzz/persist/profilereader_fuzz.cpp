// Arbitrary settings file bytes, looked up with an arbitrary section, key and default, and
// edited with an arbitrary value. Input layout (FuzzedDataProvider): section, key, default and
// value each ended by a backslash and one more character, then the file's bytes.

#include "persist/profile.h"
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
        check(setting.find_first_of(std::string_view(" \0", 2)) == std::string::npos);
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
    return 0;
}
