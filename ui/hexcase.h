#pragma once

// The case of the hexadecimal digits the program writes as text: "&Clip", the picker's loupe,
// the menu on "&Clip" and `--pick`. Upper case unless the user chose lower case in that menu;
// the hexadecimal fields always keep the upper case they are edited in.

#include "clip/clipsettings.h"
#include "clip/cliptext.h"
#include "core/colortext.h"
#include "core/rgb.h"

#include <string>

namespace tintwell::ui {

/// The text with its letters A to F in lower case when `lower`, as it is otherwise.
std::string inHexCase(std::string text, bool lower);

/// "&Clip"'s text of the channels as their fields show them: in lower case only the
/// hexadecimal channels change, never the prefix, separators or suffix the user wrote.
std::string clipTextInCase(const clip::ClipSettings &clip, const clip::ChannelTexts &decimal,
                           const clip::ChannelTexts &hexadecimal, bool lower);
/// The same for a colour.
std::string clipTextInCase(const clip::ClipSettings &clip, const core::Rgb &colour, bool lower);

/// A colour in one of the web forms, its hexadecimal digits in the case asked for.
std::string colorTextInCase(core::ColorFormat format, const core::Rgb &colour, bool lower);

} // namespace tintwell::ui
