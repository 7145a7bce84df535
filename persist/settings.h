#pragma once

// Everything Tintwell remembers between runs, without any window.
//
//   settings.h        the keys of twl.ini, loaded and saved in their fixed order (here)
//   clipformatfile.h  the four lines of twl.dat
//   settingsfile.h    ReadSetting / WriteSetting on twl.ini read once, saved once, the bytes
//                     the load read kept for the save; CutAtNul ...
//   profileindex.h    where the sections and keys of INI text are, found in one pass
//   profileedits.h    the writes of one save, spliced into the text in one pass
//   profile.h         the two profile calls (read one value, write one value), on text or a file
//   profiletext.h     finding and replacing one value in INI text, line by line, leaving every
//                     other line alone: the plain form of the rules the index and edits follow
//   iniline.h         what one line of INI text is
//   conversions.h     the text forms of the stored numbers and colours
//   filebytes.h       whole-file reads and atomic replacement of a file; which links are followed
//   saveerror.h       why a save failed, for the user
//
// Load and save run step by step: a step that fails is skipped, its target keeps the value it
// had, and the next step runs. A load reports nothing (a missing file is a first run); a save
// that could not replace its file says which file and why, since the user's changes are lost.

#include "clip/clipsettings.h"
#include "core/hextext.h"
#include "core/rgb.h"
#include "persist/saveerror.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintwell::persist {

using core::Rgb;

inline constexpr int kUserColorCount = 36;
/// How many colours the list of recent colours keeps, [Recent] 000 to 011.
inline constexpr int kRecentColorCount = 12;

/// What a run did to the list of recent colours since it last saved: the colours it added, newest
/// first, and whether it cleared the list before them. The save merges this into the list as the
/// file holds it then, so two copies open at once keep each other's colours.
struct RecentColorChanges
{
    std::vector<Rgb> added;
    bool cleared = false;
};

/// `colours` in front of `list`, newest first: each colour once, at its first place, at most
/// kRecentColorCount of them.
std::vector<Rgb> recentColorsMerged(const std::vector<Rgb> &colours, const std::vector<Rgb> &list);

/// Twips per pixel of the screen, in each direction (15 at 96 dots per inch).
struct ScreenMetrics
{
    float TwipsPerPixelX = 15.0F;
    float TwipsPerPixelY = 15.0F;
};

/// What the load fills. Every member starts at 0, so a step that fails leaves 0 behind.
struct LoadedSettings
{
    float SavedLeft = 0.0F; ///< twips; -1 pixel times the factor when no position is stored
    float SavedTop = 0.0F; ///< twips
    std::uint8_t TopMostSetting = 0; ///< any value but 0 means "Always on Top"
    Rgb BackPalColor {}; ///< slot 0
    Rgb ForePalColor {}; ///< slot 1
    std::uint8_t CurrentSlot = 0; ///< as stored; the program itself writes only 0 or 1
    std::array<Rgb, kUserColorCount> UserColors {};
    std::uint8_t Loupe = 0; ///< the screen picker's loupe: any value but 0 means shown
    std::uint8_t LoupeZoom = 0; ///< logical pixels per device pixel in the loupe, as stored
    core::HexCase HexCase = core::HexCase::Upper; ///< of the digits of the colour's texts
    /// [Recent], newest first: the six-digit keys 000 to 011 that hold a colour, each once.
    std::vector<Rgb> RecentColors;
};

/// What the save reads from the main window when it closes.
struct SaveInput
{
    float Left = 0.0F; ///< the window's left edge, twips, as the window reports it
    float Top = 0.0F; ///< the window's top edge, twips
    ScreenMetrics screen;
    std::int16_t Check1 = 0; ///< the "Always on Top" check box value: 0 unchecked, 1 checked
    std::array<Rgb, 2> SlotColors {};
    std::uint8_t CurrentSlot = 0;
    std::array<Rgb, kUserColorCount> UserColors {};
    bool Loupe = true; ///< whether the screen picker shows its loupe
    std::uint8_t LoupeZoom = 8; ///< the loupe's logical pixels per device pixel
    core::HexCase HexCase = core::HexCase::Upper; ///< of the digits of the colour's texts
    RecentColorChanges Recent; ///< merged into the file's [Recent] at the save
};

/// Reads the keys of the settings file; ClipScale goes into clip, the rest is returned.
/// A missing file yields every default. The bytes read are kept for the save of the same file
/// (SettingsFile::keepForSave).
LoadedSettings loadSettings(const std::string &iniPath, const ScreenMetrics &screen,
                            clip::ClipSettings &clip);

/// One WriteSetting of a save.
struct SettingWrite
{
    std::string_view section;
    std::string key;
    std::string value;

    friend bool operator==(const SettingWrite &, const SettingWrite &) = default;
};

/// The writes a save makes, in their order: every key, less a position no number can hold.
std::vector<SettingWrite> settingsWrites(const SaveInput &input, const clip::ClipSettings &clip);

/// The values the load found, as the writes a save would make of them: what a save at the close
/// compares with, to tell what this run changed. `clip` is the clip settings as loaded.
std::vector<SettingWrite> settingsAsLoaded(const LoadedSettings &loaded,
                                           const ScreenMetrics &screen,
                                           const clip::ClipSettings &clip);

/// Writes every key into the file's current text, as that many profile writes in a row would, and
/// replaces the file once, atomically and synced: killed at any moment, the file is the old one
/// or the new one. Nothing when saved; otherwise the file and the reason, with the file as it
/// was.
std::optional<SaveError> saveSettings(const std::string &iniPath, const SaveInput &input,
                                      const clip::ClipSettings &clip);

/// The save at the close of a run that may share the file with another copy: into the file as
/// it is now (the load's bytes while it is unchanged, or else read again), only the keys this
/// run changed since `asLoaded` are written, with any key
/// the file lacks, so a copy that changed nothing writes nothing and never undoes what another
/// copy saved meanwhile. Of two copies that changed the same key, the one that closes last wins.
/// The recent colours are merged: this run's in front of those the file holds at the save.
std::optional<SaveError> saveSettings(const std::string &iniPath, const SaveInput &input,
                                      const clip::ClipSettings &clip,
                                      const std::vector<SettingWrite> &asLoaded);

} // namespace tintwell::persist
