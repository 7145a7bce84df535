#pragma once

#include "clip/clipsettings.h"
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
/// from the fields of the chosen base exactly as they stand (no trimming, padding or case
/// change) and nothing added, not even a line end.
std::string composeClipText(const ClipSettings &settings, const ChannelTexts &decimal,
                            const ChannelTexts &hexadecimal);

/// The composed text as the user sees it, in UTF-8: what the clipboard gets, the picker's loupe
/// shows and `--pick` prints. A clip format's bytes that are not UTF-8 are shown as
/// Windows-1252 shows them (core::shownText), so a B0 separator written on Windows is a `°`.
std::string shownClipText(const ClipSettings &settings, const ChannelTexts &decimal,
                          const ChannelTexts &hexadecimal);
/// The same for a colour, its channels written as the fields write them: integer text and two
/// upper-case hexadecimal digits.
std::string shownClipText(const ClipSettings &settings, const core::Rgb &colour);

/// What every copy of a colour's text does: clears the clipboard, then puts `text` (UTF-8) on it.
void copyText(Clipboard &clipboard, std::string_view text);

/// What the "&Clip" button does: copies the shown text (copyText).
void copyClipText(Clipboard &clipboard, const ClipSettings &settings, const ChannelTexts &decimal,
                  const ChannelTexts &hexadecimal);

} // namespace tintwell::clip
