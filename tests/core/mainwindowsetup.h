#pragma once

#include "core/channeltext.h"
#include "core/editor.h"

#include <array>
#include <cstdint>

namespace tintwell::core::test {

using Rgb = std::array<int, 3>;

/// The editor as the main window leaves it before it is shown: the settings' slot number, then
/// the editor's own set-up with the two stored colours.
inline void setUpLikeMainWindow(Editor &editor, Rgb background, Rgb foreground,
                                std::uint8_t currentSlot = 0)
{
    const auto stored = [](const Rgb &c) {
        return core::Rgb { static_cast<std::int16_t>(c[0]), static_cast<std::int16_t>(c[1]),
                           static_cast<std::int16_t>(c[2]) };
    };
    editor.loadCurrentSlot(currentSlot);
    editor.setUp(stored(background), stored(foreground));
}

inline Rgb slotColor(const Editor &editor, int slot)
{
    const auto &values = editor.SlotColors().at(slot);
    return { values[0], values[1], values[2] };
}

inline Rgb shownColor(const Editor &editor)
{
    return { channelValueOf(editor.Text1.Text()), channelValueOf(editor.Text2.Text()),
             channelValueOf(editor.Text3.Text()) };
}

} // namespace tintwell::core::test
