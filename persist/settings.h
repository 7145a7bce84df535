#pragma once

// Everything Tintwell remembers between runs, without any window.
//
//   settings.h        the keys of twl.ini, read and written in their fixed order (here)
//   settingssession.h one run's load and saves: what it loaded, the bytes it read kept for the
//                     save, what it last saved of both files
//   programfiles.h    the two files by name, and the load every run starts with
//   clipformatfile.h  the four lines of twl.dat
//   settingsfile.h    ReadSetting / WriteSetting on twl.ini read once, saved once; the bytes a
//                     load read, kept for the save while the file is that version; CutAtNul ...
//   profileindex.h    where the sections and keys of INI text are, found in one pass
//   profileedits.h    the writes of one save, spliced into the text in one pass
//   profile.h         the two profile calls (read one value, write one value), on text or a file
//   profiletext.h     finding and replacing one value in INI text, line by line, leaving every
//                     other line alone: the plain form of the rules the index and edits follow
//   iniline.h         what one line of INI text is
//   conversions.h     the text forms of the stored numbers and colours
//   filebytes.h       whole-file reads and atomic replacement of a file; which links are followed
//   filecalls.h       the system calls under each step of a replacement (filebytes_posix.cpp,
//                     filebytes_windows.cpp), the steps themselves once in filebytes.cpp
//   folders.h         what start-up asks of folders: may a file be created there, make it, enter it
//   savelock.h        the lock under which the saves of copies running at once take turns
//   saveerror.h       why a save failed, for the user
//
// Load and save run step by step: a step that fails is skipped, its target keeps the value it
// had, and the next step runs. A load reports nothing (a missing file is a first run); a save
// that could not replace its file says which file and why, since the user's changes are lost.

#include "clip/clipsettings.h"
#include "core/hextext.h"
#include "core/rgb.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintwell::persist {

using core::Rgb;

class SettingsFile;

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
    std::int16_t TopMost = 0; ///< "Always on Top" as its check box holds it: 0 off, 1 on
    std::array<Rgb, 2> SlotColors {};
    std::uint8_t CurrentSlot = 0;
    std::array<Rgb, kUserColorCount> UserColors {};
    bool Loupe = true; ///< whether the screen picker shows its loupe
    std::uint8_t LoupeZoom = 8; ///< the loupe's logical pixels per device pixel
    core::HexCase HexCase = core::HexCase::Upper; ///< of the digits of the colour's texts
    RecentColorChanges Recent; ///< merged into the file's [Recent] at the save
};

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

/// What a save compares with to tell what this run changed: the values the file held when the
/// run last read or saved it, as the window would save them (its recent colours aside).
struct SavedSettings
{
    SaveInput window;
    std::string ClipScale;
};

/// The values the load found, as a window that changed nothing saves them. `clip` is the clip
/// settings as loaded.
SavedSettings settingsAsLoaded(const LoadedSettings &loaded, const ScreenMetrics &screen,
                               const clip::ClipSettings &clip);

/// The keys of the settings file as read: ClipScale goes into clip, the rest is returned. A
/// missing file yields every default.
LoadedSettings readSettings(const SettingsFile &file, const ScreenMetrics &screen,
                            clip::ClipSettings &clip);

/// Into the file as it is now, as that many profile writes in a row would: only the keys whose
/// value changed since `asSaved`, with any key the file lacks, so a copy that changed nothing
/// writes nothing and never undoes what another copy saved meanwhile (measured against nothing,
/// every key counts as changed); then the recent colours merged, this run's in front of those
/// the file holds.
void writeSettings(SettingsFile &file, const SaveInput &input, const clip::ClipSettings &clip,
                   const std::optional<SavedSettings> &asSaved);

} // namespace tintwell::persist
