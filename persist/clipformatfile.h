#pragma once

// The clip format file twl.dat: the four clip format texts, one per line, each ended by CR LF.

#include "clip/clipsettings.h"
#include "persist/saveerror.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tintwell::persist {

using ClipTexts = std::array<std::string, 4>;

/// Reads up to four lines of the file into clip.ClipFormat. A text without a line in the file
/// (or every text, when the file cannot be read) keeps the value it had.
void loadClipFormat(const std::string &datPath, clip::ClipSettings &clip);

/// Replaces the file by the four texts of clip.ClipFormat, each followed by CR LF, atomically
/// and synced. Nothing when saved; otherwise the file and the reason, with the previous file
/// whole.
std::optional<SaveError> saveClipFormat(const std::string &datPath, const clip::ClipSettings &clip);

/// The save at the close of a run that may share the file with another copy: the file is read
/// again and only the lines this run changed since `asLoaded` are replaced, the others kept as
/// the file holds them now (or, where it holds no such line, as this run has them), in one
/// atomic, synced replacement. Nothing is written when the file holds its four lines, CR LF
/// ended, and this run changed none of them.
std::optional<SaveError> saveClipFormat(const std::string &datPath, const clip::ClipSettings &clip,
                                        const ClipTexts &asLoaded);

/// The reading rule on the file's bytes: a line ends at CR (an LF right after it belongs to the
/// line end) or at a lone LF; a last line without a line end counts; lines after the fourth
/// are ignored.
void readClipFormatText(std::string_view bytes, ClipTexts &texts);

/// The bytes the save writes: each text verbatim followed by CR LF.
std::string clipFormatText(const ClipTexts &texts);

} // namespace tintwell::persist
