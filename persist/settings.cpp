#include "persist/settings.h"

#include "core/hextext.h"
#include "persist/conversions.h"
#include "persist/settingsfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace tintwell::persist {

namespace {

constexpr std::string_view kProperties = "Properties";
constexpr std::string_view kUserPalette = "UserPalette";
constexpr std::string_view kRecent = "Recent";
constexpr std::string_view kSlotDefault = "808080";
constexpr std::string_view kUserDefault = "FFFFFF";
constexpr std::string_view kUpperCase = "upper";
constexpr std::string_view kLowerCase = "lower";

/// HexCase: "lower" in any case of its letters; anything else is the upper case of old.
bool isLowerCase(std::string_view text)
{
    return std::ranges::equal(text, kLowerCase, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
    });
}

/// The user palette key of a cell: its number in three digits, "000" to "035".
std::string cellKey(int cell)
{
    std::string key = std::to_string(cell);
    // Cell 7 gives "7", and two zeros make it "007". The number must have at most three digits,
    // since the unsigned 3 - key.size() would otherwise wrap to a huge count.
    key.insert(0, 3 - key.size(), '0');
    return key;
}

/// Left or Top: the stored pixels times the screen's factor. A product no float can hold is a
/// failed step like a text that is no number.
void loadEdge(const SettingsFile &file, std::string_view key, float twipsPerPixel, float &target)
{
    // A missing key is no failed step: it reads as -1 pixel, which at 15 twips a pixel is -15.
    const std::optional<float> pixels = toNumber(file.ReadSetting(kProperties, key, "-1"));
    if (!pixels)
        return;
    if (const std::optional<float> twips = edgeTwips(*pixels, twipsPerPixel))
        target = *twips;
}

void loadWholeByte(const SettingsFile &file, std::string_view key, std::string_view defaultValue,
                   std::uint8_t &target)
{
    // The default stands in for a missing key only. A stored text that does not convert leaves
    // target alone, so a bad Loupe stays at 0 although its default is 1.
    if (const std::optional<std::uint8_t> value =
                toWholeByte(file.ReadSetting(kProperties, key, defaultValue)))
        target = *value;
}

/// A colour triple of any other length than six is replaced by the default as a whole; a bad
/// pair inside a triple of the right length loses only its own channel.
void loadTriple(const SettingsFile &file, std::string_view section, const std::string &key,
                std::string_view defaultValue, Rgb &target)
{
    std::string text = file.ReadSetting(section, key, defaultValue);
    if (text.size() != 6)
        text = defaultValue;
    // The default must itself have six characters, since substr throws when it starts past the
    // end. For example, "80GG10" sets the channels 128 and 16 and leaves the middle one as it was.
    for (std::size_t channel = 0; channel < 3; ++channel) {
        if (const std::optional<int> value = core::HexPairValue(text.substr(channel * 2, 2)))
            target[channel] = static_cast<std::int16_t>(*value);
    }
}

/// A recent colour as stored: exactly six hexadecimal digits, RRGGBB; nothing for any other text.
std::optional<Rgb> recentColorOf(std::string_view text)
{
    if (text.size() != 6)
        return std::nullopt;
    Rgb colour {};
    for (std::size_t channel = 0; channel < 3; ++channel) {
        const std::optional<int> value = core::HexPairValue(text.substr(channel * 2, 2));
        if (!value)
            return std::nullopt;
        colour[channel] = static_cast<std::int16_t>(*value);
    }
    return colour;
}

std::string recentColorText(const Rgb &colour)
{
    return core::hexChannelText(colour[0]) + core::hexChannelText(colour[1])
            + core::hexChannelText(colour[2]);
}

std::vector<Rgb> loadRecentColors(const SettingsFile &file)
{
    std::vector<Rgb> stored;
    for (int index = 0; index < kRecentColorCount; ++index) {
        if (const std::optional<Rgb> colour =
                    recentColorOf(file.ReadSetting(kRecent, cellKey(index), "")))
            stored.push_back(*colour);
    }
    return recentColorsMerged({}, stored);
}

/// Writes this run's recent colours in front of those the file holds now. Only keys whose value
/// changes are written; a key past the list's end that holds something is emptied.
void mergeRecentColors(SettingsFile &file, const RecentColorChanges &changes)
{
    if (changes.added.empty() && !changes.cleared)
        return;
    const std::vector<Rgb> merged = recentColorsMerged(
            changes.added, changes.cleared ? std::vector<Rgb> {} : loadRecentColors(file));
    for (int index = 0; index < kRecentColorCount; ++index) {
        const std::string key = cellKey(index);
        const std::string value = static_cast<std::size_t>(index) < merged.size()
                ? recentColorText(merged[static_cast<std::size_t>(index)])
                : std::string();
        if (value.empty() ? file.HasSetting(kRecent, key)
                          : file.ReadSetting(kRecent, key, "") != value)
            file.WriteSetting(kRecent, key, value);
    }
}

void saveEdge(std::vector<SettingWrite> &writes, std::string_view key, float twips,
              float twipsPerPixel)
{
    // Without a pixel value there is no write, so the file keeps whatever position it had.
    if (const std::optional<std::int32_t> pixels = pixelPosition(twips, twipsPerPixel))
        writes.push_back({ kProperties, std::string(key), std::to_string(*pixels) });
}

void saveTriple(std::vector<SettingWrite> &writes, std::string_view section, std::string key,
                const Rgb &colour)
{
    // The section is held as a view, so its characters must outlive the list; the constants above
    // do.
    writes.push_back({ section, std::move(key),
                       core::hexChannelText(colour[0]) + core::hexChannelText(colour[1])
                               + core::hexChannelText(colour[2]) });
}

} // namespace

std::vector<Rgb> recentColorsMerged(const std::vector<Rgb> &colours, const std::vector<Rgb> &list)
{
    std::vector<Rgb> merged;
    for (const std::vector<Rgb> *part : { &colours, &list }) {
        for (const Rgb &colour : *part) {
            if (merged.size() < static_cast<std::size_t>(kRecentColorCount)
                && std::ranges::find(merged, colour) == merged.end())
                merged.push_back(colour);
        }
    }
    return merged;
}

LoadedSettings loadSettings(const std::string &iniPath, const ScreenMetrics &screen,
                            clip::ClipSettings &clip)
{
    // What an earlier load kept is let go first, so that two copies are never held at once.
    SettingsFile::keepForSave(nullptr);
    auto kept = std::make_unique<SettingsFile>(iniPath);
    const SettingsFile &file = *kept;
    LoadedSettings loaded;
    loadEdge(file, "Left", screen.TwipsPerPixelX, loaded.SavedLeft);
    loadEdge(file, "Top", screen.TwipsPerPixelY, loaded.SavedTop);
    clip.ClipScale = file.ReadSetting(kProperties, "CScale", "hex");
    loadWholeByte(file, "TopMost", "1", loaded.TopMostSetting);
    loadTriple(file, kProperties, "BackPal", kSlotDefault, loaded.BackPalColor);
    loadTriple(file, kProperties, "ForePal", kSlotDefault, loaded.ForePalColor);
    loadWholeByte(file, "StartPal", "0", loaded.CurrentSlot);
    // Newer than the other keys: a file without it shows the loupe.
    loadWholeByte(file, "Loupe", "1", loaded.Loupe);
    loadWholeByte(file, "LoupeZoom", "8", loaded.LoupeZoom);
    loaded.HexCase = isLowerCase(file.ReadSetting(kProperties, "HexCase", kUpperCase))
            ? core::HexCase::Lower
            : core::HexCase::Upper;
    for (int cell = 0; cell < kUserColorCount; ++cell)
        loadTriple(file, kUserPalette, cellKey(cell), kUserDefault, loaded.UserColors[cell]);
    loaded.RecentColors = loadRecentColors(file);
    SettingsFile::keepForSave(std::move(kept));
    return loaded;
}

std::vector<SettingWrite> settingsWrites(const SaveInput &input, const clip::ClipSettings &clip)
{
    std::vector<SettingWrite> writes;
    writes.reserve(10 + kUserColorCount);
    saveEdge(writes, "Left", input.Left, input.screen.TwipsPerPixelX);
    saveEdge(writes, "Top", input.Top, input.screen.TwipsPerPixelY);
    writes.push_back({ kProperties, "CScale", clip.ClipScale });
    writes.push_back({ kProperties, "TopMost", std::to_string(input.Check1) });
    saveTriple(writes, kProperties, "BackPal", input.SlotColors[0]);
    saveTriple(writes, kProperties, "ForePal", input.SlotColors[1]);
    writes.push_back({ kProperties, "StartPal", std::to_string(input.CurrentSlot) });
    writes.push_back({ kProperties, "Loupe", input.Loupe ? "1" : "0" });
    writes.push_back({ kProperties, "LoupeZoom", std::to_string(input.LoupeZoom) });
    writes.push_back(
            { kProperties, "HexCase",
              std::string(input.HexCase == core::HexCase::Lower ? kLowerCase : kUpperCase) });
    for (int cell = 0; cell < kUserColorCount; ++cell)
        saveTriple(writes, kUserPalette, cellKey(cell), input.UserColors[cell]);
    return writes;
}

std::vector<SettingWrite> settingsAsLoaded(const LoadedSettings &loaded,
                                           const ScreenMetrics &screen,
                                           const clip::ClipSettings &clip)
{
    SaveInput input;
    input.Left = loaded.SavedLeft;
    input.Top = loaded.SavedTop;
    input.screen = screen;
    input.Check1 = loaded.TopMostSetting != 0 ? 1 : 0;
    input.SlotColors = { loaded.BackPalColor, loaded.ForePalColor };
    input.CurrentSlot = loaded.CurrentSlot;
    input.UserColors = loaded.UserColors;
    input.Loupe = loaded.Loupe != 0;
    input.LoupeZoom = loaded.LoupeZoom;
    input.HexCase = loaded.HexCase;
    return settingsWrites(input, clip);
}

std::optional<SaveError> saveSettings(const std::string &iniPath, const SaveInput &input,
                                      const clip::ClipSettings &clip,
                                      const std::vector<SettingWrite> &asLoaded)
{
    const std::unique_ptr<SettingsFile> file = SettingsFile::forSave(iniPath);
    for (const SettingWrite &write : settingsWrites(input, clip)) {
        const bool unchanged = std::ranges::find(asLoaded, write) != asLoaded.end();
        if (!unchanged || !file->HasSetting(write.section, write.key))
            file->WriteSetting(write.section, write.key, write.value);
    }
    mergeRecentColors(*file, input.Recent);
    return file->save();
}

std::optional<SaveError> saveSettings(const std::string &iniPath, const SaveInput &input,
                                      const clip::ClipSettings &clip)
{
    // Measured against nothing, every key counts as changed.
    return saveSettings(iniPath, input, clip, {});
}

} // namespace tintwell::persist
