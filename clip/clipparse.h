#pragma once

// Reading a colour back from text that was pasted or dropped: the text "&Clip" gives in the
// current clip format (so `255, 128, 0` reads back when that is the format), or any colour a
// style sheet writes (core/colorparse.h).

#include "clip/clipsettings.h"
#include "core/rgb.h"

#include <optional>
#include <string_view>

namespace tintwell::clip {

/// The colour of a text composed in this clip format, its channels in the format's base:
/// decimal 0 to 255 (at most three digits), or exactly two hexadecimal digits of either case.
/// The prefix, separators and suffix must stand as the clip text shows them, except that spaces,
/// tabs and line ends at the very start and end of the text and of the format are not compared
/// (a pasted line's end, a prefix's leading space). Nothing when the text does not have that
/// form, or when it splits into channels in more than one way that gives a colour (a separator
/// of digits). A decimal format with an empty separator reads nothing at all: its texts split
/// in many ways (2551280 is 255, 128, 0 and 255, 12, 80), and a lone number such as 255 would
/// read as a colour.
std::optional<core::Rgb> parseClipText(const ClipSettings &settings, std::string_view text);

/// The colour of a pasted text: as the clip format reads it, or else as a style sheet does.
std::optional<core::Rgb> pastedColor(const ClipSettings &settings, std::string_view text);

} // namespace tintwell::clip
