#pragma once

#include "clip/clipsettings.h"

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

/// What the "&Clip" button does: clears the clipboard, then puts the composed text on it.
void copyClipText(Clipboard &clipboard, const ClipSettings &settings, const ChannelTexts &decimal,
                  const ChannelTexts &hexadecimal);

} // namespace tintwell::clip
