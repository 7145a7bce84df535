#pragma once

#include "clip/clipsettings.h"
#include "core/hextext.h"
#include "core/rgb.h"

#include <array>
#include <string>
#include <string_view>

namespace tintwell::clip {

class Clipboard;

/// The number base in which "&Clip" writes the three channels.
enum class ClipBase { Decimal, Hexadecimal };

/// Red, green and blue as their fields show them, in that order.
using ChannelTexts = std::array<std::string_view, 3>;

/// Decimal exactly when `ClipScale` in lower case is "dec"; any other text, empty or with a
/// space around it, means hexadecimal. A settings file edited by hand can bring any text here.
ClipBase clipBase(std::string_view ClipScale);

/// Prefix, red, first separator, green, second separator, blue, suffix, with the channels taken
/// from the fields of the chosen base exactly as they stand (no trimming or padding) and nothing
/// added, not even a line end. With `hexCase` Lower the hexadecimal channels' digits A to F are
/// written in lower case; the fields themselves stay as they are.
std::string composeClipText(const ClipSettings &settings, const ChannelTexts &decimal,
                            const ChannelTexts &hexadecimal,
                            core::HexCase hexCase = core::HexCase::Upper);

/// The composed text as the user sees it, in UTF-8: what the clipboard gets, the picker's loupe
/// shows and `--pick` prints. A clip format's bytes that are not UTF-8 are shown as
/// Windows-1252 shows them (core::shownText), so a B0 separator written on Windows is a `°`.
std::string shownClipText(const ClipSettings &settings, const ChannelTexts &decimal,
                          const ChannelTexts &hexadecimal,
                          core::HexCase hexCase = core::HexCase::Upper);
/// The same for a colour, its channels written as the fields write them: integer text and two
/// hexadecimal digits.
std::string shownClipText(const ClipSettings &settings, const core::Rgb &colour,
                          core::HexCase hexCase = core::HexCase::Upper);

/// What every copy of a colour's text does: clears the clipboard, then puts `text` (UTF-8) on it.
void copyText(Clipboard &clipboard, std::string_view text);

/// What the "&Clip" button does: copies the shown text (copyText).
void copyClipText(Clipboard &clipboard, const ClipSettings &settings, const ChannelTexts &decimal,
                  const ChannelTexts &hexadecimal, core::HexCase hexCase = core::HexCase::Upper);

} // namespace tintwell::clip
